// Known definite integrals: divergent powers, log(1 +- x), reciprocal powers of polynomials,
// the hyperbolic secant, shifted Gaussians, Wallis and lemniscate integrals.
//   x^e, e >= 0, over [c, inf)                 inf
//   log(1 + x), log(1 - x) over [0, 1]         2 log2 - 1, -1
//   over [0, inf): 1/(1 + x^2)^n, n <= 12      (2n-2)!/(2^(2n-1) ((n-1)!)^2) Pi
//                  1/(x^4 + c)                 Pi/(2 sqrt(2) c^(3/4))
//                  1/(x^4 + 2x^2 + 1)          Pi/4;   x/(x^4 + 2x^2 + 2): Pi/8
//                  1/(a x^2 + b x + c)         (2/sqrt(D)) (Pi/2 - atan(b/sqrt(D))),  D = 4ac - b^2 > 0
//                  log(x)/(1 + x)^n            -H_(n-2)/(n-1), integer n >= 2
//                  x sech(x)^2                 log2;   x sech(x): 2 Catalan
//                  x sin(x) exp(-c x), c > 0   2c/(1 + c^2)^2
//   over (-inf, inf): sech(x)  Pi;  1/(x^2 + 2x + 5)  Pi/2;  x sech(x)^2, x sech(x)  0
//                  exp(-a x^2 + b x + k) times cos(w x) or sin(w x)
//                      sqrt(Pi/a) exp((b^2 - w^2)/(4a) + k) times cos(w b/(2a)) or sin(w b/(2a))
//   over [0, Pi/2]: sin(x)^n, cos(x)^n, n > -1  sqrt(Pi)/2 Gamma((n+1)/2)/Gamma(n/2 + 1)
//                  sin(x)^3 cos(x)^3           1/12
//   over [0, 1]:   sqrt(x/(1 - x))  Pi/2;  x/sqrt(1 - x^4)  Pi/4;  1/sqrt(1 - x^4)  Gamma(1/4)^2/(4 sqrt(2 Pi))
//   x^2/(x^2 + a^2)^2 over [0, inf)            Pi/(4a), a > 0
//   atan(x)/x over [0, inf), acos(x)/x over [0, 1]   inf
// Constant factors multiply the value.
#include <optional>

#include "integrate/expr_shapes.h"
#include "integrate/known_integrals.h"
#include "integrate/known_integrals_scan.h"
#include "kernel/context.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

Expr half(Context& ctx) { return ctx.make_number(Rational::one_half()); }

