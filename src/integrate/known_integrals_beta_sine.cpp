// Known definite integrals: Beta, Gamma and sine integrals.
//   x^a (1-x)^b over [0, 1]                 Gamma(a+1) Gamma(b+1)/Gamma(a+b+2),   a, b > -1
//   exp(-c x^n) over [0, inf), n > 1        Gamma(1 + 1/n) c^(-1/n),              c > 0
//   x^(p-1)/(1 + x) over [0, inf)           Pi/sin(Pi p),                          0 < p < 1
//   sin(c x)/x over [0, inf)                Pi/2 times the sign of c
//   sin^2/x^2, sin^3/x over [0, inf)        Pi/2, Pi/4
//   sin(x^2), cos(x^2) over [0, inf)        sqrt(Pi/2)/2
//   sin(x) log(x)/x over [0, inf)           -Pi EulerGamma/2
// Constant factors multiply the value.
#include <optional>

#include "integrate/expr_shapes.h"
#include "integrate/known_integrals.h"
#include "integrate/known_integrals_scan.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

Expr gamma(Context& ctx, Expr e) { return ctx.make_function("Gamma", {std::move(e)}); }

std::optional<Expr> beta_integral(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    if (!q.unit_interval || s.parts.size() != 2) return std::nullopt;
    Expr a, b;
    for (const Expr& g : s.parts) {
        if (!has_kind(g, ExprKind::Pow) || !free_of(g.children()[1], q.var)) return std::nullopt;
        if (is_var(g.children()[0], q.var)) a = g.children()[1];
        else if (is_one_minus_var(g.children()[0], q.var)) b = g.children()[1];
        else return std::nullopt;
    }
    if (!a || !b) return std::nullopt;
    const Expr a1 = ctx.add({a, ctx.one()}), b1 = ctx.add({b, ctx.one()});
    // Both exponents above -1, or the integral diverges.
    if (!provably_positive(ctx, a1) || !provably_positive(ctx, b1)) return std::nullopt;
    return times_constants(
        ctx, ctx.mul({gamma(ctx, a1), gamma(ctx, b1), ctx.pow(gamma(ctx, ctx.add({a1, b1})), ctx.make_integer(-1))}),
        s.constants);
}

std::optional<Expr> stretched_exponential(KnownIntegralQuery& q) {
    Context& ctx = q.ctx;
    const Expr& f = q.integrand;
    if (!q.half_line || !is_call(f, "exp") || !has_kind(f.children()[0], ExprKind::Mul)) return std::nullopt;
    Rational n;
    Expr c = ctx.one();
    bool negative = false;
    for (const Expr& g : f.children()[0].children()) {
        if (g.is_number()) {
            const Rational k = g.to_rational();
            negative = negative || sgn(k.num()) < 0;
            c = ctx.mul({c, ctx.make_number(sgn(k.num()) < 0 ? -k : k)});
        } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], q.var) && g.children()[1].is_number()) {
            n = g.children()[1].to_rational();
        } else if (free_of(g, q.var)) {
            c = ctx.mul({c, g});
        } else {
            return std::nullopt;
        }
    }
    if (!negative || Rational::one().compare(n) >= 0 || !provably_positive(ctx, c)) return std::nullopt;
    return ctx.mul({gamma(ctx, ctx.make_number(Rational::one() + Rational::one() / n)),
                    ctx.pow(c, ctx.make_number(-Rational::one() / n))});
}

