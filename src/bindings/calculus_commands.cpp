// The commands diff, gradient, hessian, jacobian, limit and taylor.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/text_lists.h"
#include "bindings/unit1_commands.h"
#include "calculus/differentiate.h"
#include "calculus/gradient.h"
#include "calculus/limit.h"
#include "calculus/taylor.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"

namespace orvanel {

namespace {

std::string join_row(const ExprRow& row) {
    std::string out = "[";
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out += ", ";
        append_infix(out, row[i]);
    }
    out += ']';
    return out;
}

std::string join_matrix(const ExprMatrix& m) {
    std::string out = "[";
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (i > 0) out += "; ";
        for (std::size_t j = 0; j < m[i].size(); ++j) {
            if (j > 0) out += ", ";
            append_infix(out, m[i][j]);
        }
    }
    out += ']';
    return out;
}

/// body() of taylor; when it finds no value, the unevaluated call, except that a size limit
/// (Error 300, such as an order past the largest one taken) is reported as the error it is.
template <class Body>
std::string value_or_unevaluated(const std::string& unevaluated, Body&& body) {
    try {
        return body();
    } catch (const Error& e) {
        if (ends_command(e) || e.code() == kErrLimit) throw;
        return unevaluated;
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        return unevaluated;
    }
}

/// The name of the first call in e (arguments before the call) whose derivative by one of the
/// names has no rule; empty when there is none.
std::optional<std::string> call_without_rule(Context& ctx, const Expr& e, const std::vector<std::string>& names) {
    if (e.is_number() || e.is_symbol()) return std::nullopt;
    for (const Expr& c : e.children())
        if (auto n = call_without_rule(ctx, c, names)) return n;
    if (e.kind() != ExprKind::Function) return std::nullopt;
    for (const std::string& name : names) {
        try {
            (void)differentiate(ctx, e, name);
        } catch (const Error& err) {
            if (ends_command(err)) throw;
            if (err.code() == kErrUnsupported) return e.name();
        }
    }
    return std::nullopt;
}

/// body() of gradient, hessian or jacobian. A vector or matrix has no unevaluated form, and the
/// input text could pass for a result, so a failure is raised as "<command>: <reason>". A
/// missing derivative rule is named by its function, looked for in the expressions that
/// `differentiated()` gives (those the command differentiates).
template <class Body, class Differentiated>
std::string derivatives_or_error(const char* command, Body&& body, Differentiated&& differentiated) {
    try {
        return body();
    } catch (const Error& e) {
        if (ends_command(e)) throw;
        std::string reason = e.what();
        if (e.code() == kErrUnsupported && reason.rfind("derivative rule not implemented", 0) == 0) {
            try {
                const auto [exprs, names] = differentiated();
                for (const Expr& g : exprs) {
                    if (auto n = call_without_rule(unit_context(), g, names)) {
                        reason = "derivative rule not implemented for " + *n;
                        break;
                    }
                }
            } catch (const Error& again) {
                if (ends_command(again)) throw;
            }
        }
        throw Error(e.code(), command_reason(command, reason));
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        throw Error(kErrInvalidArgument, command_reason(command, e.what()));
    }
}

using DifferentiatedExprs = std::pair<std::vector<Expr>, std::vector<std::string>>;

/// True for the words and values that stand for an infinite point: inf, Inf, infinity and
/// Infinity, signed or not.
bool is_infinite_point_text(Context& ctx, const std::string& text) {
    Expr p;
    try {
        p = ctx.parse(text);
    } catch (const Error& e) {
        if (ends_command(e)) throw;
        return false;
    }
    if (p.kind() == ExprKind::Mul && p.children().size() == 2 && p.children()[0].is_number()) p = p.children()[1];
    return p.is_symbol() &&
           (p.name() == "inf" || p.name() == "Inf" || p.name() == "infinity" || p.name() == "Infinity");
}

/// True for a point written as NaN (in any case, signed or not): no point at all.
bool is_nan_point_text(const std::string& text) {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t.size() == 3 && (t[0] == 'n' || t[0] == 'N') && (t[1] == 'a' || t[1] == 'A') && (t[2] == 'n' || t[2] == 'N');
}

}  // namespace

