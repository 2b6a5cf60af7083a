// The structural methods of the integration driver and integration by parts.
#include <utility>
#include <vector>

#include "calculus/differentiate.h"
#include "integrate/engine_methods.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "integrate/rational_integration.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/expand.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// Largest degree of P in P(x)*e^(a*x) integrated in closed form.
constexpr std::uint32_t kMaxExpPolynomialDegree = 1000;

// The product of the factors of f other than the one at index `skip` (one stands alone).
Expr other_factors(Context& ctx, const Expr& f, std::size_t skip) {
    std::vector<Expr> rest;
    for (std::size_t i = 0; i < f.children().size(); ++i) {
        if (i != skip) rest.push_back(f.children()[i]);
    }
    return rest.size() == 1 ? rest[0] : ctx.mul(std::move(rest));
}

// The coefficient of a linear argument: x gives 1, a*x (a number) gives a.
std::optional<Rational> coefficient_of(const Expr& g, const std::string& var) {
    return numeric_multiple_of_var(g, var);
}

std::optional<IntegrationResult> integrate_constant_factors(Context& ctx, const Expr& f, const std::string& var) {
    if (free_of(f, var)) return IntegrationResult::answer(product(ctx, {f, ctx.make_symbol(var)}), "∫c dx = c·x");
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    for (std::size_t i = 0; i < f.children().size(); ++i) {
        const Expr& c = f.children()[i];
        if (!c.is_number()) continue;
        IntegrationResult r = integrate_structural(ctx, other_factors(ctx, f, i), var);
        if (r.ok) return IntegrationResult::answer(product(ctx, {c, r.antiderivative}), "constant factor");
    }
    // Factors free of the variable other than numbers multiply the antiderivative unchanged.
    std::vector<Expr> constants, rest;
    for (const Expr& c : f.children()) (free_of(c, var) ? constants : rest).push_back(c);
    if (constants.empty() || rest.empty()) return std::nullopt;
    const Expr c = ctx.mul(std::move(constants));
    if (c.is_number()) return std::nullopt;  // tried above
    IntegrationResult r = integrate_step(ctx, rest.size() == 1 ? rest[0] : ctx.mul(std::move(rest)), var);
    if (r.ok) return IntegrationResult::answer(product(ctx, {c, r.antiderivative}), "constant factor");
    return std::nullopt;
}

// Integral of R*log(x) as F1*log(x) - integral(F1/x), F1 the integral of R.
std::optional<IntegrationResult> integrate_log_factor(Context& ctx, const Expr& R, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    IntegrationResult F1 = integrate_step(ctx, R, var);
    if (!F1.ok) return std::nullopt;
    const Expr G = auto_simplify(ctx, product(ctx, {F1.antiderivative, power(ctx, x, -1)}));
    IntegrationResult F2 = integrate_step(ctx, G, var);
    if (!F2.ok) return std::nullopt;  // a failed second integral proves nothing
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {F1.antiderivative, call(ctx, "log", x)}), product(ctx, {num(ctx, -1), F2.antiderivative})}),
        "∫R·log(x) via integration by parts");
}

