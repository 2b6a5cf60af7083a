// Rational functions of sin, cos and tan of the variable: 1/(1 +- cos), 1/(1 +- sin), the
// half-angle substitution for 1/(a + b sin + c cos), four special quotients, and 1/(a + b tan).
#include <optional>
#include <string>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Both parts matter to the callers: once this holds, children()[0] is the sum and its children are
// the terms of the denominator.
bool is_reciprocal_of_sum(const Expr& e) {
    return is_power_with_exponent(e, Rational(-1)) && has_kind(e.children()[0], ExprKind::Add);
}

// The name ("sin" or "cos") of a call f(x) whose argument is the variable, else nullptr.
const char* sin_or_cos_of_var(const Expr& e, const std::string& var) {
    if (is_call_of_var(e, "cos", var)) return "cos";
    if (is_call_of_var(e, "sin", var)) return "sin";
    return nullptr;
}

Expr half_angle(Context& ctx, const std::string& var) {
    return product(ctx, {num(ctx, Rational::one_half()), ctx.make_symbol(var)});
}

}  // namespace

// Reads the two denominator terms in either order, recording whether the 1 was seen, which
// function occurs and its sign, and then picks one of four closed forms. These are cases that
// integrate_weierstrass declines, because their a² - b² - c² is zero.
std::optional<IntegrationResult> integrate_one_over_one_plus_trig(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_of_sum(f) || f.children()[0].children().size() != 2) return std::nullopt;
    bool one = false;
    const char* name = nullptr;
    int sign = 0;
    for (const Expr& t : f.children()[0].children()) {
        if (is_number_equal(t, Rational::one())) {
            one = true;
        } else if (const char* n = sin_or_cos_of_var(t, var)) {
            name = n;
            sign = 1;
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 &&
                   ((is_number_equal(t.children()[0], Rational(-1)) && sin_or_cos_of_var(t.children()[1], var)) ||
                    (is_number_equal(t.children()[1], Rational(-1)) && sin_or_cos_of_var(t.children()[0], var)))) {
            // One factor of this product is known to be -1 and the other the call, but not in
            // which order, so the name is taken from whichever factor matches.
            name = sin_or_cos_of_var(t.children()[0], var) ? sin_or_cos_of_var(t.children()[0], var)
                                                          : sin_or_cos_of_var(t.children()[1], var);
            sign = -1;
        } else {
            // Another constant or coefficient, as in 2 + cos(x) or 1 + 2·cos(x), does not fit
            // these forms and ends the match.
            return std::nullopt;
        }
    }
    // The loop alone would let sin(x) + cos(x) through, since each term is acceptable by itself;
    // this test insists on the constant.
    if (!one || !name) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // name points to characters, so it is turned into a string to compare the text and not the
    // address.
    if (std::string(name) == "cos") {
        // The half-angle identities 1 + cos(x) = 2·cos²(x/2) and 1 - cos(x) = 2·sin²(x/2) reduce
        // these two cases to the integrals of sec² and csc² of x/2.
        if (sign > 0) return IntegrationResult::answer(call(ctx, "tan", half_angle(ctx, var)), "∫1/(1+cos(x)) dx = tan(x/2)");
        return IntegrationResult::answer(product(ctx, {num(ctx, -1), call(ctx, "cot", half_angle(ctx, var))}),
                                         "∫1/(1-cos(x)) dx = -cot(x/2)");
    }
    // Multiplying above and below by 1 - sin(x) gives sec²(x) - sec(x)·tan(x), which integrates to
    // tan(x) - sec(x). The other sign gives the sum instead.
    if (sign > 0)
        return IntegrationResult::answer(sum(ctx, {call(ctx, "tan", x), product(ctx, {num(ctx, -1), call(ctx, "sec", x)})}),
                                         "∫1/(1+sin(x)) dx = tan(x) - sec(x)");
    return IntegrationResult::answer(sum(ctx, {call(ctx, "tan", x), call(ctx, "sec", x)}), "∫1/(1-sin(x)) dx = tan(x) + sec(x)");
}

