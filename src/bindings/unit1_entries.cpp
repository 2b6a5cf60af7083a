// The command entries of the first binding unit. Each counts its inputs, turns
// them into texts, calls one text routine (unit1_commands.h) and hands the text
// back as a `sym` value or a host string; the frame (entry_frame.h) answers the
// host.
#include <gmpxx.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bindings/command_arguments.h"
#include "bindings/entry_frame.h"
#include "bindings/matrix_text.h"
#include "bindings/text_lists.h"
#include "bindings/unit1_arguments.h"
#include "bindings/unit1_commands.h"
#include "host/command_list.h"
#include "host/host_value.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/expr_symbols.h"
#include "kernel/integer_literal.h"
#include "ode/ode_recognition.h"
#include "ode/ode_records.h"

namespace orvanel {

namespace {

// Usage message of each command, from the unit's table.
#define ORVANEL_USAGE_CONSTANT(entry, min, usage) constexpr const char* kUsage_##entry = usage;
ORVANEL_UNIT1_COMMANDS(ORVANEL_USAGE_CONSTANT)
#undef ORVANEL_USAGE_CONSTANT
#define ORVANEL_MIN_CONSTANT(entry, min, usage) constexpr std::int32_t kMin_##entry = min;
ORVANEL_UNIT1_COMMANDS(ORVANEL_MIN_CONSTANT)
#undef ORVANEL_MIN_CONSTANT

/// The usage message of a command of the unit.
const char* usage_of(std::string_view command) {
#define ORVANEL_USAGE_OF(entry, min, usage) \
    if (command == #entry) return usage;
    ORVANEL_UNIT1_COMMANDS(ORVANEL_USAGE_OF)
#undef ORVANEL_USAGE_OF
    return "";
}

/// Refusal of input i when it is not of its kind: the usage message for a
/// variable name, else "<command>: argument <i+1> <reason>", through the host's
/// error call; nothing when it is.
std::optional<EntryAnswer> refuse_unless(const char* command, const EntryInputs& in, std::int32_t i,
                                         ArgumentKind kind) {
    const CheckedArgument a = check_argument(in[i], kind, unit_context());
    if (a.ok) return std::nullopt;
    if (kind == ArgumentKind::Name) return EntryAnswer::usage(usage_of(command));
    return EntryAnswer::error(refusal_text(command, i, a.reason));
}

/// The usage message for a call with more inputs than the command takes.
bool too_many(const EntryInputs& in, std::int32_t most) { return in.count() > most; }

/// A matrix text, or a single expression (a 1 x 1 matrix written bare).
std::optional<EntryAnswer> refuse_unless_matrix(const char* command, const EntryInputs& in) {
    const ArgumentText a = argument_text(in[0]);
    if (!a.ok) return std::nullopt;  // declined by the entry
    try {
        bool ok = false;
        (void)parse_expr_matrix(unit_context(), a.text, ok);
        if (ok) return std::nullopt;
    } catch (const std::exception& e) {
        // An entry past a size limit is refused with that limit, not read as one expression.
        if (keeps_its_reason(e)) throw;
    }
    return refuse_unless(command, in, 0, ArgumentKind::Expression);
}

/// The names of an ODE text in y other than y and its derivatives: with each
/// apostrophe of a derivative written as "_d" (y'' as y_d_d), its sides (one
/// "=" or "==", or none) read as the list [lhs, rhs]. Nothing when the text does
/// not read or neither y nor one of its derivatives occurs.
std::optional<std::vector<std::string>> ode_other_names(const std::string& text) {
    std::string sides = "[(";
    const std::size_t eq = text.find('=');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            sides += "_d";
            continue;
        }
        if (i == eq) {
            sides += "), (";
            if (i + 1 < text.size() && text[i + 1] == '=') ++i;
            continue;
        }
        sides += text[i];
    }
    sides += ")]";
    try {
        bool has_y = false;
        std::vector<std::string> others;
        for (const std::string& name : symbol_names(unit_context().parse(sides))) {
            if (name == "y" || name.rfind("y_d", 0) == 0) {
                has_y = true;
            } else if (!is_constant_name(name)) {
                others.push_back(name);
            }
        }
        if (!has_y) return std::nullopt;
        return others;
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        return std::nullopt;
    }
}

/// True for the names of the constants in dsolve's answers: C, C1, C2, ...
bool is_answer_constant(const std::string& name) {
    return !name.empty() && name[0] == 'C' &&
           name.find_first_not_of("0123456789", 1) == std::string::npos;
}

/// A list of variable names 'x, y, ...' with at least one name.
std::optional<EntryAnswer> refuse_unless_names(const char* command, const EntryInputs& in, std::int32_t i) {
    const std::vector<std::string> names = split_variable_list(text_from_host_value(in[i]));
    bool ok = !names.empty() && !in.is_numeric(i);
    for (const std::string& name : names) ok = ok && is_variable_name(name);
    if (ok) return std::nullopt;
    return EntryAnswer::usage(usage_of(command));
}

/// Fewest inputs of an entry whose table minimum is 0: its first input is read.
std::int32_t fewest(std::int32_t min) { return min > 0 ? min : 1; }

using Routine1 = std::string (*)(const std::string&);
using Routine2 = std::string (*)(const std::string&, const std::string&);
/// A check of the inputs: the refusal, or nothing when they are of their kinds.
using Check = std::optional<EntryAnswer> (*)(const char* command, const EntryInputs& in);

enum class Result { Sym, HostString };

EntryAnswer answer(Result kind, std::string text) {
    return kind == Result::Sym ? EntryAnswer::sym(std::move(text)) : EntryAnswer::host_string(std::move(text));
}

std::optional<EntryAnswer> expression(const char* command, const EntryInputs& in) {
    return refuse_unless(command, in, 0, ArgumentKind::Expression);
}
std::optional<EntryAnswer> matrix(const char* command, const EntryInputs& in) {
    return refuse_unless_matrix(command, in);
}
std::optional<EntryAnswer> expression_and_names(const char* command, const EntryInputs& in) {
    if (auto r = expression(command, in)) return r;
    return refuse_unless_names(command, in, 1);
}
std::optional<EntryAnswer> expressions_and_names(const char* command, const EntryInputs& in) {
    if (auto r = refuse_unless(command, in, 0, ArgumentKind::ExpressionList)) return r;
    if (split_expression_list(argument_text(in[0]).text).empty()) {
        return EntryAnswer::error(refusal_text(command, 0, "must list at least one function"));
    }
    return refuse_unless_names(command, in, 1);
}
std::optional<EntryAnswer> expression_and_name(const char* command, const EntryInputs& in) {
    if (auto r = expression(command, in)) return r;
    return refuse_unless(command, in, 1, ArgumentKind::Name);
}
std::optional<EntryAnswer> equation_and_name(const char* command, const EntryInputs& in) {
    if (auto r = refuse_unless(command, in, 0, ArgumentKind::Equation)) return r;
    return refuse_unless(command, in, 1, ArgumentKind::Name);
}

/// The shape most entries share: min to `most` inputs, the first one read with
/// argument_text (declined when it cannot be read), every input checked, the
/// routine's text as a `sym` value.
void one_argument_entry(const char* command, const char* usage, std::int32_t min, Check check, Routine1 routine,
                        HostValue* outputs, std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < fewest(min) || too_many(in, 1)) return EntryAnswer::usage(usage);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = check(command, in)) return *refusal;
        return EntryAnswer::sym(routine(f.text));
    });
}

