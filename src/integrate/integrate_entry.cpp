// The entry of indefinite integration: polynomial terms, the first two table entries, the
// trigonometric quotient reducer, then the recursive driver; every answer is checked.
#include <optional>
#include <utility>
#include <vector>

#include "integrate/engine_methods.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// c, c*x^n, or a product of factors free of x with powers of x, integrated term-wise:
// every power of x gets its own antiderivative (the canonical product holds at most one).
std::optional<Expr> integrate_monomial_term(Context& ctx, const Expr& t, const std::string& var) {
    if (!t) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const auto integrate_power = [&](const Expr& n, Expr& coefficient) -> Expr {
        const Rational q = n.to_rational();
        if (q == Rational(-1)) return call(ctx, "log", x);
        const Rational q1 = q + Rational::one();
        coefficient = product(ctx, {coefficient, num(ctx, Rational::one() / q1)});
        return power(ctx, x, num(ctx, q1));
    };
    if (free_of(t, var)) return product(ctx, {t, x});
    if (has_kind(t, ExprKind::Pow) && is_var(t.children()[0], var) && t.children()[1].is_number()) {
        Expr c = ctx.make_integer(1);
        Expr p = integrate_power(t.children()[1], c);
        return product(ctx, {c, p});
    }
    if (!has_kind(t, ExprKind::Mul)) return std::nullopt;
    Expr c = ctx.make_integer(1);
    std::vector<Expr> factors;
    bool saw_power = false;
    for (const Expr& g : t.children()) {
        if (is_var(g, var)) {
            c = product(ctx, {c, num(ctx, Rational::one_half())});
            factors.push_back(power(ctx, x, 2));
            saw_power = true;
        } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var) && g.children()[1].is_number()) {
            factors.push_back(integrate_power(g.children()[1], c));
            saw_power = true;
        } else if (free_of(g, var)) {
            factors.push_back(g);
        } else {
            return std::nullopt;
        }
    }
    if (!saw_power) return std::nullopt;
    Expr S = factors.size() == 1 ? factors[0] : ctx.mul(std::move(factors));
    return product(ctx, {c, S});
}

IntegrationOutcome checked(Context& ctx, IntegrationOutcome o, const Expr& f, const std::string& var) {
    // An answer the check cannot decide stays; only a definite failure is refused.
    if (o.ok && check_antiderivative(ctx, o.antiderivative, f, var) == AntiderivativeVerdict::fails)
        return IntegrationOutcome(false, f, "antiderivative check failed");
    return o;
}

}  // namespace

IntegrationOutcome integrate(Context& ctx, const Expr& f, const std::string& var) {
    if (has_kind(f, ExprKind::Add)) {
        std::vector<Expr> parts;
        for (const Expr& t : f.children()) {
            std::optional<Expr> F = integrate_monomial_term(ctx, t, var);
            if (!F) break;
            parts.push_back(std::move(*F));
        }
        if (parts.size() == f.children().size()) {
            Expr F = parts.size() == 1 ? parts[0] : ctx.add(std::move(parts));
            return checked(ctx, IntegrationOutcome(true, std::move(F), "term-by-term polynomial integration"), f, var);
        }
    } else if (std::optional<Expr> F = integrate_monomial_term(ctx, f, var)) {
        return checked(ctx, IntegrationOutcome(true, std::move(*F), "polynomial integration"), f, var);
    }

    for (IntegrationRule first : {&integrate_odd_trig_power_quotient, &integrate_sin_squared_over_cos_cubed}) {
        if (auto r = first(ctx, f, var)) return checked(ctx, IntegrationOutcome(std::move(*r)), f, var);
    }
    if (std::optional<Expr> F = reduce_trig_quotient(ctx, f, var, 0))
        return checked(ctx, IntegrationOutcome(true, std::move(*F), "trig-quotient sin^n/cos"), f, var);

    return checked(ctx, IntegrationOutcome(integrate_step(ctx, f, var)), f, var);
}

}  // namespace orvanel