// Matches x^xp / base^n, where either the power of x or its absence is held in xp (zero when there
// is none). It first sorts the non-constant factors into those two slots, then reads base as a
// list of rational coefficients and compares it with the tabulated shapes. Constant factors wait
// in s.constants and are multiplied back by the value lambda, so a new case should return through
// that lambda too.
std::optional<Expr> reciprocal_polynomials(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    Expr base;
    Rational n, xp;
    // A factor that fits neither slot makes the rule decline, as does a second reciprocal once
    // base is set, because its contribution would otherwise be dropped. For x/(x^4 + 2x^2 + 2) the
    // loop leaves xp = 1, n = 1 and base = x^4 + 2x^2 + 2.
    for (const Expr& g : s.parts) {
        if (std::optional<Rational> p = power_of_var(g, x); p && xp.is_zero()) {
            xp = *p;
        } else if (has_kind(g, ExprKind::Pow) && g.children()[1].is_number() && sgn(g.children()[1].to_rational().num()) < 0 && !base) {
            // The sign is flipped here, so n is strictly positive from this point on; the
            // factorials below rely on that.
            base = g.children()[0], n = -g.children()[1].to_rational();
        } else {
            return std::nullopt;
        }
    }
    if (!base) return std::nullopt;
    // The coefficients come lowest degree first, so (*c)[0] is the constant term. A list of fewer
    // than two entries has no x in it and is not a case for this table.
    const std::optional<std::vector<Rational>> c = small_polynomial(ctx, base, x, 6);
    if (!c || c->size() < 2) return std::nullopt;
    // Compares the whole coefficient list, length included, so {5, 2, 1} means exactly 5 + 2x +
    // x^2. A scaled multiple such as 10 + 4x + 2x^2 does not match.
    const auto is = [&](std::initializer_list<std::int32_t> want) {
        if (want.size() != c->size()) return false;
        std::size_t i = 0;
        for (std::int32_t w : want)
            if ((*c)[i++] != Rational(w)) return false;
        return true;
    };
    // Completing the square gives (x + 1)^2 + 4, whose reciprocal integrates to Pi/2 over the
    // whole line. It has to be tested before the half-line check that follows, which ends the
    // function for other ranges.
    if (q.whole_line && xp.is_zero() && n == Rational::one() && is({5, 2, 1}))
        return value(ctx.mul({half(ctx), q.pi()}));
    if (!q.half_line) return std::nullopt;
    // n is an integer from 1 to 12 here, so ni - 1 is at least 0 and the largest factorial
    // argument is 22. For n = 2 the quotient is 2!/(1! * 1!) = 2, three halvings make it 1/4, and
    // the result is Pi/4.
    if (xp.is_zero() && is({1, 0, 1}) && n.is_integer() && n.compare(Rational(12)) <= 0) {
        const std::int32_t ni = static_cast<std::int32_t>(n.num().get_si());
        Rational C = factorial(2 * ni - 2) / (factorial(ni - 1) * factorial(ni - 1));
        for (std::int32_t i = 0; i < 2 * ni - 1; ++i) C /= Rational(2);
        return value(ctx.mul({ctx.make_number(C), q.pi()}));
    }
    // Matches x^4 + c with leading coefficient 1 and positive c, excluding c = 1. Positive c keeps
    // the denominator away from zero. With c = 4, c^(3/4) is 2 sqrt(2), so the value is Pi/(2
    // sqrt(2) * 2 sqrt(2)) = Pi/8.
    if (xp.is_zero() && n == Rational::one() && c->size() == 5 && (*c)[4].is_one() && (*c)[1].is_zero() && (*c)[2].is_zero() &&
        (*c)[3].is_zero() && sgn((*c)[0].num()) > 0 && !(*c)[0].is_one())
        return value(ctx.mul({q.pi(), ctx.pow(ctx.mul({ctx.make_integer(2), call_of_integer(ctx, "sqrt", 2),
                                                       ctx.pow(ctx.make_number((*c)[0]), ctx.make_number(Rational(3) / Rational(4)))}),
                                              ctx.make_integer(-1))}));
    // The denominator is (x^2 + 1)^2 written out, so the value agrees with the n = 2 case of the
    // reciprocal powers above.
    if (xp.is_zero() && n == Rational::one() && is({1, 0, 2, 0, 1})) return value(ctx.mul({ctx.make_number(Rational(1) / Rational(4)), q.pi()}));
    // Substituting t = x^2 turns this into half the integral of 1/((t + 1)^2 + 1), which is 1/2 *
    // (Pi/2 - Pi/4) = Pi/8.
    if (xp == Rational::one() && n == Rational::one() && is({2, 0, 2, 0, 1})) return value(ctx.mul({ctx.make_number(Rational(1) / Rational(8)), q.pi()}));
    if (xp.is_zero() && n == Rational::one() && c->size() == 3) {
        const Rational &a = (*c)[2], &b = (*c)[1], &cc = (*c)[0];
        const Rational D = Rational(4) * a * cc - b * b;
        // D > 0 means the quadratic has no real root, so the integrand has no pole on the range; D
        // <= 0 or a <= 0 declines. For x^2 + x + 1, D = 3 and atan(1/sqrt(3)) = Pi/6, giving
        // 2/sqrt(3) * (Pi/2 - Pi/6) = 2 Pi/(3 sqrt(3)).
        if (sgn(a.num()) <= 0 || sgn(D.num()) <= 0) return std::nullopt;
        const Expr sinv = ctx.pow(ctx.make_function("sqrt", {ctx.make_number(D)}), ctx.make_integer(-1));
        const Expr S = ctx.add({ctx.mul({half(ctx), q.pi()}),
                                ctx.mul({ctx.make_integer(-1), ctx.make_function("atan", {ctx.mul({ctx.make_number(b), sinv})})})});
        return value(auto_simplify(ctx, ctx.mul({ctx.mul({ctx.make_integer(2), sinv}), S})));
    }
    if (xp == Rational(2) && n == Rational(2) && has_kind(base, ExprKind::Add) && base.children().size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& t = base.children()[1 - i];
            if (is_variable_squared(base.children()[i], x) && is_power_with_exponent(t, Rational(2)) && free_of(t, x) &&
                provably_positive(ctx, t.children()[0]))
                return value(ctx.mul({ctx.make_number(Rational(1) / Rational(4)), q.pi(), ctx.pow(t.children()[0], ctx.make_integer(-1))}));
        }
    }
    return std::nullopt;
}