/// f read with argument_text and one further text read with text_from_host_value.
void two_argument_entry(const char* command, const char* usage, std::int32_t min, Check check, Routine2 routine,
                        Result kind, HostValue* outputs, std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < min || too_many(in, 2)) return EntryAnswer::usage(usage);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = check(command, in)) return *refusal;
        return answer(kind, routine(f.text, text_from_host_value(in[1])));
    });
}

/// gcd, lcm and their capitalised twins: both inputs read with argument_text.
void pair_entry(const char* command, const char* usage, Routine2 routine, HostValue* outputs,
                std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 2 || too_many(in, 2)) return EntryAnswer::usage(usage);
        ArgumentText p = argument_text(in[0]);
        ArgumentText q = argument_text(in[1]);
        if (!p.ok || !q.ok) return EntryAnswer::decline();
        // A numeral ('12 345', '08') is an integer as every command reads one; the rest must parse.
        for (std::int32_t i = 0; i < 2; ++i) {
            if (mpz_class z; read_integer_numeral(i == 0 ? p.text : q.text, z)) continue;
            if (auto r = refuse_unless(command, in, i, ArgumentKind::Expression)) return *r;
        }
        // An infinity or NaN is no number and no variable: it has no gcd and no lcm.
        for (std::int32_t i = 0; i < 2; ++i) {
            if (auto word = infinity_or_nan_name(i == 0 ? p.text : q.text)) {
                return EntryAnswer::error(refusal_text(
                    command, i, "holds " + *word + ", which is no finite number: " + command +
                                    " takes integers and polynomials with rational coefficients"));
            }
        }
        return EntryAnswer::sym(routine(p.text, q.text));
    });
}

