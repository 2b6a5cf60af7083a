// Known definite integrals: Gaussian moments, logarithmic, trigonometric and radical forms.
//   x^n exp(-x^2), 0 <= n <= 11        half line: (2k-1)!!/2^(k+1) sqrt(Pi) (n = 2k), m!/2 (n = 2m+1);
//                                      whole line: (2k-1)!!/2^k sqrt(Pi) (n = 2k)
//   x^(2m+1) exp(-x^2) log(x), m <= 6  half line: m!/4 (H_m - EulerGamma)
//   asin(x)/x over [0, 1]              Pi log2/2
//   log(sin), log(cos) over [0, Pi/2]  -Pi log2/2;   sin log(sin), cos log(cos): log2 - 1
//   sin/(1 + sin) over [0, Pi/2]       Pi/2 - 1;     1/(sin + cos): sqrt(2) log(1 + sqrt(2))
//   log(x) log(1-x) over [0, 1]        2 - Pi^2/6;   log(x)^2/(1+x): 3 Zeta(3)/2
//   sqrt(u)/x over [0, 1]              inf when u is a polynomial with non-negative coefficients
//                                      and u(0) > 0 (a radicand vanishing at 0 is declined)
//   sqrt(x^2 + c) over [0, 1]          sqrt(1+a^2)/2 + a^2/2 log((1 + sqrt(1+a^2))/a),  a^2 = c
//   log(x) sin(x) over [0, Pi]         log(Pi) - EulerGamma + Ci(Pi)
// Constant factors multiply the value.
#include <optional>

#include "integrate/expr_shapes.h"
#include "integrate/known_integrals.h"
#include "integrate/known_integrals_scan.h"
#include "kernel/context.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

bool is_minus_x_squared(const Expr& u, const std::string& var) {
    return is_negated(u, [&](const Expr& t) { return is_variable_squared(t, var); });
}

std::optional<Expr> gaussian_moments(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    std::optional<std::int32_t> n;
    bool gauss = false, log_x = false;
    for (const Expr& g : s.parts) {
        if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], q.var) && !n) {
            n = small_integer_value(g.children()[1]);
            if (!n || *n < 0) return std::nullopt;
        } else if (is_call(g, "exp") && is_minus_x_squared(g.children()[0], q.var) && !gauss) {
            gauss = true;
        } else if (is_call_of_var(g, "log", q.var) && !log_x) {
            log_x = true;
        } else {
            return std::nullopt;
        }
    }
    if (!gauss || !n) return std::nullopt;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    if (log_x) {
        if (!q.half_line || *n % 2 == 0 || *n > 13) return std::nullopt;
        const std::int32_t m = (*n - 1) / 2;
        const Rational f = factorial(m) / Rational(4);
        return value(ctx.add({ctx.make_number(f * harmonic(m)), ctx.mul({ctx.make_number(-f), named_constant(ctx, "EulerGamma")})}));
    }
    if (*n > 11) return std::nullopt;
    if (*n % 2 == 1) {
        if (!q.half_line) return std::nullopt;
        return value(ctx.make_number(factorial((*n - 1) / 2) / Rational(2)));
    }
    const std::int32_t k = *n / 2;
    Rational d = Rational::one();
    for (std::int32_t i = 1; i <= k; ++i) d *= Rational(2 * i - 1) / Rational(2);
    if (q.half_line) return value(ctx.mul({ctx.make_number(d / Rational(2)), q.sqrt_pi}));
    if (q.whole_line) return value(ctx.mul({ctx.make_number(d), q.sqrt_pi}));
    return std::nullopt;
}

bool on_zero_to_pi_multiple(KnownIntegralQuery& q, const Rational& k) { return q.zero_lower && is_pi_multiple(q.upper, k); }

