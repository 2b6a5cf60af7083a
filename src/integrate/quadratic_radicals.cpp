// Square roots of quadratics and their reciprocals, the binomial reduction (a + b x^2)^p, and
// the radicals with factors x, x^2 and 1/x.
#include <optional>
#include <utility>

#include "integrate/algebraic_methods.h"
#include "integrate/engine_methods.h"
#include "integrate/expr_shapes.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Integrates expressions built on the square root of a quadratic, alone or multiplied by x, x^2 or
// 1/x, and reduces higher fractional powers of a + b x^2. Each rule matches the shape of the
// integrand, reads the coefficients of the radicand and either writes a closed form or lowers the
// problem to a simpler radical. In the second case it calls integrate_algebraic for the remaining
// integral and declines if that fails. The signs of the coefficients choose between logarithm,
// arcsine and arctangent forms. An empty result means that the rule does not apply.
bool is_var_squared(const Expr& e, const std::string& var) {
    return is_power_with_exponent(e, Rational(2)) && is_var(e.children()[0], var);
}

// The radicand R and exponent e (1/2 or -1/2) of R^(+-1/2), sqrt(R) or 1/sqrt(R), R a sum.
std::optional<std::pair<Expr, Rational>> match_sqrt_power_of_sum(const Expr& e) {
    const Rational half = Rational::one_half();
    if (has_kind(e, ExprKind::Pow) && has_kind(e.children()[0], ExprKind::Add) &&
        (is_number_equal(e.children()[1], half) || is_number_equal(e.children()[1], -half)))
        return std::make_pair(e.children()[0], e.children()[1].to_rational());
    if (is_call(e, "sqrt") && has_kind(e.children()[0], ExprKind::Add)) return std::make_pair(e.children()[0], half);
    if (is_power_with_exponent(e, Rational(-1)) && is_call(e.children()[0], "sqrt") &&
        has_kind(e.children()[0].children()[0], ExprKind::Add))
        return std::make_pair(e.children()[0].children()[0], -half);
    return std::nullopt;
}

// R of R^(-1/2) or 1/sqrt(R), R a sum.
std::optional<Expr> match_inverse_sqrt_of_sum(const Expr& e) {
    auto m = match_sqrt_power_of_sum(e);
    // The shared matcher accepts both signs of the exponent, so the positive root has to be
    // filtered out here.
    if (!m || m->second != -Rational::one_half()) return std::nullopt;
    return m->first;
}

// a and c of a x^2 + c (a != 0, no x term), read from a recognised radicand.
struct EvenQuadratic {
    Rational a, c;
};

std::optional<EvenQuadratic> read_even_quadratic(const Expr& R, const std::string& var) {
    const RadicandCoefficients k = read_radicand_coefficients(R, var);
    // A linear term rules the radicand out, because the x and x^2 rules rely on the derivative
    // being exactly 2a x. A missing constant is read as 0.
    if (!k.recognised || !k.a || k.a->is_zero() || k.b) return std::nullopt;
    return EvenQuadratic{*k.a, k.c.value_or(Rational())};
}

// The factor x (or x^2, when `squared`) and the radical of a product of exactly two factors.
std::optional<std::pair<Expr, Rational>> x_power_and_radical(const Expr& rest, const std::string& var, bool squared) {
    if (!has_kind(rest, ExprKind::Mul) || rest.children().size() != 2) return std::nullopt;
    bool x_factor = false;
    std::optional<std::pair<Expr, Rational>> radical;
    for (const Expr& f : rest.children()) {
        // The squared flag decides which power of x counts, so x times a root and x^2 times a root
        // never match the same call.
        if (squared ? is_var_squared(f, var) : is_var(f, var)) {
            x_factor = true;
        } else if (auto m = match_sqrt_power_of_sum(f)) {
            radical = m;
        }
    }
    // Both parts must have been seen. Two radicals, or two powers of x, leave one of them unset
    // and the product is declined.
    if (!x_factor || !radical) return std::nullopt;
    return radical;
}