/// Transforms: the variable is the second input (a variable name) when there
/// is one, else the default; a third input may only name the variable of the
/// result, which each transform fixes.
void transform_entry(const char* command, const char* usage, const char* default_variable,
                     const char* result_variable, Routine2 routine, HostValue* outputs, std::int32_t input_count,
                     const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 1 || too_many(in, 3)) return EntryAnswer::usage(usage);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto r = expression(command, in)) return *r;
        if (in.count() >= 2) {
            if (auto r = refuse_unless(command, in, 1, ArgumentKind::Name)) return *r;
        }
        if (in.count() == 3) {
            const CommandArgument third = read_command_argument(in[2]);
            if (third.kind != CommandArgument::Kind::Name || third.text != result_variable) {
                return EntryAnswer::usage(usage);
            }
        }
        std::string variable = in.count() >= 2 ? read_command_argument(in[1]).text : default_variable;
        return EntryAnswer::sym(routine(f.text, variable));
    });
}

/// Script translators: the script must be a character array.
void translator_entry(const char* command, const char* usage, const char* wrong_kind, Routine1 routine, HostValue* outputs,
                      std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 1 || too_many(in, 1)) return EntryAnswer::usage(usage);
        if (!hvIsChar(in[0])) return EntryAnswer::usage(wrong_kind);
        const std::string script = text_from_host_value(in[0]);
        if (trim_whitespace(script).empty()) return EntryAnswer::error(refusal_text(command, 0, "must not be empty"));
        return EntryAnswer::host_string(routine(script));
    });
}

}  // namespace

// ---- calculus ------------------------------------------------------------------------

void cmd_simplify(int32_t output_count, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        if (output_count > 1) return EntryAnswer::usage("simplify: too many output arguments");
        EntryInputs in(input_count, inputs);
        if (in.count() < 1 || too_many(in, 1)) return EntryAnswer::usage(kUsage_simplify);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression("simplify", in)) return *refusal;
        return EntryAnswer::sym(simplify_text(f.text));
    });
}

/// Why an input of diff after the function is refused.
constexpr const char* kNoDerivativeArgument =
    "must be a variable name or a count of derivatives (a whole number of at least 0, or a text whose value is one)";

void cmd_diff(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_diff) return EntryAnswer::usage(kUsage_diff);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression("diff", in)) return *refusal;
        // diff(f, n) and diff(f, x, n): one name and a count, handed on whole however large
        // (the routine stops once the derivatives vanish or repeat, and bounds the rest).
        const CommandArgument second = read_command_argument(in[1]);
        const bool count_only = in.count() == 2 && second.kind != CommandArgument::Kind::Name;
        if (count_only || (in.count() == 3 && second.kind == CommandArgument::Kind::Name)) {
            const std::optional<std::int32_t> count = read_count(in[in.count() - 1], 0, INT32_MAX);
            if (count_only && !count) return EntryAnswer::error(refusal_text("diff", 1, kNoDerivativeArgument));
            if (count) {
                const std::string name = count_only ? std::string("x") : second.text;
                return EntryAnswer::sym(diff_repeat_text(f.text, name, *count));
            }
        }
        const DerivativeNames list = derivative_names(in);
        if (list.status == DerivativeNames::Status::Invalid) {
            return EntryAnswer::error(refusal_text("diff", list.invalid_input, kNoDerivativeArgument));
        }
        if (list.status == DerivativeNames::Status::TooMany) {
            return EntryAnswer::error("diff: Error 300: more than " + std::to_string(kMaxDerivativeCount) +
                                      " derivatives in one call");
        }
        const std::vector<std::string>& names = list.names;
        if (names.size() == 1) return EntryAnswer::sym(diff_repeat_text(f.text, names[0], 1));
        return EntryAnswer::sym(diff_vars_text(f.text, names));
    });
}

