// Known definite integrals: rational forms, powers over 1 + x^n, the Beta integral in x^2 and
// the log-power family.
//   1/(1 + x^4) over the whole line          Pi/sqrt(2)
//   x/(1 + x)^3 over [0, 1]                   1/8
//   1/(x (1 + x)^2) over [1, inf)             log2 - 1/2
//   over [0, inf), s = (a + 1)/n:
//     x^a/(1 + x^n)          (Pi/n)/sin(Pi s)                                    a < n - 1
//     x^a/(1 + x^n)^2        (1 - s) Pi/(n sin(Pi s))                            0 < s < 2, s != 1
//     x^a log(x)/(1 + x^n)   -(Pi/n)^2 cos(Pi s)/sin(Pi s)^2                     a < n - 1
//     x^a log(x)/(1 + x^n)^2 (Pi/n^2)(-sin(Pi s) - Pi (1 - s) cos(Pi s))/sin(Pi s)^2
//     x^a log(x)^2/(1 + x^n) (Pi/n)^3 csc(Pi s)(2 csc(Pi s)^2 - 1)
//     x^a log(x)^k/(1 + x^n), k odd, 2(a + 1) = n: 0
//   x^a (1 - x^2)^b over [0, 1]               Gamma((a+1)/2) Gamma(b+1)/(2 Gamma((a+1)/2 + b + 1))
// Constant factors multiply the value.
#include <optional>

#include "integrate/expr_shapes.h"
#include "integrate/known_integrals.h"
#include "integrate/known_integrals_scan.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// n of 1 + x^n (n >= 2), 0 otherwise.
std::int32_t one_plus_power_degree(const Context& ctx, const Expr& D, const std::string& var) {
    const std::optional<std::vector<Rational>> c = small_polynomial(ctx, D, var, 64);
    if (!c || c->size() < 3 || !(*c)[0].is_one() || !c->back().is_one()) return 0;
    for (std::size_t i = 1; i + 1 < c->size(); ++i)
        if (!(*c)[i].is_zero()) return 0;
    return static_cast<std::int32_t>(c->size() - 1);
}

std::optional<Expr> fixed_rational_values(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    if (q.whole_line && s.parts.size() == 1 && is_power_with_exponent(s.parts[0], Rational(-1)) &&
        one_plus_power_degree(ctx, s.parts[0].children()[0], x) == 4) {
        return value(ctx.mul({q.pi(), ctx.pow(call_of_integer(ctx, "sqrt", 2), ctx.make_integer(-1))}));
    }
    if (q.unit_interval && s.parts.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i)
            if (is_var(s.parts[i], x) && is_power_with_exponent(s.parts[1 - i], Rational(-3)) &&
                is_one_plus_var(s.parts[1 - i].children()[0], x))
                return value(ctx.make_number(Rational(1) / Rational(8)));
    }
    if (q.upper_kind == 1 && is_number_equal(q.lower, Rational::one()) && s.parts.size() == 1 &&
        is_power_with_exponent(s.parts[0], Rational(-1)) && has_kind(s.parts[0].children()[0], ExprKind::Mul)) {
        const Expr& m = s.parts[0].children()[0];
        if (m.children().size() == 2) {
            for (std::size_t i = 0; i < 2; ++i)
                if (is_var(m.children()[i], x) && is_power_with_exponent(m.children()[1 - i], Rational(2)) &&
                    is_one_plus_var(m.children()[1 - i].children()[0], x))
                    return value(ctx.add({call_of_integer(ctx, "log", 2), ctx.mul({ctx.make_integer(-1), ctx.make_number(Rational::one_half())})}));
        }
    }
    return std::nullopt;
}