// The numerator counts halves: 3 gives R^(3/2) and -1 gives R^(-1/2).
Expr half_power(Context& ctx, const Expr& R, std::int32_t numerator) {
    return power(ctx, R, num(ctx, Rational(numerator) / Rational(2)));
}

}  // namespace

// Walks the terms of a sum, so callers check first that R is one. Coefficients that do not occur
// stay unset, which lets callers tell a missing term from a given one. Each match assigns its
// coefficient and does not add to it, so like terms must already be combined. For 3x^2 - 2x + 5
// the result is a = 3, b = -2, c = 5.
RadicandCoefficients read_radicand_coefficients(const Expr& R, const std::string& var) {
    RadicandCoefficients k;
    for (const Expr& t : R.children()) {
        if (t.is_number()) {
            k.c = t.to_rational();
        } else if (is_var(t, var)) {
            k.b = Rational::one();
        } else if (is_var_squared(t, var)) {
            k.a = Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 &&
                   (t.children()[0].is_number() || t.children()[1].is_number())) {
            // The number may stand on either side of the product; the other factor then decides
            // which coefficient it belongs to.
            const bool first = t.children()[0].is_number();
            const Rational v = (first ? t.children()[0] : t.children()[1]).to_rational();
            const Expr& other = first ? t.children()[1] : t.children()[0];
            if (is_var(other, var)) {
                k.b = v;
            } else if (is_var_squared(other, var)) {
                k.a = v;
            } else {
                // One foreign term, such as x^3 or a second symbol, spoils the whole reading. The
                // other coefficients may still be set, so callers must test recognised before
                // using them.
                k.recognised = false;
            }
        } else {
            k.recognised = false;
        }
    }
    return k;
}

std::optional<IntegrationResult> integrate_sqrt_quadratic(Context& ctx, const Expr& rest, const std::string& var) {
    Expr R;
    if (is_call(rest, "sqrt")) {
        R = rest.children()[0];
    } else if (is_power_with_exponent(rest, Rational::one_half())) {
        R = rest.children()[0];
    }
    if (!has_kind(R, ExprKind::Add)) return std::nullopt;
    const RadicandCoefficients k = read_radicand_coefficients(R, var);
    // Without an x^2 term the radicand is linear, and the formulas below divide by A.
    if (!k.recognised || !k.a || k.a->is_zero()) return std::nullopt;
    const Rational A = *k.a, B = k.b.value_or(Rational()), C = k.c.value_or(Rational());
    const Expr x = ctx.make_symbol(var);
    const Expr L = sum(ctx, {product(ctx, {num(ctx, Rational(2) * A), x}), num(ctx, B)});
    // V is the algebraic part (2Ax + B) sqrt(R)/(4A). It reuses rest, so the root keeps the
    // spelling it had in the integrand.
    const Expr V = product(ctx, {num(ctx, Rational::one() / (Rational(4) * A)), L, rest});
    const Rational W = Rational(4) * A * C - B * B;
    // sqrt(R) = (2Ax + B) sqrt(R)/(4A) + (W/(8A)) * integral of 1/sqrt(R)
    const auto reduced = [&](const char* text) -> std::optional<IntegrationResult> {
        // The remaining integral of R^(-1/2) goes back through the algebraic driver, and if it
        // fails the rule declines instead of returning V alone.
        IntegrationResult I = integrate_algebraic(ctx, half_power(ctx, R, -1), var);
        if (!I.ok) return std::nullopt;
        return IntegrationResult::answer(sum(ctx, {V, product(ctx, {num(ctx, W / (Rational(8) * A)), I.antiderivative})}), text);
    };
    // For sqrt(x^2 + 1), A = 1 and W = 4, so the result is x sqrt(R)/2 plus 1/2 times the integral
    // of 1/sqrt(R).
    if (sgn(A.num()) > 0) return reduced("∫√(ax²+bx+c) dx (a>0, arcsinh form)");
    if (sgn(W.num()) >= 0) return std::nullopt;  // the radicand is nowhere positive
    // With a linear term the arcsine would need a shifted argument, which the reciprocal-root rule
    // works out by completing the square.
    if (!B.is_zero()) return reduced("∫√(ax²+bx+c) dx (a<0, via 1/√)");
    // (1/2) x sqrt(R) + (C/(2 sqrt(-A))) asin(x/sqrt(C/(-A)))
    const Rational minus_a = -A;
    // At this point A < 0, B = 0 and W = 4AC < 0, so C is positive and the quotient under the root
    // is too. The earlier exits must stay ahead of this line for that to hold.
    const Expr E = product(ctx, {sqrt_of_number(ctx, minus_a / C), x});
    // For sqrt(4 - x^2), -A = 1 and C = 4, which gives x sqrt(R)/2 + 2 asin(x/2).
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), x, rest}),
                  product(ctx, {num(ctx, C / (Rational(2) * minus_a)), sqrt_of_number(ctx, minus_a), call(ctx, "asin", E)})}),
        "∫√(ax²+bx+c) dx (a<0, b=0, arcsin form)");
}