// The exponential families of one factor E = exp(g) of the product f.
std::optional<IntegrationResult> integrate_exp_factor(Context& ctx, const Expr& f, std::size_t index,
                                                      const std::string& var) {
    const Expr& E = f.children()[index];
    const Expr& g = E.children()[0];
    const Expr x = ctx.make_symbol(var);
    const Expr dg = differentiate(ctx, g, var);
    const Expr Q = other_factors(ctx, f, index);
    if (Q == dg) return IntegrationResult::answer(E, "∫exp(f)·f' = exp(f)");

    const std::optional<Rational> a = coefficient_of(g, var);
    if (a && !a->is_zero()) {
        // P(x)*e^(a*x) = e^(a*x) * sum (-1)^k P^(k) / a^(k+1).
        // The work grows with the square of P's degree and the coefficients like its factorial.
        if (auto P = expr_to_univariate_poly(ctx, Q, var); P && !P->is_zero() && P->total_degree() <= kMaxExpPolynomialDegree) {
            PolyQ S = *P * (Rational::one() / *a);
            PolyQ D = *P;
            Rational s = *a;
            for (std::uint32_t k = 1, n = P->total_degree(); k <= n; ++k) {
                check_wall_clock_now();
                D = D.derivative();
                if (D.is_zero()) break;
                s *= *a;
                Rational t = Rational::one() / s;
                if (k % 2 == 1) t = -t;
                S = S + D * t;
            }
            return IntegrationResult::answer(simplify_antiderivative(ctx, product(ctx, {poly_to_expr(ctx, S), E})),
                                             "∫P(x)·e^(ax) = e^(ax)·Q(x)");
        }
        // e^(a*x) / (k*x): the exponential integral.
        Rational c = Rational::one();
        bool reciprocal = false, other = false;
        for (std::size_t i = 0; i < f.children().size(); ++i) {
            if (i == index) continue;
            const Expr& h = f.children()[i];
            if (match_reciprocal_scaled_var(var, c, h)) {
                reciprocal = true;
            } else if (h.is_number()) {
                c *= h.to_rational();
            } else {
                other = true;
            }
        }
        if (reciprocal && !other) {
            Expr ei = call(ctx, "Ei", product(ctx, {num(ctx, *a), x}));
            if (!c.is_one()) ei = product(ctx, {num(ctx, c), ei});
            return IntegrationResult::special_function(std::move(ei), "∫e^(a·x)/x dx = Ei(a·x) (exponential integral)");
        }
        // R(x)*e^(a*x) = U(x)*e^(a*x) with U' + a*U = R.
        if (auto R = expr_to_rational_function(ctx, Q, var)) {
            RischPolynomialResult y = risch_exp_polynomial(*a, R->numerator, R->denominator(), var);
            if (y.ok) {
                const Expr U = rational_function_to_expr(ctx, y.solution, R->denominator());
                return IntegrationResult::answer(simplify_antiderivative(ctx, product(ctx, {U, E})),
                                                 "Risch DE: ∫R(x)·e^(ax) = U(x)·e^(ax)");
            }
        }
    }

    if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var) && is_number_equal(g.children()[1], 2)) {
        bool numbers_only = true;
        for (std::size_t i = 0; i < f.children().size(); ++i) {
            if (i != index && !f.children()[i].is_number()) numbers_only = false;
        }
        if (numbers_only)
            return IntegrationResult::non_elementary_report(f, "∫exp(x²)dx is non-elementary (Gaussian integral)");
    }

    if (f.children().size() == 2) {
        const Expr& other_factor = f.children()[1 - index];
        const bool is_sin = is_call(other_factor, "sin");
        if (is_sin || is_call(other_factor, "cos")) {
            const Expr& h = other_factor.children()[0];
            const std::optional<Rational> b = coefficient_of(h, var);
            if (a && b && !a->is_zero() && !b->is_zero()) {
                const Rational s = *a * *a + *b * *b;
                const Expr sin_h = call(ctx, "sin", h), cos_h = call(ctx, "cos", h);
                const Expr T = is_sin ? sum(ctx, {product(ctx, {num(ctx, *a), sin_h}), product(ctx, {num(ctx, -*b), cos_h})})
                                      : sum(ctx, {product(ctx, {num(ctx, *a), cos_h}), product(ctx, {num(ctx, *b), sin_h})});
                return IntegrationResult::answer(
                    simplify_antiderivative(ctx, product(ctx, {E, product(ctx, {num(ctx, Rational::one() / s), T})})),
                    is_sin ? "∫e^(ax)·sin(bx) executed" : "∫e^(ax)·cos(bx) executed");
            }
        }
    }
    return std::nullopt;
}

