// The command entries of the first binding unit. Each counts its inputs, turns
// them into texts, calls one text routine (unit1_commands.h) and hands the text
// back as a `sym` value or a host string; the frame (entry_frame.h) answers the
// host.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bindings/command_arguments.h"
#include "bindings/entry_frame.h"
#include "bindings/unit1_arguments.h"
#include "bindings/unit1_commands.h"
#include "host/command_list.h"
#include "host/host_value.h"

namespace orvanel {

namespace {

// Usage message of each command, from the unit's table.
#define ORVANEL_USAGE_CONSTANT(entry, min, usage) constexpr const char* kUsage_##entry = usage;
ORVANEL_UNIT1_COMMANDS(ORVANEL_USAGE_CONSTANT)
#undef ORVANEL_USAGE_CONSTANT
#define ORVANEL_MIN_CONSTANT(entry, min, usage) constexpr std::int32_t kMin_##entry = min;
ORVANEL_UNIT1_COMMANDS(ORVANEL_MIN_CONSTANT)
#undef ORVANEL_MIN_CONSTANT

/// True when input v names a variable (or is an empty text, which the routines
/// read as their default variable): a number or an expression there is refused.
bool names_a_variable(HostValue v) {
    const CommandArgument a = read_command_argument(v);
    return a.kind == CommandArgument::Kind::Name || (a.kind == CommandArgument::Kind::Neither && a.text.empty());
}

/// Fewest inputs of an entry whose table minimum is 0: its first input is read.
std::int32_t fewest(std::int32_t min) { return min > 0 ? min : 1; }

using Routine1 = std::string (*)(const std::string&);
using Routine2 = std::string (*)(const std::string&, const std::string&);

enum class Result { Sym, HostString };

EntryAnswer answer(Result kind, std::string text) {
    return kind == Result::Sym ? EntryAnswer::sym(std::move(text)) : EntryAnswer::host_string(std::move(text));
}

/// The shape most entries share: at least min inputs, the first one read with
/// argument_text (declined when it cannot be read), the routine's text as a
/// `sym` value.
void one_argument_entry(const char* usage, std::int32_t min, Routine1 routine, HostValue* outputs,
                        std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < fewest(min)) return EntryAnswer::usage(usage);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        return EntryAnswer::sym(routine(f.text));
    });
}

/// f read with argument_text and one further text read with text_from_host_value.
void two_argument_entry(const char* usage, std::int32_t min, Routine2 routine, Result kind,
                        HostValue* outputs, std::int32_t input_count, const HostValue* inputs,
                        bool second_names_a_variable = false) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < min) return EntryAnswer::usage(usage);
        if (second_names_a_variable && !names_a_variable(in[1])) return EntryAnswer::usage(usage);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        return answer(kind, routine(f.text, text_from_host_value(in[1])));
    });
}

/// gcd, lcm and their capitalised twins: both inputs read with argument_text.
void pair_entry(const char* usage, Routine2 routine, HostValue* outputs, std::int32_t input_count,
                const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 2) return EntryAnswer::usage(usage);
        ArgumentText p = argument_text(in[0]);
        ArgumentText q = argument_text(in[1]);
        if (!p.ok || !q.ok) return EntryAnswer::decline();
        return EntryAnswer::sym(routine(p.text, q.text));
    });
}

/// Transforms: the variable is the second input's text when there is one (even
/// empty), else the default.
void transform_entry(const char* usage, const char* default_variable, Routine2 routine, HostValue* outputs,
                     std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 1) return EntryAnswer::usage(usage);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (in.count() >= 2 && !names_a_variable(in[1])) return EntryAnswer::usage(usage);
        std::string variable = in.count() >= 2 ? text_from_host_value(in[1]) : default_variable;
        return EntryAnswer::sym(routine(f.text, variable));
    });
}

/// Script translators: the script must be a character array.
void translator_entry(const char* usage, const char* wrong_kind, Routine1 routine, HostValue* outputs,
                      std::int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 1) return EntryAnswer::usage(usage);
        if (!hvIsChar(in[0])) return EntryAnswer::usage(wrong_kind);
        return EntryAnswer::host_string(routine(text_from_host_value(in[0])));
    });
}

}  // namespace

// ---- calculus ------------------------------------------------------------------------

void cmd_simplify(int32_t output_count, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        if (output_count > 1) return EntryAnswer::usage("simplify: too many output arguments");
        EntryInputs in(input_count, inputs);
        if (in.count() < 1) return EntryAnswer::usage(kUsage_simplify);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        return EntryAnswer::sym(simplify_text(f.text));
    });
}