std::optional<IntegrationResult> integrate_inverse_sqrt_quadratic(Context& ctx, const Expr& rest,
                                                                  const std::string& var) {
    const std::optional<Expr> R = match_inverse_sqrt_of_sum(rest);
    if (!R) return std::nullopt;
    const RadicandCoefficients k = read_radicand_coefficients(*R, var);
    // A zero or missing x^2 coefficient has to stop here, since both branches below divide by A or
    // by its negative.
    if (!k.recognised || !k.a || k.a->is_zero()) return std::nullopt;
    const Rational A = *k.a, B = k.b.value_or(Rational()), C = k.c.value_or(Rational());
    const Expr x = ctx.make_symbol(var);
    if (sgn(A.num()) > 0) {
        // log|2Ax + B + 2 sqrt(A) sqrt(R)| / sqrt(A)
        const Expr L = sum(ctx, {product(ctx, {num(ctx, Rational(2) * A), x}), num(ctx, B)});
        // S is the derivative 2Ax + B of the radicand plus 2 sqrt(A) sqrt(R). S can be negative,
        // for instance at far negative x when R has real roots, which is why the logarithm takes
        // its absolute value.
        const Expr S = sum(ctx, {L, product(ctx, {num(ctx, 2), sqrt_of_number(ctx, A), call(ctx, "sqrt", *R)})});
        return IntegrationResult::answer(
            product(ctx, {sqrt_of_number(ctx, Rational::one() / A), call(ctx, "log", call(ctx, "abs", S))}),
            "algebraic: 1/sqrt(ax²+bx+c)");
    }
    // R = -A (q - (x - h)^2): asin((x - h)/sqrt(q)) / sqrt(-A)
    const Rational D = B * B - Rational(4) * A * C;
    // With A < 0, a discriminant of zero or less means that the radicand is positive nowhere, so
    // there is no real interval to integrate on.
    if (sgn(D.num()) <= 0) return std::nullopt;
    const Rational minus_a = -A;
    // h is the midpoint between the two roots of R and q is the square of half their distance. For
    // 3 + 2x - x^2, D = 16, h = 1 and q = 4, so the answer is asin((x - 1)/2).
    const Rational h = B / (Rational(2) * minus_a);
    const Rational q = D / (Rational(4) * minus_a * minus_a);
    const Expr E = product(ctx, {sqrt_of_number(ctx, Rational::one() / q), sum(ctx, {x, num(ctx, -h)})});
    return IntegrationResult::answer(product(ctx, {sqrt_of_number(ctx, Rational::one() / minus_a), call(ctx, "asin", E)}),
                                     "algebraic: 1/sqrt(ax²+bx+c) arcsin (complete square)");
}