std::optional<Expr> power_over_one_plus_x(KnownIntegralQuery& q) {
    if (!q.half_line) return std::nullopt;
    std::vector<Expr> entries;
    const Expr& f = q.integrand;
    if (has_kind(f, ExprKind::Mul)) {
        entries.assign(f.children().begin(), f.children().end());
    } else if (is_power_with_exponent(f, Rational(-1)) && has_kind(f.children()[0], ExprKind::Mul)) {
        for (const Expr& g : f.children()[0].children()) entries.push_back(q.ctx.pow(g, q.ctx.make_integer(-1)));
    } else {
        return std::nullopt;
    }
    if (entries.size() != 2) return std::nullopt;
    std::optional<Rational> p;
    bool denominator = false;
    for (const Expr& g : entries) {
        if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], q.var)) {
            const std::optional<Rational> e = rational_constant_value(g.children()[1]);
            if (!e) return std::nullopt;
            p = *e + Rational::one();
        } else if (is_power_with_exponent(g, Rational(-1))) {
            const Expr& b = g.children()[0];
            if (is_power_with_exponent(b, Rational::one_half()) && is_var(b.children()[0], q.var)) p = Rational::one_half();
            else if (is_call_of_var(b, "sqrt", q.var)) p = Rational::one_half();
            else if (is_one_plus_var(b, q.var)) denominator = true;
            else return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!p || !denominator || sgn(p->num()) <= 0 || p->compare(Rational::one()) >= 0) return std::nullopt;
    return q.ctx.mul({q.pi(), q.ctx.pow(q.ctx.make_function("sin", {q.ctx.mul({q.pi(), q.ctx.make_number(*p)})}),
                                         q.ctx.make_integer(-1))});
}

std::optional<Expr> sine_family(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    if (!q.half_line) return std::nullopt;
    const Expr& f = q.integrand;
    if ((is_call(f, "sin") || is_call(f, "cos")) && is_variable_squared(f.children()[0], q.var))
        return ctx.mul({ctx.make_number(Rational::one_half()),
                        ctx.make_function("sqrt", {ctx.mul({ctx.make_number(Rational::one_half()), q.pi()})})});
    // sin(c x)/x, powers sin(x)^k over x^m, sin(x) log(x)/x.
    Expr sine;
    Rational k, m;
    bool log_x = false;
    for (const Expr& g : s.parts) {
        if (is_call(g, "sin") && !sine) {
            sine = g, k = Rational::one();
        } else if (has_kind(g, ExprKind::Pow) && is_call_of_var(g.children()[0], "sin", q.var) && g.children()[1].is_number() && !sine) {
            sine = g.children()[0], k = g.children()[1].to_rational();
        } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], q.var) && g.children()[1].is_number() && m.is_zero()) {
            m = g.children()[1].to_rational();
        } else if (is_call_of_var(g, "log", q.var) && !log_x) {
            log_x = true;
        } else {
            return std::nullopt;
        }
    }
    if (!sine) return std::nullopt;
    const auto half_pi = [&](const Rational& c) { return times_constants(ctx, ctx.mul({ctx.make_number(c), q.pi()}), s.constants); };
    if (log_x) {
        if (k != Rational::one() || m != Rational(-1) || !is_var(sine.children()[0], q.var)) return std::nullopt;
        return times_constants(ctx, ctx.mul({ctx.make_number(-Rational::one_half()), q.pi(), named_constant(ctx, "EulerGamma")}),
                               s.constants);
    }
    if (k == Rational::one() && m == Rational(-1)) {
        const Expr& u = sine.children()[0];
        if (is_var(u, q.var)) return half_pi(Rational::one_half());
        if (!is_scaled_variable(u, q.var)) return std::nullopt;
        // The sign of the multiple c decides the sign of the value.
        Expr c = ctx.one();
        for (const Expr& h : u.children())
            if (!is_var(h, q.var)) c = ctx.mul({c, h});
        if (provably_positive(ctx, c)) return half_pi(Rational::one_half());
        if (provably_positive(ctx, ctx.mul({ctx.make_integer(-1), c}))) return half_pi(-Rational::one_half());
        return std::nullopt;
    }
    if (!is_var(sine.children()[0], q.var)) return std::nullopt;
    if (k == Rational(2) && m == Rational(-2)) return half_pi(Rational::one_half());
    if (k == Rational(3) && m == Rational(-1)) return half_pi(Rational(1) / Rational(4));
    return std::nullopt;
}

}  // namespace

std::optional<Expr> known_beta_gamma_sine(KnownIntegralQuery& q) {
    const FactorSplit s = split_factors(q.integrand, q.var);
    if (std::optional<Expr> v = beta_integral(q, s)) return v;
    if (std::optional<Expr> v = stretched_exponential(q)) return v;
    if (std::optional<Expr> v = power_over_one_plus_x(q)) return v;
    return sine_family(q, s);
}

}  // namespace orvanel