std::string diff_vars_text(const std::string& f, const std::vector<std::string>& names) {
    std::string unevaluated = "diff(" + f;
    for (const std::string& name : names) unevaluated.append(", ").append(name);
    // A size limit met (a coefficient past its bits, a literal past its digits) is the
    // reason given, not the unevaluated call.
    return text_or_limit("diff", unevaluated + ")", [&] {
        Context& ctx = unit_context();
        Expr g = ctx.parse(f);
        // A run of one name is one repeated derivative (like terms collected between steps).
        for (std::size_t i = 0; i < names.size();) {
            std::size_t j = i;
            while (j < names.size() && names[j] == names[i]) ++j;
            g = differentiate_repeatedly(ctx, g, names[i], j - i);
            i = j;
        }
        return to_string(g);
    });
}

std::string diff_repeat_text(const std::string& f, const std::string& name, std::int32_t count) {
    const std::string unevaluated =
        "diff(" + f + ", " + name + (count == 1 ? std::string() : ", " + std::to_string(count)) + ")";
    return text_or_limit("diff", unevaluated, [&] {
        Context& ctx = unit_context();
        const Expr g = ctx.parse(f);
        return to_string(count <= 0 ? g : differentiate_repeatedly(ctx, g, name, static_cast<std::uint64_t>(count)));
    });
}

std::string gradient_text(const std::string& f, const std::string& names) {
    Context& ctx = unit_context();
    return derivatives_or_error(
        "gradient", [&] { return join_row(compute_gradient(ctx, ctx.parse(f), split_variable_list(names))); },
        [&] { return DifferentiatedExprs{{ctx.parse(f)}, split_variable_list(names)}; });
}

std::string hessian_text(const std::string& f, const std::string& names) {
    Context& ctx = unit_context();
    return derivatives_or_error(
        "hessian", [&] { return join_matrix(compute_hessian(ctx, ctx.parse(f), split_variable_list(names))); },
        [&] {
            // f and those of its first derivatives that exist.
            DifferentiatedExprs d{{ctx.parse(f)}, split_variable_list(names)};
            for (const std::string& name : d.second) {
                try {
                    d.first.push_back(differentiate(ctx, d.first[0], name));
                } catch (const Error& e) {
                    if (ends_command(e)) throw;
                }
            }
            return d;
        });
}

std::string jacobian_text(const std::string& functions, const std::string& names) {
    Context& ctx = unit_context();
    const auto parsed = [&] {
        DifferentiatedExprs d{{}, split_variable_list(names)};
        for (const std::string& piece : split_expression_list(functions)) d.first.push_back(ctx.parse(piece));
        return d;
    };
    return derivatives_or_error(
        "jacobian", [&] {
            const DifferentiatedExprs d = parsed();
            return join_matrix(compute_jacobian(ctx, d.first, d.second));
        },
        parsed);
}

std::string limit_point_text(const std::string& f, const std::string& x, const std::string& a) {
    // Every failure short of the limits that end the command answers the unevaluated call: a
    // value or a point too large to build (Error 300 of a power past the size of exact numbers)
    // is a limit the engine cannot give, not an input the command refuses.
    const std::string unevaluated = "limit(" + f + ", " + x + ", " + a + ")";
    if (is_nan_point_text(a)) throw Error(kErrInvalidArgument, "limit: the point must be a number or an infinity, not NaN");
    try {
        return to_string(limit_text(unit_context(), f, x, a));
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        return unevaluated;
    }
}

std::string taylor_series_text(const std::string& f, const std::string& x, std::int32_t order) {
    return taylor_series_text(f, x, "0", order);
}

std::string taylor_series_text(const std::string& f, const std::string& x, const std::string& point,
                               std::int32_t order) {
    // A series about an infinite point is no Taylor series: refused with its reason.
    if (is_infinite_point_text(unit_context(), point))
        throw Error(kErrInvalidArgument, "taylor: the expansion point must be finite");
    if (is_nan_point_text(point)) throw Error(kErrInvalidArgument, "taylor: the expansion point must be a number, not NaN");
    return value_or_unevaluated("taylor(" + f + ", " + x + ", " + point + ", " + std::to_string(order) + ")",
                                [&] { return to_string(taylor_text(unit_context(), f, x, point, order)); });
}

}  // namespace orvanel