std::optional<IntegrationResult> integrate_binomial_reduction(Context& ctx, const Expr& rest, const std::string& var) {
    if (!has_kind(rest, ExprKind::Pow) || !rest.children()[1].is_number() || !has_kind(rest.children()[0], ExprKind::Add))
        return std::nullopt;
    const Rational p = rest.children()[1].to_rational();
    const Rational half = Rational::one_half();
    // Exponents 1/2 and -1/2 belong to the root rules, and integer powers need no radical method.
    // Negative exponents are refused because lowering p would lead further away from a known
    // integral.
    if (p == half || p == -half || p.is_integer() || sgn(p.num()) < 0) return std::nullopt;
    const Expr& S = rest.children()[0];
    const RadicandCoefficients k = read_radicand_coefficients(S, var);
    // The reduction holds for a + b x^2 only, so a linear term is refused and both other
    // coefficients must be present.
    if (!k.recognised || k.b || !k.c || !k.a) return std::nullopt;
    const Rational alpha = *k.c;
    // x S^p/(2p + 1) + (2p alpha/(2p + 1)) * integral of S^(p-1)
    IntegrationResult I = integrate_algebraic(ctx, power(ctx, S, num(ctx, p - Rational::one())), var);
    // Each round lowers the exponent by 1: 5/2 goes to 3/2 and then to 1/2, where the square root
    // rule can take over.
    if (!I.ok) return std::nullopt;
    // Since p is positive here, d is greater than 1 and the divisions by it are valid.
    const Rational d = Rational(2) * p + Rational::one();
    const Expr V = product(ctx, {num(ctx, Rational::one() / d), ctx.make_symbol(var), rest});
    // For (1 + x^2)^(3/2), d = 4 and alpha = 1, so the answer is x S^(3/2)/4 plus 3/4 times the
    // integral of S^(1/2).
    return IntegrationResult::answer(sum(ctx, {V, product(ctx, {num(ctx, Rational(2) * p * alpha / d), I.antiderivative})}),
                                     "∫(a+bx²)^p via reduction");
}

std::optional<IntegrationResult> integrate_x_times_radical(Context& ctx, const Expr& rest, const std::string& var) {
    const auto radical = x_power_and_radical(rest, var, false);
    if (!radical) return std::nullopt;
    const auto [R, e] = *radical;
    const auto q = read_even_quadratic(R, var);
    if (!q) return std::nullopt;
    // The factor x is R'/(2a), so the power rule applies directly and no further integration is
    // needed. The constant c does not appear in the coefficient.
    if (e == -Rational::one_half())
        return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one() / q->a), half_power(ctx, R, 1)}),
                                         "∫x/√(ax²+c) dx = (1/a)·√(ax²+c)");
    // The matcher yields exponents 1/2 and -1/2 only, so this is the case of 1/2. For x sqrt(2x^2
    // + 1) the coefficient is 1/(3*2) = 1/6.
    return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one() / (Rational(3) * q->a)), half_power(ctx, R, 3)}),
                                     "∫x·√(ax²+c) dx = (1/(3a))·(ax²+c)^(3/2)");
}