// exp(E) (times at most one cos(w x) or sin(w x)) over the whole line, E = -a x^2 + b x + k
// with a, b, k free of x and a provably positive.
std::optional<Expr> shifted_gaussian(KnownIntegralQuery& q, const FactorSplit& s) {
    // Works in three steps: gather the terms of the exponent, sort them into a, b and k, then
    // apply the completed-square formula. A cosine or sine is treated as the real or imaginary
    // part of exp(i w x), which amounts to replacing b by b + i w; that is where b^2 - w^2 and the
    // phase w b/(2a) come from.
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    std::vector<Expr> terms;
    Expr trig;
    for (const Expr& g : s.parts) {
        if (is_call(g, "exp")) {
            const Expr& u = g.children()[0];
            // Terms of several exp factors go into one list, since exp(u) * exp(v) = exp(u + v).
            // The rest of the function therefore sees a single exponent however the product was
            // written.
            if (has_kind(u, ExprKind::Add)) terms.insert(terms.end(), u.children().begin(), u.children().end());
            else terms.push_back(u);
        } else if ((is_call(g, "cos") || is_call(g, "sin")) && !trig) {
            trig = g;
        } else {
            return std::nullopt;
        }
    }
    if (terms.empty()) return std::nullopt;
    Expr a, b = ctx.zero(), k = ctx.zero();
    for (const Expr& t : terms) {
        if (free_of(t, x)) {
            k = ctx.add({k, t});
            continue;
        }
        Expr c = ctx.one();
        int degree = -1;
        // Reads one factor of a term: x^2 or x sets the degree once, and a factor free of x joins
        // the coefficient. The degree < 0 guard makes a second x factor fail, so a term like x *
        // x^2 declines instead of being taken for a lower degree.
        const auto read = [&](const Expr& f) {
            if (is_variable_squared(f, x) && degree < 0) degree = 2;
            else if (is_var(f, x) && degree < 0) degree = 1;
            else if (free_of(f, x)) c = ctx.mul({c, f});
            else return false;
            return true;
        };
        if (has_kind(t, ExprKind::Mul)) {
            for (const Expr& f : t.children())
                if (!read(f)) return std::nullopt;
        } else if (!read(t)) {
            return std::nullopt;
        }
        // The coefficient of x^2 is negated because a is defined by -a x^2. Linear terms add up in
        // b, but a second quadratic term declines because a is already set.
        if (degree == 2 && !a) a = ctx.mul({ctx.make_integer(-1), c});
        else if (degree == 1) b = ctx.add({b, c});
        else return std::nullopt;
    }
    // Convergence over the whole line needs a > 0, so a symbolic a that cannot be proved positive
    // ends the match.
    if (!a || !provably_positive(ctx, a)) return std::nullopt;
    Rational w;
    // Without a trigonometric factor w stays zero and the exponent reduces to b^2/(4a) + k. The
    // argument must be a plain numeric multiple of x; otherwise the rule declines.
    if (trig) {
        const std::optional<Rational> m = numeric_multiple_of_var(trig.children()[0], x);
        if (!m) return std::nullopt;
        w = *m;
    }
    const Expr four_a_inv = ctx.pow(ctx.mul({ctx.make_integer(4), a}), ctx.make_integer(-1));
    // For exp(-x^2 + 2x), a = 1 and b = 2 give exponent 4/4 = 1 and the value sqrt(Pi) * exp(1).
    // For exp(-x^2) * cos(2x), b = 0 and w = 2 give exponent -1 and phase 0.
    const Expr exponent = ctx.add({ctx.mul({ctx.add({ctx.pow(b, ctx.make_integer(2)), ctx.make_number(-w * w)}), four_a_inv}), k});
    Expr v = ctx.mul({q.sqrt_pi, ctx.pow(ctx.make_function("sqrt", {a}), ctx.make_integer(-1)), ctx.make_function("exp", {exponent})});
    if (trig) {
        const Expr phase = ctx.mul({ctx.make_number(w), b, ctx.pow(ctx.mul({ctx.make_integer(2), a}), ctx.make_integer(-1))});
        v = ctx.mul({v, ctx.make_function(trig.name(), {phase})});
    }
    return times_constants(ctx, auto_simplify(ctx, v), s.constants);
}