void cmd_int(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_int) return EntryAnswer::usage(kUsage_int);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression("int", in)) return *refusal;
        const IntegralArguments args = integral_arguments(in);
        if (!args.valid) return EntryAnswer::usage(kUsage_int);
        const std::vector<std::string>& names = args.names;
        const std::vector<std::string>& bounds = args.bounds;
        if (names.size() == 1 && bounds.size() == 2) {
            return EntryAnswer::sym(definite_int_text(f.text, names[0], bounds[0], bounds[1]));
        }
        if (bounds.empty()) {
            std::string text = f.text;
            for (const std::string& name : names) text = int_text(text, name);
            return EntryAnswer::sym(text);
        }
        // Bounds that do not pair with one variable (a lone bound among them): not an
        // integral this command takes.
        return EntryAnswer::usage(kUsage_int);
    });
}

void cmd_gradient(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry("gradient", kUsage_gradient, kMin_gradient, expression_and_names, gradient_text, Result::Sym, outputs, input_count, inputs);
}

void cmd_hessian(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry("hessian", kUsage_hessian, kMin_hessian, expression_and_names, hessian_text, Result::Sym, outputs, input_count, inputs);
}

void cmd_jacobian(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry("jacobian", kUsage_jacobian, kMin_jacobian, expressions_and_names, jacobian_text, Result::Sym, outputs, input_count, inputs);
}

void cmd_limit(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_limit || too_many(in, 3)) return EntryAnswer::usage(kUsage_limit);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression("limit", in)) return *refusal;
        const CommandArgument x = read_command_argument(in[1]);
        // A number too large to build is still a point: the limit there has no value that
        // can be built, and the answer is the unevaluated call.
        const CommandArgument a = read_point_argument(in[2]);
        // The point may also be another variable (a limit as x tends to y).
        if (x.kind != CommandArgument::Kind::Name || a.kind == CommandArgument::Kind::Neither) {
            return EntryAnswer::usage(kUsage_limit);
        }
        return EntryAnswer::sym(limit_point_text(f.text, x.text, a.text));
    });
}

void cmd_taylor(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        // taylor(f, x), taylor(f, x, a) or taylor(f, x, a, 'Order', n).
        if (in.count() < kMin_taylor || in.count() == 4 || too_many(in, 5)) return EntryAnswer::usage(kUsage_taylor);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression("taylor", in)) return *refusal;
        const CommandArgument x = read_command_argument(in[1]);
        if (x.kind != CommandArgument::Kind::Name) return EntryAnswer::usage(kUsage_taylor);
        if (in.count() == 5 && text_from_host_value(in[3]) != "Order") return EntryAnswer::usage(kUsage_taylor);
        // The expansion point is input 3 (0 when absent).
        CommandArgument point{CommandArgument::Kind::Value, "0"};
        if (in.count() >= 3) point = read_point_argument(in[2]);
        // A point that is the variable itself expands about nothing.
        if (point.kind == CommandArgument::Kind::Name && point.text == x.text) return EntryAnswer::usage(kUsage_taylor);
        if (point.kind == CommandArgument::Kind::Neither) return EntryAnswer::usage(kUsage_taylor);
        const std::optional<std::int32_t> order = taylor_order(in);
        if (!order) {
            return EntryAnswer::error(refusal_text(
                "taylor", 4, "must be the order: a whole number of at least 0, or a text whose value is one"));
        }
        return EntryAnswer::sym(taylor_series_text(f.text, x.text, point.text, *order));
    });
}

void cmd_subs(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_subs || too_many(in, 3)) return EntryAnswer::usage(kUsage_subs);
        ArgumentText e = argument_text(in[0]);
        if (!e.ok) return EntryAnswer::decline();
        for (std::int32_t i = 0; i < 3; ++i) {
            if (auto refusal = refuse_unless("subs", in, i, ArgumentKind::Expression)) return *refusal;
        }
        return EntryAnswer::sym(subs_text(e.text, argument_text(in[1]).text, argument_text(in[2]).text));
    });
}

// ---- polynomials ---------------------------------------------------------------------

void cmd_coeffs(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 1 || too_many(in, 2)) return EntryAnswer::usage(kUsage_coeffs);
        ArgumentText p = argument_text(in[0]);
        if (!p.ok) return EntryAnswer::decline();
        if (auto refusal = expression("coeffs", in)) return *refusal;
        if (in.count() >= 2) {
            if (auto refusal = refuse_unless("coeffs", in, 1, ArgumentKind::Name)) return *refusal;
        }
        const std::string variable = in.count() >= 2 ? text_from_host_value(in[1]) : "x";
        std::string text = "coeffs(";
        text.append(p.text).append(", ").append(variable).append(")");
        return EntryAnswer::sym(std::move(text));
    });
}