void cmd_diff(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_diff) return EntryAnswer::usage(kUsage_diff);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        // diff(f, n) and diff(f, x, n): one name and a count, handed on whole however large
        // (the routine stops once the derivatives vanish or repeat, and bounds the rest).
        const CommandArgument second = read_command_argument(in[1]);
        const bool count_only = in.count() == 2 && second.kind == CommandArgument::Kind::Value;
        if (count_only || (in.count() == 3 && second.kind == CommandArgument::Kind::Name)) {
            const std::optional<std::int32_t> count = read_count(in[in.count() - 1], 0, INT32_MAX);
            if (count_only && !count) return EntryAnswer::usage(kUsage_diff);
            if (count) {
                const std::string name = count_only ? std::string("x") : second.text;
                return EntryAnswer::sym(diff_repeat_text(f.text, name, *count));
            }
        }
        const DerivativeNames list = derivative_names(in);
        if (list.status == DerivativeNames::Status::Invalid) return EntryAnswer::usage(kUsage_diff);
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
        // One variable with a lone bound: the indefinite integral, as it always was.
        if (names.size() == 1 && bounds.size() == 1) return EntryAnswer::sym(int_text(f.text, names[0]));
        // Bounds that do not pair with one variable: not an integral this command takes.
        return EntryAnswer::usage(kUsage_int);
    });
}

void cmd_gradient(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry(kUsage_gradient, kMin_gradient, gradient_text, Result::Sym, outputs, input_count, inputs);
}

void cmd_hessian(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry(kUsage_hessian, kMin_hessian, hessian_text, Result::Sym, outputs, input_count, inputs);
}

void cmd_jacobian(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry(kUsage_jacobian, kMin_jacobian, jacobian_text, Result::Sym, outputs, input_count, inputs);
}

void cmd_limit(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_limit) return EntryAnswer::usage(kUsage_limit);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        const CommandArgument x = read_command_argument(in[1]);
        const CommandArgument a = read_command_argument(in[2]);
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
        if (in.count() < kMin_taylor) return EntryAnswer::usage(kUsage_taylor);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        const CommandArgument x = read_command_argument(in[1]);
        if (x.kind != CommandArgument::Kind::Name) return EntryAnswer::usage(kUsage_taylor);
        // The expansion point is input 3 (0 when absent or empty); input 4, the
        // word 'Order', is not read.
        CommandArgument point{CommandArgument::Kind::Value, "0"};
        if (in.count() >= 3) {
            point = read_command_argument(in[2]);
            if (point.text.empty()) point = {CommandArgument::Kind::Value, "0"};
        }
        const std::optional<std::int32_t> order = taylor_order(in);
        if (point.kind == CommandArgument::Kind::Neither || !order) return EntryAnswer::usage(kUsage_taylor);
        return EntryAnswer::sym(taylor_series_text(f.text, x.text, point.text, *order));
    });
}

void cmd_subs(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_subs) return EntryAnswer::usage(kUsage_subs);
        ArgumentText e = argument_text(in[0]);
        if (!e.ok) return EntryAnswer::decline();
        return EntryAnswer::sym(subs_text(e.text, argument_text(in[1]).text, argument_text(in[2]).text));
    });
}

// ---- polynomials ---------------------------------------------------------------------

void cmd_coeffs(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < 1) return EntryAnswer::usage(kUsage_coeffs);
        ArgumentText p = argument_text(in[0]);
        if (!p.ok) return EntryAnswer::decline();
        const std::string variable = in.count() >= 2 ? text_from_host_value(in[1]) : "x";
        std::string text = "coeffs(";
        text.append(p.text).append(", ").append(variable).append(")");
        return EntryAnswer::sym(std::move(text));
    });
}

void cmd_symdisc(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry(kUsage_symdisc, kMin_symdisc, symdisc_text, Result::Sym, outputs, input_count, inputs, true);
}

void cmd_expand(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_expand, kMin_expand, expand_text, outputs, input_count, inputs);
}

void cmd_factor(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_factor, kMin_factor, factor_text, outputs, input_count, inputs);
}

void cmd_factor_over(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_factor_over) return EntryAnswer::usage(kUsage_factor_over);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        if (!names_a_variable(in[1])) return EntryAnswer::usage(kUsage_factor_over);
        return EntryAnswer::sym(factor_over_text(f.text, text_from_host_value(in[1]), text_from_host_value(in[2])));
    });
}