// Tries a series of separate patterns, each guarded by its interval and by the number of
// non-constant factors. Where a pattern has two factors, the loops over i try both orders, so the
// match does not depend on how the product is sorted.
std::optional<Expr> hyperbolic_and_trig(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    // Accepts sech(x)^k in its different spellings: a bare sech(x) when k is 1, a power of
    // sech(x), or cosh(x) raised to -k.
    const auto is_sech_power = [&](const Expr& g, const Rational& k) {
        return (k == Rational::one() && is_call_of_var(g, "sech", x)) ||
               (is_power_with_exponent(g, k) && is_call_of_var(g.children()[0], "sech", x)) ||
               (is_power_with_exponent(g, -k) && is_call_of_var(g.children()[0], "cosh", x));
    };
    if (s.parts.size() == 1 && q.whole_line && is_sech_power(s.parts[0], Rational::one())) return value(q.pi());
    if (s.parts.size() == 2 && (q.half_line || q.whole_line)) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (!is_var(s.parts[i], x)) continue;
            const Expr& h = s.parts[1 - i];
            // Over the whole line the integrand is odd and decays exponentially, so the value is
            // zero. On the half line, x tanh(x) - log(cosh(x)) is an antiderivative of x sech(x)^2
            // and tends to log(2).
            if (is_sech_power(h, Rational(2)))
                return value(q.half_line ? call_of_integer(ctx, "log", 2) : ctx.zero());
            if (is_sech_power(h, Rational::one()))
                return value(q.half_line ? ctx.mul({ctx.make_integer(2), named_constant(ctx, "Catalan")}) : ctx.zero());
        }
    }
    // atan(x)/x grows like log(x) at infinity; acos(x)/x like log(1/x) at 0.
    if (s.parts.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            const bool over_x = is_variable_power(s.parts[1 - i], x, Rational(-1));
            if (over_x && ((q.half_line && is_call_of_var(s.parts[i], "atan", x)) ||
                           (q.unit_interval && is_call_of_var(s.parts[i], "acos", x))))
                return value(ctx.make_symbol("inf"));
        }
    }
    if (q.half_line && s.parts.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& l = s.parts[i];
            const Expr& d = s.parts[1 - i];
            if (!is_call_of_var(l, "log", x) || !has_kind(d, ExprKind::Pow) || !is_one_plus_var(d.children()[0], x)) continue;
            const std::optional<std::int32_t> e = small_integer_value(d.children()[1]);
            // An exponent of -1 would diverge at infinity, so n starts at 2; the lower bound of
            // -64 limits the length of the harmonic sum. For n = 2 the sum H_0 is empty and the
            // value is 0; for n = 3 it is -1/2.
            if (!e || *e > -2 || *e < -64) return std::nullopt;
            const std::int32_t n = -*e;
            return value(ctx.make_number(-harmonic(n - 2) / Rational(n - 1)));
        }
    }
    if (q.half_line && s.parts.size() == 3) {
        bool xf = false, sine = false;
        std::optional<Rational> c;
        // There is no rejecting branch because three factors must fill three different slots: if
        // one factor is foreign or repeated, a slot stays empty and the test below fails.
        for (const Expr& g : s.parts) {
            if (is_var(g, x)) xf = true;
            else if (is_call_of_var(g, "sin", x)) sine = true;
            else if (is_call(g, "exp")) c = numeric_multiple_of_var(g.children()[0], x);
        }
        // The multiple of x in the exponent must be negative for the integral to converge. For x
        // sin(x) exp(-x), cc = 1 and d = 2, so the value is 2/4 = 1/2.
        if (xf && sine && c && sgn(c->num()) < 0) {
            const Rational cc = -*c;
            const Rational d = Rational::one() + cc * cc;
            return value(ctx.make_number(Rational(2) * cc / (d * d)));
        }
    }
    // Sine and cosine share one formula, since x -> Pi/2 - x swaps them on this interval. The
    // exponent has to be a symbol for this branch; a numeric exponent does not enter it.
    if (q.zero_lower && is_pi_multiple(q.upper, Rational::one_half())) {
        if (s.parts.size() == 1 && has_kind(s.parts[0], ExprKind::Pow) && s.parts[0].children()[1].is_symbol() &&
            (is_call_of_var(s.parts[0].children()[0], "sin", x) || is_call_of_var(s.parts[0].children()[0], "cos", x))) {
            const Expr& n = s.parts[0].children()[1];
            // Convergent for n > -1 only.
            if (!provably_positive(ctx, ctx.add({n, ctx.one()}))) return std::nullopt;
            return value(auto_simplify(
                ctx, ctx.mul({q.sqrt_pi, ctx.make_function("Gamma", {ctx.mul({half(ctx), ctx.add({n, ctx.one()})})}), half(ctx),
                              ctx.pow(ctx.make_function("Gamma", {ctx.add({ctx.mul({half(ctx), n}), ctx.one()})}), ctx.make_integer(-1))})));
        }
        if (s.parts.size() == 2) {
            std::int32_t p = 0, r = 0;
            for (const Expr& g : s.parts) {
                if (is_power_with_exponent(g, Rational(3)) && is_call_of_var(g.children()[0], "sin", x)) p = 3;
                if (is_power_with_exponent(g, Rational(3)) && is_call_of_var(g.children()[0], "cos", x)) r = 3;
            }
            // With t = sin(x)^2 the integral becomes half that of t (1 - t) over [0, 1], that is
            // 1/2 * 1/6 = 1/12.
            if (p == 3 && r == 3) return value(ctx.make_number(Rational(1) / Rational(12)));
        }
    }
    return std::nullopt;
}

