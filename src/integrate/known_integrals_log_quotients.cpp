// Known definite integrals: logarithmic constants, trigonometric quotients, Bose and Fermi
// integrals, logarithms over 1 + x^2 and Euler-gamma moments.
//   over [0, 1]:   log(x) sqrt(1-x^2)  -Pi (1 + 2 log2)/8     log(x)/sqrt(1-x^2)  -Pi log2/2
//                  x log(x)/sqrt(1-x^2)  log2 - 1             log(1-x)/x  -Pi^2/6
//                  log(x)^2 log(1+x)/x  7 Pi^4/360            log(x) log(1+x)/x  -3 Zeta(3)/4
//                  log(1+x) log(1-x)/x  -5 Zeta(3)/8          log(1-x)^2/x  2 Zeta(3)
//                  log(x)^2 log(1-x)/x  -Pi^4/45
//                  log(x)^m/(1-x)  (-1)^m m! Zeta(m+1)        log(x)/(1+x)^2  -log2
//                  log(x)^m/(1+x)  (-1)^m m! (1 - 2^-m) Zeta(m+1)
//                  log(x)/(1+x^2)  -Catalan                  log(x)^2/(1+x^2)  Pi^3/16
//                  log(x)^2/(1-x)^2  Pi^2/3
//   over [0, inf): log(1+x)/(x (1+x))  Pi^2/6                 (1 - cos x)/x^2  Pi/2
//                  sin(x)^n/x^n  Pi S_n/((n-1)! 2^n)          x^(s-1)/(exp(a x) -+ 1)  Gamma(s) Zeta(s) a^-s,
//                                                             times 1 - 2^(1-s) for +
//                  log(1+x^2)/(1+x^2)  Pi log2               log(x)^m/(1+x^2)  0 (m odd), E_k (Pi/2)^(2k+1)
//                  x exp(-x^2) log(x)  -EulerGamma/4          x^n exp(-x) log(x)  n! (H_n - EulerGamma)
//   log(1 + cos x) over [0, Pi]   -Pi log2
// The powers m of the logarithms and n of the sine quotient are capped (kMaxLogPower,
// kMaxSinePower): past them the table is silent and the driver goes on.
#include <optional>

#include "integrate/expr_shapes.h"
#include "integrate/known_integrals.h"
#include "integrate/known_integrals_scan.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

constexpr std::int32_t kMaxLogPower = 40;
constexpr std::int32_t kMaxSinePower = 60;

Expr zeta(Context& ctx, std::int32_t n) { return call_of_integer(ctx, "Zeta", n); }
Expr pi_power(KnownIntegralQuery& q, std::int32_t n) { return q.ctx.pow(q.pi(), q.ctx.make_integer(n)); }

bool is_one_minus_var_root(const Expr& e, const std::string& x) { return is_call(e, "sqrt") && is_one_minus_var_squared(e.children()[0], x); }