std::optional<Expr> trigonometric_rules(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const Expr log2 = call_of_integer(ctx, "log", 2);
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    const auto is_sin_or_cos = [&](const Expr& e) { return is_call_of_var(e, "sin", x) || is_call_of_var(e, "cos", x); };
    if (on_zero_to_pi_multiple(q, Rational::one_half())) {
        if (s.parts.size() == 1) {
            const Expr& g = s.parts[0];
            if (is_call(g, "log") && is_sin_or_cos(g.children()[0]))
                return value(ctx.mul({ctx.make_number(-Rational::one_half()), q.pi(), log2}));
            if (is_power_with_exponent(g, Rational(-1)) && has_kind(g.children()[0], ExprKind::Add) &&
                g.children()[0].children().size() == 2 && is_call_of_var(g.children()[0].children()[0], "sin", x) !=
                                                              is_call_of_var(g.children()[0].children()[1], "sin", x) &&
                is_sin_or_cos(g.children()[0].children()[0]) && is_sin_or_cos(g.children()[0].children()[1])) {
                const Expr r2 = call_of_integer(ctx, "sqrt", 2);
                return value(ctx.mul({r2, ctx.make_function("log", {ctx.add({ctx.one(), r2})})}));
            }
            return std::nullopt;
        }
        if (s.parts.size() != 2) return std::nullopt;
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& a = s.parts[i];
            const Expr& b = s.parts[1 - i];
            if (is_sin_or_cos(a) && is_call(b, "log") && b.children()[0] == a) return value(ctx.add({log2, ctx.make_integer(-1)}));
            if (is_call_of_var(a, "sin", x) && is_power_with_exponent(b, Rational(-1)) &&
                is_one_plus(b.children()[0], [&](const Expr& t) { return is_call_of_var(t, "sin", x); }))
                return value(ctx.add({ctx.mul({ctx.make_number(Rational::one_half()), q.pi()}), ctx.make_integer(-1)}));
        }
        return std::nullopt;
    }
    if (on_zero_to_pi_multiple(q, Rational::one()) && s.parts.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (is_call_of_var(s.parts[i], "log", x) && is_call_of_var(s.parts[1 - i], "sin", x))
                return value(ctx.add({ctx.make_function("log", {q.pi()}),
                                      ctx.mul({ctx.make_integer(-1), named_constant(ctx, "EulerGamma")}),
                                      ctx.make_function("Ci", {q.pi()})}));
        }
    }
    return std::nullopt;
}

std::optional<Expr> unit_interval_rules(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    if (s.parts.size() == 1 && is_call(s.parts[0], "sqrt")) {
        // sqrt(x^2 + c), c free of x.
        const Expr& u = s.parts[0].children()[0];
        if (!has_kind(u, ExprKind::Add) || u.children().size() != 2) return std::nullopt;
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& c = u.children()[1 - i];
            if (!is_variable_squared(u.children()[i], x) || !free_of(c, x) || !provably_positive(ctx, c)) continue;
            const Expr a = is_power_with_exponent(c, Rational(2)) ? c.children()[0] : ctx.make_function("sqrt", {c});
            if (!provably_positive(ctx, a)) return std::nullopt;
            const Expr a2 = ctx.pow(a, ctx.make_integer(2));
            const Expr S = ctx.make_function("sqrt", {ctx.add({ctx.one(), a2})});
            const Expr W = ctx.mul({ctx.add({ctx.one(), S}), ctx.pow(a, ctx.make_integer(-1))});
            return value(auto_simplify(ctx, ctx.add({ctx.mul({ctx.make_number(Rational::one_half()), S}),
                                                     ctx.mul({ctx.make_number(Rational::one_half()), a2,
                                                              ctx.make_function("log", {W})})})));
        }
        return std::nullopt;
    }
    if (s.parts.size() != 2) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i) {
        const Expr& a = s.parts[i];
        const Expr& b = s.parts[1 - i];
        const bool over_x = is_power_with_exponent(b, Rational(-1)) && is_var(b.children()[0], x);
        if (is_call_of_var(a, "asin", x) && over_x)
            return value(ctx.mul({ctx.make_number(Rational::one_half()), q.pi(), call_of_integer(ctx, "log", 2)}));
        if (is_call_of_var(a, "log", x) && is_call(b, "log") && is_one_minus_var(b.children()[0], x))
            return value(ctx.add({ctx.make_integer(2), ctx.mul({ctx.make_number(Rational(-1) / Rational(6)), q.pi_squared()})}));
        if (log_power(a, x) == 2 && !is_call(a, "log") && is_power_with_exponent(b, Rational(-1)) && is_one_plus_var(b.children()[0], x))
            return value(ctx.mul({ctx.make_number(Rational(3) / Rational(2)), call_of_integer(ctx, "Zeta", 3)}));
        if (is_call(a, "sqrt") && over_x) {
            // Near 0 the integrand is sqrt(u(0))/x: divergent when u(0) > 0; u >= 0 on [0, 1]
            // keeps the root real.
            const std::optional<std::vector<Rational>> c = small_polynomial(ctx, a.children()[0], x, 64);
            if (!c || sgn((*c)[0].num()) <= 0) return std::nullopt;
            for (const Rational& k : *c)
                if (sgn(k.num()) < 0) return std::nullopt;
            return value(ctx.make_symbol("inf"));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Expr> known_moments_log_trig_radical(KnownIntegralQuery& q) {
    const FactorSplit s = split_factors(q.integrand, q.var);
    if ((q.half_line || q.whole_line) && s.parts.size() >= 2) {
        if (std::optional<Expr> v = gaussian_moments(q, s)) return v;
    }
    if (std::optional<Expr> v = trigonometric_rules(q, s)) return v;
    if (q.unit_interval) return unit_interval_rules(q, s);
    return std::nullopt;
}

}  // namespace orvanel