void cmd_GaloisGroup(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_GaloisGroup) return EntryAnswer::usage(kUsage_GaloisGroup);
        ArgumentText f = argument_text(in[0]);
        if (!f.ok) return EntryAnswer::decline();
        const std::string variable = in.count() >= 2 ? text_from_host_value(in[1]) : std::string();
        return EntryAnswer::host_string(galois_group_text(f.text, variable.empty() ? std::string("x") : variable));
    });
}

void cmd_gcd(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry(kUsage_gcd, gcd_text, outputs, input_count, inputs);
}

void cmd_Gcd(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry(kUsage_Gcd, gcd_text, outputs, input_count, inputs);
}

void cmd_lcm(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry(kUsage_lcm, lcm_text, outputs, input_count, inputs);
}

void cmd_Lcm(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    pair_entry(kUsage_Lcm, lcm_text, outputs, input_count, inputs);
}

void cmd_resultant(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_resultant) return EntryAnswer::usage(kUsage_resultant);
        ArgumentText p = argument_text(in[0]);
        ArgumentText q = argument_text(in[1]);
        if (!p.ok || !q.ok) return EntryAnswer::decline();
        if (!names_a_variable(in[2])) return EntryAnswer::usage(kUsage_resultant);
        return EntryAnswer::sym(resultant_text(p.text, q.text, text_from_host_value(in[2])));
    });
}

void cmd_roots(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry(kUsage_roots, kMin_roots, roots_text, Result::HostString, outputs, input_count, inputs, true);
}

void cmd_solve(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    two_argument_entry(kUsage_solve, kMin_solve, solve_text, Result::Sym, outputs, input_count, inputs, true);
}

void cmd_groebner(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_groebner) return EntryAnswer::usage(kUsage_groebner);
        std::string joined;
        for (std::int32_t i = 0; i < in.count(); ++i) {
            ArgumentText g = argument_text(in[i]);
            if (!g.ok) return EntryAnswer::decline();
            if (i > 0) joined += ", ";
            joined += g.text;
        }
        return EntryAnswer::sym(groebner_text(joined));
    });
}

// ---- matrices ------------------------------------------------------------------------

void cmd_det(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_det, kMin_det, det_text, outputs, input_count, inputs);
}

void cmd_inv(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_inv, kMin_inv, inv_text, outputs, input_count, inputs);
}

void cmd_rank(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_rank, kMin_rank, rank_text, outputs, input_count, inputs);
}

void cmd_rref(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_rref, kMin_rref, rref_text, outputs, input_count, inputs);
}

void cmd_trace(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_trace, kMin_trace, trace_text, outputs, input_count, inputs);
}

void cmd_poly_det(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_poly_det, kMin_poly_det, poly_det_text, outputs, input_count, inputs);
}

void cmd_eig(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    one_argument_entry(kUsage_eig, kMin_eig, eigenvalues_exact, outputs, input_count, inputs);
}

// ---- transforms and differential equations -------------------------------------------

void cmd_fourier(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry(kUsage_fourier, "t", fourier_text, outputs, input_count, inputs);
}

void cmd_ifourier(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry(kUsage_ifourier, "w", ifourier_text, outputs, input_count, inputs);
}

void cmd_laplace(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry(kUsage_laplace, "t", laplace_text, outputs, input_count, inputs);
}

void cmd_ilaplace(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    transform_entry(kUsage_ilaplace, "s", ilaplace_text, outputs, input_count, inputs);
}

void cmd_dsolve(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_entry(outputs, [&] {
        EntryInputs in(input_count, inputs);
        if (in.count() < kMin_dsolve) return EntryAnswer::usage(kUsage_dsolve);
        ArgumentText ode = argument_text(in[0]);
        if (!ode.ok) return EntryAnswer::decline();
        const std::string text = dsolve_input_text(ode.text, in);
        const std::string variable = text_from_host_value(in[1]);
        return EntryAnswer::sym(dsolve_text(text, variable));
    });
}

// ---- script translators --------------------------------------------------------------

void cmd_macaulay22m(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    translator_entry(kUsage_macaulay22m, "macaulay22m: first argument must be a string", translate_macaulay2,
                     outputs, input_count, inputs);
}

void cmd_magma2m(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    translator_entry(kUsage_magma2m, "magma2m: first argument must be a string", translate_magma, outputs,
                     input_count, inputs);
}

void cmd_singular2m(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    translator_entry(kUsage_singular2m, "singular2m: first argument must be a string", translate_singular,
                     outputs, input_count, inputs);
}

}  // namespace orvanel