std::optional<Expr> unit_interval(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    const Expr log2 = call_of_integer(ctx, "log", 2);
    const auto num = [&](std::int32_t a, std::int32_t b) { return ctx.make_number(Rational(a) / Rational(b)); };
    // One pass over the factors: powers of log(x), logs of 1 +- x, x^-1, x, roots of 1 - x^2
    // and denominators.
    std::int32_t k = 0, m_minus = 0;
    bool over_x = false, x_factor = false, log_plus = false, root = false, inverse_root = false;
    Expr denominator;
    for (const Expr& g : s.parts) {
        if (std::int32_t p = log_power(g, x)) {
            k += p;
        } else if (is_call(g, "log") && is_one_plus_var(g.children()[0], x) && !log_plus) {
            log_plus = true;
        } else if (is_call(g, "log") && is_one_minus_var(g.children()[0], x)) {
            m_minus += 1;
        } else if (is_power_with_exponent(g, Rational(2)) && is_call(g.children()[0], "log") &&
                   is_one_minus_var(g.children()[0].children()[0], x)) {
            m_minus += 2;
        } else if (is_power_with_exponent(g, Rational(-1)) && is_var(g.children()[0], x) && !over_x) {
            over_x = true;
        } else if (is_var(g, x) && !x_factor) {
            x_factor = true;
        } else if (is_one_minus_var_root(g, x) && !root) {
            root = true;
        } else if (is_power_with_exponent(g, Rational(-1)) && is_one_minus_var_root(g.children()[0], x) && !inverse_root) {
            inverse_root = true;
        } else if (has_kind(g, ExprKind::Pow) && g.children()[1].is_number() && has_kind(g.children()[0], ExprKind::Add) && !denominator) {
            denominator = g;
        } else {
            return std::nullopt;
        }
        if (k > kMaxLogPower) return std::nullopt;
    }
    const bool plain = !x_factor && !root && !inverse_root;
    if (denominator) {
        if (!plain || over_x || log_plus || m_minus || k < 1) return std::nullopt;
        const Expr& D = denominator.children()[0];
        const Rational e = denominator.children()[1].to_rational();
        const Rational mf = factorial(k);
        const Rational sign = k % 2 == 0 ? Rational::one() : Rational(-1);
        if (e == Rational(-1) && is_one_minus_var(D, x)) return value(ctx.mul({ctx.make_number(sign * mf), zeta(ctx, k + 1)}));
        if (e == Rational(-2) && is_one_plus_var(D, x) && k == 1) return value(ctx.mul({ctx.make_integer(-1), log2}));
        if (e == Rational(-1) && is_one_plus_var(D, x) && k <= kMaxLogPower) {
            Rational half_power = Rational::one();
            for (std::int32_t i = 0; i < k; ++i) half_power *= Rational::one_half();
            return value(ctx.mul({ctx.make_number(sign * mf * (Rational::one() - half_power)), zeta(ctx, k + 1)}));
        }
        if (e == Rational(-1) && is_one_plus_var_squared(D, x)) {
            if (k == 1) return value(ctx.mul({ctx.make_integer(-1), named_constant(ctx, "Catalan")}));
            if (k == 2) return value(ctx.mul({num(1, 16), pi_power(q, 3)}));
        }
        if (e == Rational(-2) && is_one_minus_var(D, x) && k == 2) return value(ctx.mul({num(1, 3), q.pi_squared()}));
        return std::nullopt;
    }
    if (root || inverse_root) {
        if (root && inverse_root) return std::nullopt;
        if (k == 1 && !x_factor && root && !over_x && !log_plus && !m_minus)
            return value(ctx.mul({num(-1, 8), q.pi(), ctx.add({ctx.mul({ctx.make_integer(2), log2}), ctx.one()})}));
        if (k == 1 && !x_factor && inverse_root && !over_x && !log_plus && !m_minus)
            return value(ctx.mul({num(-1, 2), q.pi(), log2}));
        if (k == 1 && x_factor && inverse_root && !over_x && !log_plus && !m_minus)
            return value(ctx.add({log2, ctx.make_integer(-1)}));
        if (k == 2 && x_factor && root && !over_x && !log_plus && !m_minus)
            return value(ctx.add({ctx.mul({num(1, 3), ctx.pow(log2, ctx.make_integer(2))}), ctx.mul({num(-8, 9), log2}), num(26, 27),
                                  ctx.mul({num(-1, 36), q.pi_squared()})}));
        return std::nullopt;
    }
    if (!over_x || x_factor) return std::nullopt;
    if (!log_plus && m_minus == 1 && k == 0) return value(ctx.mul({num(-1, 6), q.pi_squared()}));
    if (log_plus && m_minus == 0 && k == 2) return value(ctx.mul({num(7, 360), pi_power(q, 4)}));
    if (log_plus && m_minus == 0 && k == 1) return value(ctx.mul({num(-3, 4), zeta(ctx, 3)}));
    if (log_plus && m_minus == 1 && k == 0) return value(ctx.mul({num(-5, 8), zeta(ctx, 3)}));
    if (!log_plus && m_minus == 2 && k == 0) return value(ctx.mul({ctx.make_integer(2), zeta(ctx, 3)}));
    if (!log_plus && m_minus == 1 && k == 2) return value(ctx.mul({num(-1, 45), pi_power(q, 4)}));
    return std::nullopt;
}