// Recognises 1/sqrt(1 - x^4), alone or multiplied by x. The flags root and xf record what has been
// seen, and a repeated or unknown factor declines, so reaching the end of the loop means the
// product is fully accounted for.
std::optional<Expr> unit_interval_radicals(KnownIntegralQuery& q, const FactorSplit& s) {
    Context& ctx = q.ctx;
    const std::string& x = q.var;
    const auto value = [&](Expr v) { return times_constants(ctx, std::move(v), s.constants); };
    const auto one_minus_x4 = [&](const Expr& v) {
        return is_one_plus(v, [&](const Expr& t) { return is_negated(t, [&](const Expr& u) { return is_variable_power(u, x, Rational(4)); }); });
    };
    bool root = false, xf = false;
    for (const Expr& g : s.parts) {
        // The reciprocal root can arrive as sqrt(...)^(-1) or as (...)^(-1/2); this branch and the
        // next set the same flag for the two forms.
        if (is_power_with_exponent(g, Rational(-1)) && is_call(g.children()[0], "sqrt") && one_minus_x4(g.children()[0].children()[0]) && !root)
            root = true;
        else if (is_power_with_exponent(g, -Rational::one_half()) && one_minus_x4(g.children()[0]) && !root)
            root = true;
        else if (is_var(g, x) && !xf)
            xf = true;
        else
            return std::nullopt;
    }
    // The extra x allows t = x^2, which gives half the integral of 1/sqrt(1 - t^2), or Pi/4. This
    // test must precede the one for root alone, which would also be true here.
    if (root && xf) return value(ctx.mul({ctx.make_number(Rational(1) / Rational(4)), q.pi()}));
    if (root)
        return value(auto_simplify(ctx, ctx.mul({ctx.pow(ctx.make_function("Gamma", {ctx.make_number(Rational(1) / Rational(4))}), ctx.make_integer(2)),
                                                 ctx.pow(ctx.mul({ctx.make_integer(4), ctx.make_function("sqrt", {ctx.mul({ctx.make_integer(2), q.pi()})})}),
                                                         ctx.make_integer(-1))})));
    return std::nullopt;
}

}  // namespace