// Reads the denominator as a + b·sin(x) + c·cos(x) with rational coefficients, then integrates the
// rational function of t = tan(x/2). The sign of a² - b² - c² decides between an arctangent and
// logarithms.
std::optional<IntegrationResult> integrate_weierstrass(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_of_sum(f)) return std::nullopt;
    // A term that does not occur leaves its coefficient at zero, and like terms add up, so 2 +
    // cos(x) is read as a = 2, b = 0, c = 1.
    Rational a, b, c;
    for (const Expr& t : f.children()[0].children()) {
        if (t.is_number()) {
            a += t.to_rational();
        } else if (has_kind(t, ExprKind::Function)) {
            const char* n = sin_or_cos_of_var(t, var);
            if (!n) return std::nullopt;
            (std::string(n) == "sin" ? b : c) += Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2) {
            // Sorts the two factors into number and call. If neither is a number, k ends up as the
            // second factor and the is_number test below rejects the term before to_rational is
            // called.
            const Expr& k = t.children()[0].is_number() ? t.children()[0] : t.children()[1];
            const Expr& g = t.children()[0].is_number() ? t.children()[1] : t.children()[0];
            const char* n = sin_or_cos_of_var(g, var);
            if (!k.is_number() || k.to_rational().is_zero() || !n) return std::nullopt;
            (std::string(n) == "sin" ? b : c) += k.to_rational();
        } else {
            return std::nullopt;
        }
    }
    // The discriminant of the quadratic in t is 4b² - 4(a - c)(a + c) = -4D, so D > 0 means no
    // real roots and D < 0 two real roots, or a linear expression when a equals c.
    const Rational D = a * a - b * b - c * c;
    // At zero both general formulas would divide by a zero square root. 1 + cos(x) is such a case:
    // 1 - 0 - 1 = 0.
    if (D.is_zero()) return std::nullopt;
    // t = tan(x/2): the integrand becomes 2/((a - c) t^2 + 2b t + (a + c)).
    const Expr t = call(ctx, "tan", half_angle(ctx, var));
    // Completing the square gives the arctangent. For 1/(2 + cos(x)), D = 3 and the result is
    // 2/sqrt(3)·atan(tan(x/2)/sqrt(3)).
    if (sgn(D.num()) > 0) {
        const Expr r_inv = power(ctx, call(ctx, "sqrt", num(ctx, D)), -1);
        const Expr arg = product(ctx, {r_inv, sum(ctx, {product(ctx, {num(ctx, a - c), t}), num(ctx, b)})});
        return IntegrationResult::answer(product(ctx, {num(ctx, 2), r_inv, call(ctx, "atan", arg)}),
                                         "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx");
    }
    // With a equal to c, D is -b², and D = 0 has already been excluded, so b is nonzero and the
    // division is defined.
    if (a == c) {
        // No t^2 term: the integral of 2/(2b t + 2a) is log|b t + a|/b.
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational::one() / b),
                          call(ctx, "log", call(ctx, "abs", sum(ctx, {product(ctx, {num(ctx, b), t}), num(ctx, a)})))}),
            "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx");
    }
    // E is the discriminant -4D. It is positive here, since the zero and positive values of D have
    // returned above, so s is a real nonzero root.
    const Rational E = Rational(4) * (b * b + c * c - a * a);
    const Expr s = call(ctx, "sqrt", num(ctx, E));
    // u is the derivative of the quadratic with respect to t, and the integral of 2/quadratic is
    // 2/s·log|(u - s)/(u + s)|.
    const Expr u = sum(ctx, {product(ctx, {num(ctx, Rational(2) * (a - c)), t}), num(ctx, Rational(2) * b)});
    // log|u - s| - log|u + s|, the logarithm of |(u - s)/(u + s)| taken apart.
    const Expr logs = sum(ctx, {call(ctx, "log", call(ctx, "abs", sum(ctx, {u, product(ctx, {num(ctx, -1), s})}))),
                                product(ctx, {num(ctx, -1), call(ctx, "log", call(ctx, "abs", sum(ctx, {u, s})))})});
    return IntegrationResult::answer(product(ctx, {num(ctx, 2), power(ctx, s, -1), logs}),
                                     "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx");
}