void cmd_symdisc(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry("symdisc", kUsage_symdisc, kMin_symdisc, expression_and_name, symdisc_text, Result::Sym, outputs,
                       input_count, inputs);
}

void cmd_expand(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("expand", kUsage_expand, kMin_expand, expression, expand_text, outputs, input_count, inputs);
}

void cmd_factor(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("factor", kUsage_factor, kMin_factor, expression, factor_text, outputs, input_count, inputs);
}

void cmd_factor_over(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_factor_over || too_many(in, 3)) return EntryAnswer::usage(kUsage_factor_over);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression_and_name("factor_over", in)) return *refusal;
        if (auto refusal = refuse_unless("factor_over", in, 2, ArgumentKind::Integer)) return *refusal;
        return EntryAnswer::sym(factor_over_text(f.text, text_from_host_value(in[1]), text_from_host_value(in[2])));
    });
}

void cmd_GaloisGroup(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_GaloisGroup || too_many(in, 2)) return EntryAnswer::usage(kUsage_GaloisGroup);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (auto refusal = expression("GaloisGroup", in)) return *refusal;
        if (in.count() >= 2) {
            if (auto refusal = refuse_unless("GaloisGroup", in, 1, ArgumentKind::Name)) return *refusal;
        }
        const std::string variable = in.count() >= 2 ? read_command_argument(in[1]).text : std::string("x");
        std::string group = galois_group_text(f.text, variable);
        if (group == "Unknown") return EntryAnswer::error("GaloisGroup: " + galois_group_failure(f.text, variable));
        return EntryAnswer::host_string(std::move(group));
    });
}

void cmd_gcd(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry("gcd", kUsage_gcd, gcd_text, outputs, input_count, inputs);
}

void cmd_Gcd(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry("Gcd", kUsage_Gcd, gcd_text, outputs, input_count, inputs);
}

void cmd_lcm(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry("lcm", kUsage_lcm, lcm_text, outputs, input_count, inputs);
}

void cmd_Lcm(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry("Lcm", kUsage_Lcm, lcm_text, outputs, input_count, inputs);
}

void cmd_resultant(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_resultant || too_many(in, 3)) return EntryAnswer::usage(kUsage_resultant);
        ArgumentText p = argument_text(in[0]);
        ArgumentText q = argument_text(in[1]);
        if (!p.ok || !q.ok) return EntryAnswer::decline();
        if (auto refusal = refuse_unless("resultant", in, 0, ArgumentKind::Expression)) return *refusal;
        if (auto refusal = refuse_unless("resultant", in, 1, ArgumentKind::Expression)) return *refusal;
        if (auto refusal = refuse_unless("resultant", in, 2, ArgumentKind::Name)) return *refusal;
        return EntryAnswer::sym(resultant_text(p.text, q.text, text_from_host_value(in[2])));
    });
}

void cmd_roots(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry("roots", kUsage_roots, kMin_roots, expression_and_name, roots_text, Result::HostString, outputs,
                       input_count, inputs);
}

void cmd_solve(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry("solve", kUsage_solve, kMin_solve, equation_and_name, solve_text, Result::Sym, outputs,
                       input_count, inputs);
}

void cmd_groebner(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_groebner) return EntryAnswer::usage(kUsage_groebner);
        std::string joined;
        for (std::int32_t i = 0; i < in.count(); ++i) {
            ArgumentText g = argument_text(in[i]);
            if (!g.ok) return EntryAnswer::decline();
            if (auto refusal = refuse_unless("groebner", in, i, ArgumentKind::ExpressionList)) return *refusal;
            // An empty text names no ideal: refused as by every ideal command, never
            // answered as the unevaluated call.
            if (trim_whitespace(g.text).empty()) return EntryAnswer::error(refusal_text("groebner", i, "must not be empty"));
            if (i > 0) joined += ", ";
            joined += g.text;
        }
        return EntryAnswer::sym(groebner_text(joined));
    });
}

// ---- matrices ------------------------------------------------------------------------

void cmd_det(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("det", kUsage_det, kMin_det, matrix, det_text, outputs, input_count, inputs);
}

void cmd_inv(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("inv", kUsage_inv, kMin_inv, matrix, inv_text, outputs, input_count, inputs);
}

