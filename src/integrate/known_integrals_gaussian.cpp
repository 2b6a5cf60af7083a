// The first family of known definite integrals: Gaussians and the Gamma integral.
//   exp(-a*x^2) over [0, inf)        1/2 * sqrt(Pi) / sqrt(a)
//   exp(-a*x^2) over (-inf, inf)     sqrt(Pi) / sqrt(a)
//   exp(-a*x^2) over [0, b]          1/2 * sqrt(Pi) / sqrt(a) * Erf(sqrt(a) * b)      (a, b numbers)
//   exp(a*x^2) over [0, b]           1/2 * sqrt(Pi) / sqrt(a) * Erfi(sqrt(a) * b)     (a, b numbers)
//   c * x^n * exp(-a*x) over [0, inf)   c * Gamma(n + 1) / a^(n + 1)
// The closed forms need a > 0 and n > -1: parameters that are not provably so make the rule
// decline.
#include <optional>

#include "integrate/expr_shapes.h"
#include "integrate/known_integrals.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// a of exp(-a*x^2): the argument is a product of a negative number, x^2 and factors free of x.
std::optional<Expr> negative_gaussian_rate(Context& ctx, const Expr& u, const std::string& var) {
    if (!has_kind(u, ExprKind::Mul)) return std::nullopt;
    Expr a = ctx.one();
    bool negative = false, square = false;
    for (const Expr& f : u.children()) {
        if (f.is_number()) {
            const Rational c = f.to_rational();
            negative = negative || sgn(c.num()) < 0;
            a = ctx.mul({a, ctx.make_number(sgn(c.num()) < 0 ? -c : c)});
        } else if (is_variable_squared(f, var)) {
            square = true;
        } else if (!free_of(f, var)) {
            return std::nullopt;
        } else {
            a = ctx.mul({a, f});
        }
    }
    if (!negative || !square) return std::nullopt;
    if (a.is_number() && sgn(a.to_rational().num()) <= 0) return std::nullopt;
    return a;
}

// a of exp(a*x^2) with a positive number a.
std::optional<Expr> positive_gaussian_rate(Context& ctx, const Expr& u, const std::string& var) {
    if (!has_kind(u, ExprKind::Mul)) return std::nullopt;
    Expr a = ctx.one();
    bool positive = false, square = false;
    for (const Expr& f : u.children()) {
        if (f.is_number()) {
            positive = positive || sgn(f.to_rational().num()) > 0;
            a = ctx.mul({a, f});
        } else if (is_variable_squared(f, var)) {
            square = true;
        } else if (!free_of(f, var)) {
            return std::nullopt;
        } else {
            a = ctx.mul({a, f});
        }
    }
    if (!positive || !square || !a.is_number() || sgn(a.to_rational().num()) <= 0) return std::nullopt;
    return a;
}

struct GammaShape {
    Expr n;  ///< exponent of x
    Expr a;  ///< rate
    Expr c;  ///< constant factor
};

// c * x^n * exp(-a*x): exactly one exponential and one power of x; every other factor free of x.
std::optional<GammaShape> gamma_shape(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    GammaShape s{Expr(), ctx.one(), ctx.one()};
    bool exponential = false;
    for (const Expr& g : f.children()) {
        if (is_call(g, "exp")) {
            if (exponential) return std::nullopt;  // a second rate would be lost
            exponential = true;
            const Expr& u = g.children()[0];
            if (!has_kind(u, ExprKind::Mul)) return std::nullopt;
            Expr k = ctx.one();
            bool minus = false, x = false;
            for (const Expr& h : u.children()) {
                if (is_number_equal(h, Rational(-1))) {
                    minus = true;
                } else if (is_var(h, var)) {
                    x = true;
                } else if (!free_of(h, var)) {
                    return std::nullopt;
                } else {
                    k = ctx.mul({k, h});
                }
            }
            if (!minus || !x) return std::nullopt;
            s.a = ctx.mul({s.a, k});
        } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var) && free_of(g.children()[1], var)) {
            if (s.n) return std::nullopt;  // a second power of x would be lost
            s.n = g.children()[1];
        } else if (!free_of(g, var)) {
            return std::nullopt;
        } else {
            s.c = ctx.mul({s.c, g});
        }
    }
    if (!exponential || !s.n) return std::nullopt;
    return s;
}

Expr half_sqrt_pi_over_root(KnownIntegralQuery& q, const Expr& s, bool half) {
    Context& ctx = q.ctx;
    Expr inv = ctx.pow(s, ctx.make_integer(-1));
    if (!half) return ctx.mul({q.sqrt_pi, inv});
    return ctx.mul({ctx.make_number(Rational::one_half()), q.sqrt_pi, inv});
}

}  // namespace

std::optional<Expr> known_gaussian_gamma(KnownIntegralQuery& q) {
    Context& ctx = q.ctx;
    const Expr& f = q.integrand;
    if (is_call(f, "exp")) {
        const Expr& u = f.children()[0];
        if (std::optional<Expr> a = negative_gaussian_rate(ctx, u, q.var)) {
            const Expr s = ctx.make_function("sqrt", {*a});
            const bool positive = provably_positive(ctx, *a);
            if (positive && q.half_line) return half_sqrt_pi_over_root(q, s, true);
            if (positive && q.whole_line) return half_sqrt_pi_over_root(q, s, false);
            if (q.zero_lower && a->is_number() && q.upper.is_number() && sgn(q.upper.to_rational().num()) > 0) {
                const Expr b = ctx.make_number(q.upper.to_rational());
                return ctx.mul({half_sqrt_pi_over_root(q, s, true), ctx.make_function("Erf", {ctx.mul({s, b})})});
            }
        }
        if (std::optional<Expr> a = positive_gaussian_rate(ctx, u, q.var)) {
            if (q.zero_lower && q.upper.is_number() && sgn(q.upper.to_rational().num()) > 0) {
                const Expr s = ctx.make_function("sqrt", {*a});
                const Expr b = ctx.make_number(q.upper.to_rational());
                return ctx.mul({half_sqrt_pi_over_root(q, s, true), ctx.make_function("Erfi", {ctx.mul({s, b})})});
            }
        }
    }
    if (!q.half_line) return std::nullopt;
    const std::optional<GammaShape> g = gamma_shape(ctx, f, q.var);
    if (!g) return std::nullopt;
    const Expr m = ctx.add({g->n, ctx.make_integer(1)});
    if (!provably_positive(ctx, m) || !provably_positive(ctx, g->a)) return std::nullopt;
    Expr value = ctx.make_function("Gamma", {m});
    if (!is_number_equal(g->a, Rational::one()))
        value = ctx.mul({value, ctx.pow(ctx.pow(g->a, m), ctx.make_integer(-1))});
    if (!is_number_equal(g->c, Rational::one())) value = ctx.mul({g->c, value});
    return value;
}

}  // namespace orvanel
