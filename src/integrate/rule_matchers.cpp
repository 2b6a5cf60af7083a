/*
 * Recognises by shape the pieces of an integrand that the integration rules need: linear
 * arguments, expressions proportional to each other, and radicals of a constant minus the
 * variable. The linear matcher walks the tree as given, while constant_ratio simplifies first and
 * falls back to comparing polynomial coefficients. The arcsine scan asks the radical predicate
 * first and relies on the shapes it accepts when it unwraps the radicand.
 */
#include "integrate/rule_matchers.h"

#include <utility>
#include <vector>

#include "integrate/engine_routines.h"
#include "integrate/expr_shapes.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/expr_to_poly.h"
#include "simplify/simplifier.h"

namespace orvanel {

std::optional<LinearArgument> match_linear_argument(Context& ctx, const Expr& e, const std::string& var) {
    if (is_var(e, var)) return LinearArgument{ctx.make_integer(1), ctx.make_integer(0)};
    if (has_kind(e, ExprKind::Mul)) {
        Expr c = ctx.make_integer(1);
        bool found = false;
        for (const Expr& f : e.children()) {
            if (is_var(f, var)) {
                if (found) return std::nullopt;  // x*x is not linear
                found = true;
                continue;
            }
            // Products are not expanded: 2*(x + 1) stops here, since x + 1 is neither x itself nor
            // free of it.
            if (!free_of(f, var)) return std::nullopt;
            c = product(ctx, {c, f});
        }
        if (!found) return std::nullopt;
        return LinearArgument{std::move(c), ctx.make_integer(0)};
    }
    if (has_kind(e, ExprKind::Add)) {
        Expr c = ctx.make_integer(0);
        Expr d = ctx.make_integer(0);
        for (const Expr& t : e.children()) {
            if (free_of(t, var)) {
                d = sum(ctx, {d, t});
                continue;
            }
            auto term = match_linear_argument(ctx, t, var);
            if (!term) return std::nullopt;
            c = sum(ctx, {c, term->coefficient});
            d = sum(ctx, {d, term->offset});
        }
        // c still holds its starting 0 when no term contained the variable, so a sum of constants
        // is rejected here too.
        if (is_number_equal(c, Rational())) return std::nullopt;
        return LinearArgument{std::move(c), std::move(d)};
    }
    return std::nullopt;
}

std::optional<Rational> constant_ratio(Context& ctx, const Expr& p, const Expr& q, const std::string& var) {
    try {
        if (auto_simplify(ctx, p) == auto_simplify(ctx, q)) return Rational::one();
    } catch (const Error&) {
    }
    try {
        const Expr s = auto_simplify(ctx, sum(ctx, {p, q}));
        if (is_number_equal(s, Rational())) return Rational(-1);
    } catch (const Error&) {
    }
    try {
        const auto P = expr_to_univariate_poly(ctx, p, var);
        const auto Q = expr_to_univariate_poly(ctx, q, var);
        if (!P || !Q || P->is_zero() || Q->is_zero()) return std::nullopt;
        if (Q->total_degree() < 1 || Q->total_degree() != P->total_degree()) return std::nullopt;
        const Rational b = Q->leading_coefficient();
        if (b.is_zero()) return std::nullopt;
        const Rational c = P->leading_coefficient() / b;
        // The loop below visits only Q's terms, so the term counts must agree as well: 2*x^2 + 4*x
        // + 6 against x^2 + 2*x passes each comparison with c = 2, although the 6 has no partner.
        if (P->size() != Q->size()) return std::nullopt;
        for (const auto& t : Q->terms()) {
            if (P->coefficient(t.exponents) != c * t.coefficient) return std::nullopt;
        }
        return c;
    } catch (const Error&) {
    }
    return std::nullopt;
}

bool is_radical_of_constant_minus_var(const std::string& var, const Expr& e) {
    // A zero from match_constant_minus_var counts as no match.
    const auto test = [&](const Expr& t) { return !match_constant_minus_var(var, t).is_zero(); };
    if (is_call(e, "sqrt")) return test(e.children()[0]);
    if (has_kind(e, ExprKind::Pow) && e.children()[1].is_number()) {
        const Expr& base = e.children()[0];
        return is_call(base, "sqrt") ? test(base.children()[0]) : test(base);
    }
    return false;
}

void scan_arcsine_radicals(const std::string& var, const Expr& e, ArcsineRadicals& found) {
    if (is_sqrt_var_power(var, e)) {
        found.saw_sqrt_var = true;
        return;
    }
    if (is_radical_of_constant_minus_var(var, e)) {
        Expr radicand;
        if (is_call(e, "sqrt")) {
            radicand = e.children()[0];
        } else if (is_call(e.children()[0], "sqrt")) {
            radicand = e.children()[0].children()[0];
        } else {
            radicand = e.children()[0];
        }
        Rational a = match_constant_minus_var(var, radicand);
        // found accumulates over calls and is not cleared here: a later radical replaces an
        // earlier a, while a constant that is not positive leaves it as it was.
        if (sgn(a.num()) > 0) found.a = std::move(a);
        return;
    }
    // A plain product is not opened, so its factors have to be passed in one at a time. For
    // (sqrt(x)*sqrt(3 - x))^-1 the recursion sets saw_sqrt_var from the first factor and a = 3
    // from the second.
    if (is_power_with_exponent(e, Rational(-1)) && has_kind(e.children()[0], ExprKind::Mul)) {
        for (const Expr& f : e.children()[0].children()) scan_arcsine_radicals(var, f, found);
    }
}

}  // namespace orvanel