// sin(x)^n/x^n over [0, inf): Pi times sum over k < n/2 of (-1)^k C(n,k) (n-2k)^(n-1), over (n-1)! 2^n.
Rational sine_quotient_ratio(std::int32_t n) {
    Rational S;
    Rational binom = Rational::one();
    for (std::int32_t k = 0; 2 * k < n; ++k) {
        Rational p = Rational::one();
        for (std::int32_t i = 1; i < n; ++i) p *= Rational(n - 2 * k);
        S += k % 2 == 0 ? binom * p : -(binom * p);
        binom = binom * Rational(n - k) / Rational(k + 1);
    }
    Rational D = factorial(n - 1);
    for (std::int32_t i = 0; i < n; ++i) D *= Rational(2);
    return S / D;
}

// Euler (secant) numbers E_0, E_2, E_4, E_6: 1, 1, 5, 61.
Rational euler_number(std::int32_t k) {
    static const std::int32_t table[] = {1, 1, 5, 61};
    return Rational(table[k]);
}

std::optional<Expr> half_line(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    const Expr log2 = call_of_integer(ctx, "log", 2);
    std::optional<Rational> xp;
    std::int32_t k = 0;
    Expr exp_arg, denominator, log_other, sine, inverse_product, one_minus_cos;
    Rational sine_power;
    for (const Expr& g : s.parts) {
        if (std::optional<Rational> p = power_of_var(g, x); p && !xp) {
            xp = p;
        } else if (std::int32_t m = log_power(g, x)) {
            k += m;
        } else if (is_call(g, "exp") && !exp_arg) {
            exp_arg = g.children()[0];
        } else if (is_call(g, "log") && !log_other) {
            log_other = g.children()[0];
        } else if (is_power_with_exponent(g, Rational(-1)) && has_kind(g.children()[0], ExprKind::Add) && !denominator) {
            denominator = g.children()[0];
        } else if (is_power_with_exponent(g, Rational(-1)) && has_kind(g.children()[0], ExprKind::Mul) && !inverse_product) {
            inverse_product = g.children()[0];
        } else if (has_kind(g, ExprKind::Pow) && is_call_of_var(g.children()[0], "sin", x) && g.children()[1].is_number() && !sine) {
            sine = g, sine_power = g.children()[1].to_rational();
        } else if (!one_minus_cos && is_one_plus(g, [&](const Expr& t) {
                       return is_negated(t, [&](const Expr& u) { return is_call_of_var(u, "cos", x); });
                   })) {
            one_minus_cos = g;
        } else {
            return std::nullopt;
        }
        if (k > kMaxLogPower) return std::nullopt;
    }
    const std::size_t parts = s.parts.size();
    // (1 - cos x)/x^2.
    if (parts == 2 && one_minus_cos && xp == Rational(-2))
        return value(ctx.mul({ctx.make_number(Rational::one_half()), q.pi()}));
    // (sin x/x)^n.
    if (parts == 2 && sine && xp && sine_power.is_integer() && *xp == -sine_power) {
        const std::optional<std::int32_t> n = small_integer_value(sine.children()[1]);
        if (!n || *n < 2 || *n > kMaxSinePower) return std::nullopt;
        return value(ctx.mul({q.pi(), ctx.make_number(sine_quotient_ratio(*n))}));
    }
    // log(1+x)/(x (1+x)), as one reciprocal product or two reciprocals.
    if (log_other && is_one_plus_var(log_other, x) && k == 0 && !exp_arg) {
        bool over_x = xp == Rational(-1), over_one_plus = denominator && is_one_plus_var(denominator, x);
        if (inverse_product && inverse_product.children().size() == 2 && !xp && !denominator) {
            for (std::size_t i = 0; i < 2; ++i)
                if (is_var(inverse_product.children()[i], x) && is_one_plus_var(inverse_product.children()[1 - i], x))
                    over_x = over_one_plus = true;
        }
        if (over_x && over_one_plus && parts <= 3)
            return value(ctx.mul({ctx.make_number(Rational(1) / Rational(6)), q.pi_squared()}));
        return std::nullopt;
    }
    if (inverse_product || sine || one_minus_cos) return std::nullopt;
    // log(1+x^2)/(1+x^2), log(x)^m/(1+x^2).
    if (denominator && is_one_plus_var_squared(denominator, x) && !xp && !exp_arg) {
        if (log_other && is_one_plus_var_squared(log_other, x) && k == 0) return value(ctx.mul({q.pi(), log2}));
        if (log_other || k < 1 || k > 6) return std::nullopt;
        if (k % 2 == 1) return value(ctx.zero());
        return value(ctx.mul({ctx.make_number(euler_number(k / 2)),
                              ctx.pow(ctx.mul({ctx.make_number(Rational::one_half()), q.pi()}), ctx.make_integer(k + 1))}));
    }
    // Bose and Fermi: x^(s-1)/(exp(a x) -+ 1).
    if (denominator && xp && !exp_arg && !log_other && k == 0 && denominator.children().size() == 2) {
        Expr e;
        int kind = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& t = denominator.children()[i];
            const Expr& c = denominator.children()[1 - i];
            if (is_call(t, "exp") && is_number_equal(c, Rational(-1))) e = t, kind = -1;
            if (is_call(t, "exp") && is_number_equal(c, Rational::one())) e = t, kind = 1;
        }
        if (!e) return std::nullopt;
        std::optional<Rational> a = numeric_multiple_of_var(e.children()[0], x);
        const Rational sr = *xp + Rational::one();
        if (!a || sgn(a->num()) <= 0 || !sr.is_integer() || sr.compare(Rational(2)) < 0 || sr.compare(Rational(64)) > 0)
            return std::nullopt;
        const std::int32_t sv = static_cast<std::int32_t>(sr.num().get_si());
        Expr v = ctx.mul({call_of_integer(ctx, "Gamma", sv), zeta(ctx, sv)});
        if (kind > 0)
            v = ctx.mul({ctx.add({ctx.one(), ctx.mul({ctx.make_integer(-1), ctx.pow(ctx.make_integer(2), ctx.make_number(Rational::one() - sr))})}), v});
        if (!a->is_one()) v = ctx.mul({v, ctx.pow(ctx.make_number(*a), ctx.make_number(-sr))});
        return value(v);
    }
    // Euler-gamma moments: x exp(-x^2) log(x), x^n exp(-x) log(x).
    if (exp_arg && k == 1 && !denominator && !log_other) {
        const std::optional<Rational> a = numeric_multiple_of_var(exp_arg, x);
        const Rational n = xp.value_or(Rational());
        if (a && *a == Rational(-1) && n.is_integer() && sgn(n.num()) >= 0 && n.compare(Rational(6)) <= 0) {
            const std::int32_t ni = static_cast<std::int32_t>(n.num().get_si());
            const Rational F = factorial(ni);
            return value(ctx.add({ctx.make_number(F * harmonic(ni)), ctx.mul({ctx.make_number(-F), named_constant(ctx, "EulerGamma")})}));
        }
        if (is_negated(exp_arg, [&](const Expr& t) { return is_variable_squared(t, x); }) && xp == Rational::one())
            return value(ctx.mul({ctx.make_number(Rational(-1) / Rational(4)), named_constant(ctx, "EulerGamma")}));
    }
    return std::nullopt;
}

}  // namespace

std::optional<Expr> known_log_constants(KnownIntegralQuery& q) {
    const FactorSplit s = split_factors(q.integrand, q.var);
    if (q.unit_interval) return unit_interval(q, s);
    return std::nullopt;
}

std::optional<Expr> known_quotients_bose_fermi(KnownIntegralQuery& q) {
    Context& ctx = q.ctx;
    // log(1 + cos x) over [0, Pi].
    const Expr& f = q.integrand;
    if (q.zero_lower && is_pi_multiple(q.upper, Rational::one()) && is_call(f, "log") &&
        is_one_plus(f.children()[0], [&](const Expr& t) { return is_call_of_var(t, "cos", q.var); }))
        return ctx.mul({ctx.make_integer(-1), q.pi(), call_of_integer(ctx, "log", 2)});
    if (!q.half_line) return std::nullopt;
    const FactorSplit s = split_factors(f, q.var);
    return half_line(q, s);
}

}  // namespace orvanel