void cmd_rank(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("rank", kUsage_rank, kMin_rank, matrix, rank_text, outputs, input_count, inputs);
}

void cmd_rref(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("rref", kUsage_rref, kMin_rref, matrix, rref_text, outputs, input_count, inputs);
}

void cmd_trace(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("trace", kUsage_trace, kMin_trace, matrix, trace_text, outputs, input_count, inputs);
}

void cmd_poly_det(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("poly_det", kUsage_poly_det, kMin_poly_det, matrix, poly_det_text, outputs, input_count, inputs);
}

void cmd_eig(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry("eig", kUsage_eig, kMin_eig, matrix, eigenvalues_exact, outputs, input_count, inputs);
}

// ---- transforms and differential equations -------------------------------------------

void cmd_fourier(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry("fourier", kUsage_fourier, "t", "w", fourier_text, outputs, input_count, inputs);
}

void cmd_ifourier(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry("ifourier", kUsage_ifourier, "w", "t", ifourier_text, outputs, input_count, inputs);
}

void cmd_laplace(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry("laplace", kUsage_laplace, "t", "s", laplace_text, outputs, input_count, inputs);
}

void cmd_ilaplace(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry("ilaplace", kUsage_ilaplace, "s", "t", ilaplace_text, outputs, input_count, inputs);
}

void cmd_dsolve(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_dsolve) return EntryAnswer::usage(kUsage_dsolve);
        ArgumentText ode = argument_text(in[0]);
        if (!ode.ok) return EntryAnswer::decline();
        const std::optional<std::vector<std::string>> others =
            in.is_numeric(0) ? std::nullopt : ode_other_names(ode.text);
        if (!others) return EntryAnswer::error(refusal_text("dsolve", 0, "does not read as an ODE in y"));
        if (auto refusal = refuse_unless("dsolve", in, 1, ArgumentKind::Name)) return *refusal;
        const std::string variable = read_command_argument(in[1]).text;
        // The variable can be neither the unknown function nor a constant of the answer.
        if (variable.size() == 1 && variable[0] == 'y') {
            return EntryAnswer::error(refusal_text("dsolve", 1, "must not be y, the unknown function"));
        }
        if (is_answer_constant(variable)) {
            return EntryAnswer::error(refusal_text("dsolve", 1, "must not be C, C1, C2, ..., the answer's constants"));
        }
        for (std::int32_t i = 2; i < in.count(); ++i) {
            if (!is_dsolve_condition(in[i])) {
                return EntryAnswer::error(refusal_text("dsolve", i, "must be a condition such as y(0)=1"));
            }
        }
        // The other names are constants of the equation. A variable the equation lacks is a
        // fresh independent variable, unless the equation takes its derivatives in another one.
        const OdeTextShape shape = ode_text_shape(unit_context(), ode.text, variable, "y");
        const bool in_ode = std::find(others->begin(), others->end(), variable) != others->end();
        for (const std::string& v : shape.derivative_variables) {
            if (v != variable && !in_ode) {
                return EntryAnswer::error(refusal_text(
                    "dsolve", 1, "does not occur in the equation, whose derivatives are taken in " + v));
            }
        }
        if (shape.order > kMaxDsolveOrder) {
            return EntryAnswer::error(refusal_text("dsolve", 0,
                                                   "is of order " + std::to_string(shape.order) + ", above " +
                                                       std::to_string(kMaxDsolveOrder)));
        }
        const std::string text = dsolve_input_text(ode.text, in);
        std::string answer = dsolve_text(text, variable);
        // No solution: the unevaluated call, never the equation itself.
        if (answer == text) answer = "dsolve(" + ode.text + ", " + variable + text.substr(ode.text.size()) + ")";
        return EntryAnswer::sym(std::move(answer));
    });
}

// ---- script translators --------------------------------------------------------------

void cmd_macaulay22m(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    translator_entry("macaulay22m", kUsage_macaulay22m, "macaulay22m: first argument must be a string", translate_macaulay2,
                     outputs, input_count, inputs);
}

void cmd_magma2m(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    translator_entry("magma2m", kUsage_magma2m, "magma2m: first argument must be a string", translate_magma, outputs,
                     input_count, inputs);
}

void cmd_singular2m(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    translator_entry("singular2m", kUsage_singular2m, "singular2m: first argument must be a string", translate_singular,
                     outputs, input_count, inputs);
}

}  // namespace orvanel