// 1/(p*q) with p' = 1/q: log(p).
std::optional<IntegrationResult> integrate_compound_denominator(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-1))) return std::nullopt;
    const Expr& B = f.children()[0];
    if (!has_kind(B, ExprKind::Mul) || B.children().size() != 2) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i) {
        const Expr& p = B.children()[i];
        const Expr& q = B.children()[1 - i];
        const Expr dp = differentiate(ctx, p, var);
        if (is_power_with_exponent(dp, Rational(-1)) && dp.children()[0] == q)
            return IntegrationResult::answer(call(ctx, "log", p), "∫f'/f = log|f| (compound denominator)");
    }
    return std::nullopt;
}

// rest*u^-1 with rest a constant multiple of u': that multiple times log(u). The multiple is
// rest/u' when both are free of the variable, else found by constant_ratio (exact).
std::optional<IntegrationResult> log_derivative_of(Context& ctx, const Expr& F, const std::string& var) {
    if (is_power_with_exponent(F, Rational(-1))) {
        const Expr& u = F.children()[0];
        const Expr du = differentiate(ctx, u, var);
        if (du.is_number() && !du.to_rational().is_zero())
            return IntegrationResult::answer(product(ctx, {power(ctx, du, -1), call(ctx, "log", u)}), "∫f'/f = log|f|");
        return std::nullopt;
    }
    if (!has_kind(F, ExprKind::Mul)) return std::nullopt;
    for (std::size_t i = 0; i < F.children().size(); ++i) {
        const Expr& d = F.children()[i];
        if (!is_power_with_exponent(d, Rational(-1))) continue;
        const Expr& u = d.children()[0];
        const Expr rest = other_factors(ctx, F, i);
        const Expr du = differentiate(ctx, u, var);
        if (rest == du) return IntegrationResult::answer(call(ctx, "log", u), "∫f'/f = log|f|");
        if (free_of(du, var)) {
            if (!free_of(rest, var) || is_number_equal(du, Rational())) continue;
            return IntegrationResult::answer(product(ctx, {rest, power(ctx, du, -1), call(ctx, "log", u)}),
                                             "∫f'/f = log|f|");
        }
        if (auto c = constant_ratio(ctx, rest, du, var); c && !c->is_zero())
            return IntegrationResult::answer(product(ctx, {num(ctx, *c), call(ctx, "log", u)}), "∫f'/f = log|f|");
    }
    return std::nullopt;
}

// The logarithmic derivative in the integrand as given, then in its expanded form.
std::optional<IntegrationResult> integrate_log_derivative_factor(Context& ctx, const Expr& f, const std::string& var) {
    if (auto r = log_derivative_of(ctx, f, var)) return r;
    const Expr F = expand_expression(ctx, f, 1000);
    if (F == f) return std::nullopt;
    return log_derivative_of(ctx, F, var);
}

}  // namespace

bool match_reciprocal_scaled_var(const std::string& var, Rational& c, const Expr& e) {
    if (!is_power_with_exponent(e, Rational(-1))) return false;
    const Expr& b = e.children()[0];
    if (is_var(b, var)) return true;
    if (!has_kind(b, ExprKind::Mul) || b.children().size() != 2) return false;
    Rational k = Rational::one();
    bool saw_var = false;
    for (const Expr& factor : b.children()) {
        if (factor.is_number()) {
            k *= factor.to_rational();
        } else if (is_var(factor, var)) {
            saw_var = true;
        } else {
            return false;
        }
    }
    if (!saw_var || k.is_zero()) return false;
    c /= k;
    return true;
}

bool integrate_by_parts(PartsAttempt& attempt, const Expr& u, const Expr& dv) {
    if (attempt.depth >= attempt.limit) return false;
    const std::uint64_t before = attempt.depth;
    ++attempt.depth;
    try {
        const Expr du = differentiate(attempt.ctx, u, attempt.var);
        IntegrationResult V = integrate_structural(attempt.ctx, dv, attempt.var);
        if (!V.ok) {
            attempt.depth = before;
            return false;
        }
        IntegrationResult W = integrate_structural(attempt.ctx, product(attempt.ctx, {V.antiderivative, du}), attempt.var);
        attempt.depth = before;
        if (!W.ok) return false;
        Context& ctx = attempt.ctx;
        attempt.result = IntegrationResult::answer(
            sum(ctx, {product(ctx, {u, V.antiderivative}), product(ctx, {num(ctx, -1), W.antiderivative})}),
            "integration by parts");
        return true;
    } catch (const Error&) {
        attempt.depth = before;
        return false;
    }
}