std::optional<Expr> powers_over_binomial(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    if (!q.half_line) return std::nullopt;
    Rational a;
    std::int32_t n = 0, k = 0, square = 0;
    bool x_seen = false;
    for (const Expr& g : s.parts) {
        if (std::optional<Rational> p = power_of_var(g, x); p && !x_seen) {
            a = *p, x_seen = true;
        } else if (std::int32_t m = log_power(g, x)) {
            k += m;
        } else if ((is_power_with_exponent(g, Rational(-1)) || is_power_with_exponent(g, Rational(-2))) && n == 0) {
            n = one_plus_power_degree(ctx, g.children()[0], x);
            if (n == 0) return std::nullopt;
            square = is_power_with_exponent(g, Rational(-2)) ? 2 : 1;
        } else {
            return std::nullopt;
        }
        if (k > 64) return std::nullopt;
    }
    if (n < 2 || sgn(a.num()) < 0) return std::nullopt;
    const Rational rn(n);
    const Rational s_ = (a + Rational::one()) / rn;
    const Expr pi = q.pi();
    const Expr spi = ctx.mul({ctx.make_number(s_), pi});
    const Expr sine = ctx.make_function("sin", {spi});
    const Expr cosine = ctx.make_function("cos", {spi});
    const auto inv = [&](const Expr& e, std::int32_t p) { return ctx.pow(e, ctx.make_integer(-p)); };
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    const bool below = a.compare(rn - Rational::one()) < 0;
    if (square == 1) {
        if (!below) return k == 1 ? std::optional<Expr>(value(ctx.make_symbol("inf"))) : std::nullopt;
        if (k == 0) return value(ctx.mul({pi, ctx.make_number(Rational::one() / rn), inv(sine, 1)}));
        if (k % 2 == 1 && Rational(2) * (a + Rational::one()) == rn) return value(ctx.zero());
        if (k == 1)
            return value(ctx.mul({ctx.make_number(Rational(-1) / (rn * rn)), q.pi_squared(), cosine, inv(sine, 2)}));
        if (k == 2)
            return value(ctx.mul({ctx.make_number(Rational::one() / (rn * rn * rn)), ctx.pow(pi, ctx.make_integer(3)), inv(sine, 1),
                                  ctx.add({ctx.mul({ctx.make_integer(2), inv(sine, 2)}), ctx.make_integer(-1)})}));
        return std::nullopt;
    }
    // (1 + x^n)^-2 converges for 0 < s < 2.
    if (sgn(s_.num()) <= 0 || s_.compare(Rational(2)) >= 0 || s_.is_one()) return std::nullopt;
    if (k == 0) return value(ctx.mul({ctx.make_number(Rational::one() - s_), pi, ctx.make_number(Rational::one() / rn), inv(sine, 1)}));
    if (k == 1 && below) {
        const Expr T = ctx.add({ctx.mul({ctx.make_integer(-1), sine}),
                                ctx.mul({ctx.make_integer(-1), pi, ctx.make_number(Rational::one() - s_), cosine})});
        return value(ctx.mul({pi, ctx.make_number(Rational::one() / (rn * rn)), T, inv(sine, 2)}));
    }
    return std::nullopt;
}

std::optional<Expr> beta_in_x_squared(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    if (!q.unit_interval || s.parts.size() != 2) return std::nullopt;
    std::optional<Rational> a, b;
    for (const Expr& g : s.parts) {
        if (std::optional<Rational> p = power_of_var(g, x)) {
            a = p;
        } else if (is_call(g, "sqrt")) {
            if (is_var(g.children()[0], x)) a = Rational::one_half();
            else if (is_one_minus_var_squared(g.children()[0], x)) b = Rational::one_half();
            else return std::nullopt;
        } else if (has_kind(g, ExprKind::Pow) && is_one_minus_var_squared(g.children()[0], x)) {
            b = rational_constant_value(g.children()[1]);
            if (!b) return std::nullopt;
        } else if (is_power_with_exponent(g, Rational(-1)) && is_call(g.children()[0], "sqrt") &&
                   is_one_minus_var_squared(g.children()[0].children()[0], x)) {
            b = -Rational::one_half();
        } else {
            return std::nullopt;
        }
    }
    if (!a || !b || a->compare(Rational(-1)) <= 0 || b->compare(Rational(-1)) <= 0) return std::nullopt;
    const Rational p = (*a + Rational::one()) / Rational(2);
    const auto gamma = [&](const Rational& r) { return ctx.make_function("Gamma", {ctx.make_number(r)}); };
    return times_constants(ctx,
                           ctx.mul({ctx.make_number(Rational::one_half()), gamma(p), gamma(*b + Rational::one()),
                                    ctx.pow(gamma(p + *b + Rational::one()), ctx.make_integer(-1))}),
                           s.constants);
}

}  // namespace

std::optional<Expr> known_rational_binomial(KnownIntegralQuery& q) {
    const FactorSplit s = split_factors(q.integrand, q.var);
    if (std::optional<Expr> v = fixed_rational_values(q, s)) return v;
    return powers_over_binomial(q, s);
}

std::optional<Expr> known_beta_log_power(KnownIntegralQuery& q) {
    const FactorSplit s = split_factors(q.integrand, q.var);
    return beta_in_x_squared(q, s);
}

}  // namespace orvanel