// Splits the product into a sin factor, a cos factor and one reciprocal sum, describes the terms
// of that sum by flags, and compares the combination with four known quotients. A numeric
// coefficient or other extra factor makes it give up.
std::optional<IntegrationResult> integrate_trig_rational_special(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    Expr sine;
    bool has_sin = false, has_cos = false;
    Expr denominator;
    for (const Expr& g : f.children()) {
        if (is_call(g, "sin") && g.children()[0] == x) {
            has_sin = true;
            sine = g;
        } else if (is_call(g, "cos") && g.children()[0] == x) {
            has_cos = true;
        } else if (is_reciprocal_of_sum(g) && !denominator) {
            // The condition on denominator admits one reciprocal sum; a second one falls through
            // to the rejection below.
            denominator = g.children()[0];
        } else {
            return std::nullopt;
        }
    }
    if (!denominator) return std::nullopt;
    bool one = false, d_sin = false, d_cos = false, d_sin2 = false;
    for (const Expr& t : denominator.children()) {
        if (t.is_number() && t.to_rational().is_one()) {
            one = true;
        } else if (is_call(t, "sin") && t.children()[0] == x) {
            d_sin = true;
        } else if (is_call(t, "cos") && t.children()[0] == x) {
            d_cos = true;
        } else if (has_kind(t, ExprKind::Pow) && t.children().size() == 2 && is_call(t.children()[0], "sin") &&
                   t.children()[0].children()[0] == x && is_number_equal(t.children()[1], Rational(2))) {
            d_sin2 = true;
        } else {
            return std::nullopt;
        }
    }
    const std::size_t terms = denominator.children().size();
    // The flags tell which terms occur but not how many there are, so the count of two is what
    // rules out 1 + sin(x) + cos(x).
    const auto only = [&](bool p, bool q) { return terms == 2 && p && q; };
    // The derivative of 1 + sin²(x) is 2·sin(x)·cos(x), so the integrand is half of a logarithmic
    // derivative.
    if (has_sin && has_cos && only(one, d_sin2))
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational::one_half()), call(ctx, "log", sum(ctx, {num(ctx, 1), power(ctx, sine, 2)}))}),
            "∫sin·cos/(1+sin²) dx = log(1+sin²)/2");
    // Rewrites the quotient as 1 - 1/(1 + sin(x)) and subtracts the known integral tan(x) - sec(x)
    // from x. The cos case below does the same with tan(x/2).
    if (has_sin && !has_cos && only(one, d_sin))
        return IntegrationResult::answer(
            sum(ctx, {x, product(ctx, {num(ctx, -1), call(ctx, "tan", x)}), call(ctx, "sec", x)}), "∫sin/(1+sin) dx = x - tan + sec");
    if (has_cos && !has_sin && only(one, d_cos))
        return IntegrationResult::answer(sum(ctx, {x, product(ctx, {num(ctx, -1), call(ctx, "tan", half_angle(ctx, var))})}),
                                         "∫cos/(1+cos) dx = x - tan(x/2)");
    // cos is half of (sin + cos) + (cos - sin). Divided by sin + cos, the first part gives x and
    // the second the logarithm of the denominator.
    if (has_cos && !has_sin && only(d_sin, d_cos))
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational::one_half()),
                          sum(ctx, {x, call(ctx, "log", sum(ctx, {call(ctx, "sin", x), call(ctx, "cos", x)}))})}),
            "∫cos/(sin+cos) dx = (x+log(sin+cos))/2");
    return std::nullopt;
}

std::optional<IntegrationResult> integrate_one_over_tan_forms(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_of_sum(f)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr& S = f.children()[0];
    const auto is_tan_of_x = [&](const Expr& e) { return is_call(e, "tan") && e.children()[0] == x; };
    if (S.children().size() == 2) {
        bool one = false, tan2 = false;
        for (const Expr& t : S.children()) {
            if (t.is_number() && t.to_rational().is_one()) one = true;
            if (has_kind(t, ExprKind::Pow) && t.children().size() == 2 && is_tan_of_x(t.children()[0]) &&
                t.children()[1].is_number() && t.children()[1].to_rational() == Rational(2))
                tan2 = true;
        }
        // 1/(1 + tan²(x)) is cos²(x) = (1 + cos(2x))/2. This form needs its own test because the
        // linear reading below rejects a tan² term.
        if (one && tan2)
            return IntegrationResult::answer(
                sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), x}),
                          product(ctx, {num(ctx, Rational(1) / Rational(4)), call(ctx, "sin", product(ctx, {num(ctx, 2), x}))})}),
                "∫1/(1+tan²) dx = x/2 + sin(2x)/4");
    }
    Rational a, b;
    bool tan_term = false;
    for (const Expr& t : S.children()) {
        if (t.is_number()) {
            a = t.to_rational();
        } else if (is_tan_of_x(t)) {
            b += Rational::one();
            tan_term = true;
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 &&
                   ((t.children()[0].is_number() && is_tan_of_x(t.children()[1])) ||
                    (t.children()[1].is_number() && is_tan_of_x(t.children()[0])))) {
            const Rational k = (t.children()[0].is_number() ? t.children()[0] : t.children()[1]).to_rational();
            if (k.is_zero()) return std::nullopt;
            // Coefficients of tan(x) add up, so separate terms may cancel to b = 0 even though
            // each was nonzero.
            b += k;
            tan_term = true;
        } else {
            return std::nullopt;
        }
    }
    if (!tan_term) return std::nullopt;
    // The integrand equals cos/(a·cos + b·sin), and D·cos is a times that denominator plus b times
    // its derivative. This gives a/D·x plus b/D times the logarithm. For 1/(1 + tan(x)), a = b = 1
    // and D = 2, so both weights are 1/2.
    const Rational D = a * a + b * b;
    // As a sum of squares, D vanishes only when a and b are both zero, and then there is nothing
    // to divide by.
    if (D.is_zero()) return std::nullopt;
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {num(ctx, a / D), x}),
                  product(ctx, {num(ctx, b / D), call(ctx, "log", sum(ctx, {product(ctx, {num(ctx, a), call(ctx, "cos", x)}),
                                                                             product(ctx, {num(ctx, b), call(ctx, "sin", x)})}))})}),
        "∫1/(a+b·tan) dx");
}

}  // namespace orvanel