std::optional<IntegrationResult> integrate_x_squared_times_radical(Context& ctx, const Expr& rest,
                                                                   const std::string& var) {
    const auto radical = x_power_and_radical(rest, var, true);
    if (!radical) return std::nullopt;
    const auto [R, e] = *radical;
    const auto q = read_even_quadratic(R, var);
    if (!q) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // One flag drives the remaining integral, the divisor k, the power of R and the label; these
    // must agree, or the two formulas get mixed.
    const bool reciprocal = e == -Rational::one_half();
    // x^2/sqrt(R) = x sqrt(R)/(2a) - (c/(2a)) / sqrt(R); x^2 sqrt(R) = x R^(3/2)/(4a) - (c/(4a)) sqrt(R)
    IntegrationResult I = integrate_algebraic(ctx, half_power(ctx, R, reciprocal ? -1 : 1), var);
    // The remaining integral has the same radical without x^2; if it cannot be done, the rule
    // declines.
    if (!I.ok) return std::nullopt;
    const Rational k = reciprocal ? Rational(2) * q->a : Rational(4) * q->a;
    // For x^2/sqrt(x^2 + 1), k = 2 and c = 1, so the answer is x sqrt(R)/2 minus 1/2 times the
    // integral of 1/sqrt(R).
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {num(ctx, Rational::one() / k), x, half_power(ctx, R, reciprocal ? 1 : 3)}),
                  product(ctx, {num(ctx, -q->c / k), I.antiderivative})}),
        reciprocal ? "∫x²/√(ax²+c) dx" : "∫x²·√(ax²+c) dx");
}

std::optional<IntegrationResult> integrate_reciprocal_x_radical(Context& ctx, const Expr& rest, const std::string& var) {
    std::optional<Expr> R;
    bool x_factor = false;
    // This branch reads a single reciprocal (x sqrt(R))^(-1) whose base has exactly two factors,
    // in either order.
    if (is_power_with_exponent(rest, Rational(-1)) && has_kind(rest.children()[0], ExprKind::Mul) &&
        rest.children()[0].children().size() == 2) {
        for (const Expr& f : rest.children()[0].children()) {
            if (is_var(f, var)) {
                x_factor = true;
            } else if (is_call(f, "sqrt") && has_kind(f.children()[0], ExprKind::Add)) {
                R = f.children()[0];
            }
        }
    } else if (has_kind(rest, ExprKind::Mul) && rest.children().size() == 2) {
        for (const Expr& f : rest.children()) {
            if (is_power_with_exponent(f, Rational(-1)) && is_var(f.children()[0], var)) {
                x_factor = true;
            } else if (auto r = match_inverse_sqrt_of_sum(f)) {
                R = r;
            }
        }
    }
    if (!x_factor || !R) return std::nullopt;
    const auto q = read_even_quadratic(*R, var);
    // Both forms below divide by the square root of c or of -c, so c = 0 has to be turned away
    // first.
    if (!q || q->c.is_zero()) return std::nullopt;
    const int sa = sgn(q->a.num()), sc = sgn(q->c.num());
    if (sa < 0 && sc < 0) return std::nullopt;  // the radicand is nowhere positive
    const Expr x = ctx.make_symbol(var);
    const Expr root = call(ctx, "sqrt", *R);
    // The sign of c picks the form: the square root of c is real here, and the sign of a affects
    // only the label.
    if (sc > 0) {
        // -(1/k) log((k + sqrt(R))/x), k = sqrt(c)
        const Expr k = sqrt_of_number(ctx, q->c);
        return IntegrationResult::answer(
            product(ctx, {num(ctx, -1), sqrt_of_number(ctx, Rational::one() / q->c),
                          call(ctx, "log", product(ctx, {sum(ctx, {k, root}), power(ctx, x, -1)}))}),
            sa > 0 ? "∫1/(x·√(x²+a²)) dx" : "∫1/(x·√(a²-x²)) dx");
    }
    // (1/k) atan(sqrt(R)/k), k = sqrt(-c)
    const Expr inv_k = sqrt_of_number(ctx, Rational::one() / -q->c);
    // Here c < 0, and the exit above leaves only a > 0. For 1/(x sqrt(x^2 - 4)), k = 2 and the
    // answer is (1/2) atan(sqrt(x^2 - 4)/2).
    return IntegrationResult::answer(product(ctx, {inv_k, call(ctx, "atan", product(ctx, {inv_k, root}))}),
                                     "∫1/(x·√(x²-a²)) dx");
}

}  // namespace orvanel