IntegrationResult integrate_structural(Context& ctx, Expr f, const std::string& var) {
    {
        IntegrationResult r = apply_integration_rules(ctx, f, var);
        if (r.ok || r.non_elementary) return r;
    }
    const Expr x = ctx.make_symbol(var);

    if (has_kind(f, ExprKind::Add)) {
        std::vector<Expr> parts;
        for (const Expr& t : f.children()) {
            IntegrationResult r = integrate_step(ctx, t, var);
            if (!r.ok) return r;
            parts.push_back(std::move(r.antiderivative));
        }
        return IntegrationResult::answer(ctx.add(std::move(parts)), "linearity");
    }

    const bool is_product = has_kind(f, ExprKind::Mul);
    if (auto r = integrate_constant_factors(ctx, f, var)) return std::move(*r);

    // log(x) alone or as a factor: R is the rest (1 for log(x) itself).
    Expr R;
    if (is_call_of_var(f, "log", var)) {
        R = ctx.make_integer(1);
    } else if (is_product) {
        for (std::size_t i = 0; i < f.children().size(); ++i) {
            if (is_call_of_var(f.children()[i], "log", var)) {
                R = other_factors(ctx, f, i);
                break;
            }
        }
    }

    if (is_call(f, "log") && !is_var(f.children()[0], var)) {
        const Expr& u = f.children()[0];
        const Expr du = differentiate(ctx, u, var);
        IntegrationResult F = integrate_step(ctx, product(ctx, {x, du, power(ctx, u, -1)}), var);
        if (F.ok)
            return IntegrationResult::answer(sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, -1), F.antiderivative})}),
                                             "∫log(f(x)) via integration by parts");
    }

    if (R) {
        if (auto r = integrate_log_factor(ctx, R, var)) return std::move(*r);
    }

    if (is_product) {
        for (std::size_t i = 0; i < f.children().size(); ++i) {
            if (!is_call(f.children()[i], "exp")) continue;
            if (auto r = integrate_exp_factor(ctx, f, i, var)) return std::move(*r);
        }
    }

    if (auto r = integrate_compound_denominator(ctx, f, var)) return std::move(*r);
    if (auto r = integrate_log_derivative_factor(ctx, f, var)) return std::move(*r);

    // A factor free of the variable is a constant factor, tried above; parts would only add work.
    if (is_product && f.children().size() == 2 && !free_of(f.children()[0], var) && !free_of(f.children()[1], var)) {
        IntegrationResult result;
        PartsAttempt attempt{thread_local_state().parts_depth, kMaxPartsDepth, ctx, var, result};
        if (integrate_by_parts(attempt, f.children()[0], f.children()[1]) ||
            integrate_by_parts(attempt, f.children()[1], f.children()[0]))
            return result;
    }

    if ((is_call(f, "sin") || is_call(f, "cos")) && is_call_of_var(f.children()[0], "log", var)) {
        const Expr& L = f.children()[0];
        const Expr xs = product(ctx, {x, call(ctx, "sin", L)});
        const Expr xc = product(ctx, {x, call(ctx, "cos", L)});
        const Expr half = num(ctx, Rational::one_half());
        if (is_call(f, "sin"))
            return IntegrationResult::answer(product(ctx, {half, sum(ctx, {xs, product(ctx, {num(ctx, -1), xc})})}),
                                             "∫sin(ln x) = x·(sin ln x - cos ln x)/2");
        return IntegrationResult::answer(product(ctx, {half, sum(ctx, {xs, xc})}), "∫cos(ln x) = x·(sin ln x + cos ln x)/2");
    }

    try {
        IntegrationResult r = integrate_rational(ctx, f, var);
        if (r.ok) return r;
    } catch (const Error&) {
    }
    return IntegrationResult::failure(std::move(f), "requires deeper Risch implementation");
}

}  // namespace orvanel