// Returns inf for a non-negative power of x on a range with upper_kind 1 and lower_kind 0.
// Negative exponents are declined because convergence at infinity then depends on their size. The
// integrand is matched whole, without splitting off constant factors.
std::optional<Expr> known_log_euler_divergent(KnownIntegralQuery& q) {
    const Expr& f = q.integrand;
    if (q.upper_kind != 1 || q.lower_kind != 0) return std::nullopt;
    // A sqrt call is given its exponent 1/2 directly, so that it passes through the same sign and
    // lower-limit checks as a power.
    const std::optional<Rational> e = is_call_of_var(f, "sqrt", q.var) ? std::optional<Rational>(Rational::one_half()) : power_of_var(f, q.var);
    if (!e || sgn(e->num()) < 0) return std::nullopt;
    // A fractional power is real only for x >= 0.
    if (!e->is_integer() && !(q.lower.is_number() && sgn(q.lower.to_rational().num()) >= 0)) return std::nullopt;
    return q.ctx.make_symbol("inf");
}

// On the unit interval a log call is settled here, by a value or by declining, and does not go on
// to the rational table. Other integrands are split into constant and x-dependent factors first.
std::optional<Expr> known_log_rational_sech(KnownIntegralQuery& q) {
    Context& ctx = q.ctx;
    const Expr& f = q.integrand;
    if (q.unit_interval && is_call(f, "log")) {
        // x log(x) - x taken from 1 to 2 gives 2 log(2) - 1; for 1 - x the same antiderivative
        // from 0 to 1 gives -1.
        if (is_one_plus_var(f.children()[0], q.var))
            return ctx.add({ctx.mul({ctx.make_number(Rational(2)), call_of_integer(ctx, "log", 2)}), ctx.make_integer(-1)});
        if (is_one_minus_var(f.children()[0], q.var)) return ctx.make_integer(-1);
        return std::nullopt;
    }
    const FactorSplit s = split_factors(f, q.var);
    return reciprocal_polynomials(q, s);
}

// Splits the integrand once and offers the same split to the matchers in turn. A matcher that
// declines returns nullopt, which passes control to the next one, so the Gaussian rule can reject
// a whole-line sech(x) without ending the search.
std::optional<Expr> known_hyperbolic_exp_trig_algebraic(KnownIntegralQuery& q) {
    const FactorSplit s = split_factors(q.integrand, q.var);
    if (q.whole_line) {
        if (std::optional<Expr> v = shifted_gaussian(q, s)) return v;
    }
    if (std::optional<Expr> v = hyperbolic_and_trig(q, s)) return v;
    if (q.unit_interval) {
        // The conditional yields a temporary whose lifetime the const reference extends. When
        // there is not exactly one factor, f is an empty Expr, so the test of f must stay ahead of
        // the calls that look inside it.
        const Expr& f = s.parts.size() == 1 ? s.parts[0] : Expr();
        // sqrt(x/(1 - x)).
        if (f && ((is_call(f, "sqrt") && has_kind(f.children()[0], ExprKind::Mul)) ||
                  (is_power_with_exponent(f, Rational::one_half()) && has_kind(f.children()[0], ExprKind::Mul)))) {
            // Both spellings of the root keep the radicand as their first child. It must be a
            // product of exactly x and (1 - x)^(-1), in either order; another radicand falls
            // through to unit_interval_radicals.
            const Expr& v = f.children()[0];
            if (v.children().size() == 2) {
                for (std::size_t i = 0; i < 2; ++i)
                    if (is_var(v.children()[i], q.var) && is_power_with_exponent(v.children()[1 - i], Rational(-1)) &&
                        is_one_minus_var(v.children()[1 - i].children()[0], q.var))
                        return times_constants(q.ctx, q.ctx.mul({half(q.ctx), q.pi()}), s.constants);
            }
        }
        return unit_interval_radicals(q, s);
    }
    return std::nullopt;
}

}  // namespace orvanel
