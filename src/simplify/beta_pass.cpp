/*
 * Rewrites two-argument Beta calls as a quotient of Gamma calls, with direct constants for two
 * pairs of arguments; beta_pass applies the rule through apply_family_pass.
 */
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 1> kBeta{"Beta"};

// Beta(1/2, 1/2) = Pi, Beta(1, 1) = 1, otherwise Gamma(a) Gamma(b) Gamma(a + b)^(-1).
std::optional<Expr> beta_value(Context& ctx, const Expr& n) {
    if (n.kind() != ExprKind::Function || n.name() != "Beta" || n.children().size() != 2) return std::nullopt;
    const Expr& a = n.children()[0];
    const Expr& b = n.children()[1];
    const std::optional<Rational> qa = exact_number(a);
    const std::optional<Rational> qb = exact_number(b);
    // The constants need both arguments to be exact numbers. A symbolic argument, or a pair such
    // as 1 and 1/2, takes the Gamma form below.
    if (qa && qb) {
        if (*qa == Rational::one_half() && *qb == Rational::one_half()) return make_pi(ctx);
        if (qa->is_one() && qb->is_one()) return ctx.make_integer(1);
    }
    Expr ga = ctx.make_function("Gamma", {a});
    Expr gb = ctx.make_function("Gamma", {b});
    Expr gsum = ctx.make_function("Gamma", {ctx.add({a, b})});
    // The division is written as a power of -1; Beta(x, 2) gives Gamma(x) Gamma(2) Gamma(x +
    // 2)^(-1).
    return ctx.mul({std::move(ga), std::move(gb), ctx.pow(std::move(gsum), ctx.make_integer(-1))});
}

}  // namespace

Expr beta_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kBeta, beta_value); }

}  // namespace orvanel
