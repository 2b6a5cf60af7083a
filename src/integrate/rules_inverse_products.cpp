// Rules for inverse functions composed with a square root or multiplied by another factor:
// atan(sqrt(x)), asin(sqrt(x)), atan(x)/sqrt(x), atanh(x)/sqrt(x), atan(x)^2/x (reported),
// atan(x)/(1 + x^2), and g(x)^k*g'(x) for g one of asin, acos, atanh, asinh, acosh.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Largest power k of g(x)^k*g'(x); the answer is g^(k+1), so the cap only keeps k + 1 in range.
constexpr std::int32_t kMaxInversePower = 1000000;

// These are the sign patterns the derivatives are told apart by: 1 - x^2 for asin, acos and atanh,
// 1 + x^2 for asinh, x^2 - 1 for acosh. The value none covers every other expression, scaled forms
// such as 2 - 2*x^2 included.
enum class UnitQuadratic { none, one_minus_square, one_plus_square, square_minus_one };

// 1 - x^2, 1 + x^2 or x^2 - 1 as a sum of numbers and (numeric multiples of) x^2.
UnitQuadratic classify_unit_quadratic(const std::string& var, const Expr& e) {
    if (!has_kind(e, ExprKind::Add)) return UnitQuadratic::none;
    // Terms are summed by kind, so their order does not matter: x^2 + (-1) gives c0 = -1 and c2 =
    // 1, which is square_minus_one.
    Rational c0, c2;
    for (const Expr& t : e.children()) {
        if (t.is_number()) {
            c0 += t.to_rational();
        } else if (is_power_with_exponent(t, Rational(2)) && is_var(t.children()[0], var)) {
            c2 += Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 && t.children()[0].is_number() &&
                   is_power_with_exponent(t.children()[1], Rational(2)) && is_var(t.children()[1].children()[0], var)) {
            // A multiple of x^2 must be a product of exactly two factors with the number first.
            // Then -1*x^2 adds -1 here, while any other layout of the product ends in the else
            // branch.
            c2 += t.children()[0].to_rational();
        } else {
            // One foreign term, such as a linear one or a symbol, ends the match, because c0 and
            // c2 would no longer describe the whole sum.
            return UnitQuadratic::none;
        }
    }
    // The sums are compared exactly and no common factor is divided out, so 2 - 2*x^2 (c0 = 2, c2
    // = -2) falls through to none.
    if (c0 == Rational(1) && c2 == Rational(-1)) return UnitQuadratic::one_minus_square;
    if (c0 == Rational(1) && c2 == Rational(1)) return UnitQuadratic::one_plus_square;
    if (c0 == Rational(-1) && c2 == Rational(1)) return UnitQuadratic::square_minus_one;
    return UnitQuadratic::none;
}

// Describes the derivative of an inverse function up to sign: the quadratic it is built on, and
// whether the square root of that quadratic is taken before the reciprocal.
struct DerivativeShape {
    UnitQuadratic quadratic;
    bool under_root;
};

// acos shares the entry of asin because their derivatives differ in sign alone. That sign is put
// back in the coefficient computed by integrate_inverse_function_power_times_derivative.
DerivativeShape inverse_derivative_shape(const std::string& name) {
    if (name == "asin" || name == "acos") return {UnitQuadratic::one_minus_square, true};
    if (name == "atanh") return {UnitQuadratic::one_minus_square, false};
    if (name == "asinh") return {UnitQuadratic::one_plus_square, true};
    // The fallthrough stands for acosh, so an unlisted name would get this shape without any
    // error. A name added to kSubstitutionNames needs its own line above.
    return {UnitQuadratic::square_minus_one, true};
}

// The factor is 1/sqrt(q) or 1/q for the quadratic q whose reciprocal (root) is name's derivative.
bool is_inverse_derivative_factor(const std::string& var, const Expr& factor, const std::string& name) {
    // The exponent has to be a number before to_rational reads it; a symbolic exponent is simply
    // no match.
    if (!has_kind(factor, ExprKind::Pow) || !factor.children()[1].is_number()) return false;
    const Rational e = factor.children()[1].to_rational();
    const Expr& B = factor.children()[0];
    const DerivativeShape shape = inverse_derivative_shape(name);
    if (shape.under_root) {
        // 1/sqrt(q) can be spelled q^(-1/2), tested here, or sqrt(q)^(-1), tested on the next
        // line. For asin both spellings of 1 - x^2 pass, while (1 - x^2)^(-1) without the root
        // does not.
        if (e == -Rational::one_half() && has_kind(B, ExprKind::Add)) return classify_unit_quadratic(var, B) == shape.quadratic;
        return e == Rational(-1) && is_call(B, "sqrt") && classify_unit_quadratic(var, B.children()[0]) == shape.quadratic;
    }
    return e == Rational(-1) && has_kind(B, ExprKind::Add) && classify_unit_quadratic(var, B) == shape.quadratic;
}

// atan is not listed; its product with 1/(1 + x^2) belongs to
// integrate_atan_over_one_plus_x_squared. The names must stay in step with
// inverse_derivative_shape and with the texts chosen at the end of the power rule.
constexpr const char* kSubstitutionNames[] = {"asin", "acos", "atanh", "asinh", "acosh"};

// The result points at a string literal of the table, so it outlives e; nullptr means no listed
// function matched.
const char* inverse_name_of(const Expr& e, const std::string& var) {
    for (const char* n : kSubstitutionNames) {
        if (is_call_of_var(e, n, var)) return n;
    }
    return nullptr;
}

bool is_reciprocal_sqrt_var(const Expr& g, const std::string& var) {
    // x^(-1/2) and sqrt(x)^(-1) are different trees for the same value, so both are accepted.
    return (is_power_with_exponent(g, -Rational::one_half()) && is_var(g.children()[0], var)) ||
           (is_power_with_exponent(g, Rational(-1)) && is_call_of_var(g.children()[0], "sqrt", var));
}

}  // namespace

std::optional<IntegrationResult> integrate_inverse_trig_of_sqrt(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Function) || f.children().size() != 1 || !is_call_of_var(f.children()[0], "sqrt", var))
        return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr rx = call(ctx, "sqrt", x);
    // Integration by parts leaves sqrt(x)/(2*(1 + x)), whose integral sqrt(x) - atan(sqrt(x)) is
    // subtracted. f is itself atan(sqrt(x)) and is reused as that term.
    if (f.name() == "atan")
        return IntegrationResult::answer(sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, -1), rx}), f}),
                                         "∫atan(√x) dx = x·atan(√x) − √x + atan(√x)");
    // By parts leaves sqrt(x)/(2*sqrt(1 - x)). With t = sqrt(x) this is t^2/sqrt(1 - t^2), which
    // integrates to (asin(t) - t*sqrt(1 - t^2))/2 and is subtracted from x*f.
    if (f.name() == "asin")
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {x, f}),
                      product(ctx, {num(ctx, Rational::one_half()), rx, call(ctx, "sqrt", sum(ctx, {num(ctx, 1), product(ctx, {num(ctx, -1), x})}))}),
                      product(ctx, {num(ctx, -Rational::one_half()), f})}),
            "∫asin(√x) dx = x·asin(√x) + ½√x√(1−x) − ½asin(√x)");
    return std::nullopt;
}

std::optional<IntegrationResult> integrate_inverse_tangent_over_sqrt(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    Rational c = Rational::one();
    // An empty Expr tests false and so means that no inverse function was seen yet. With the
    // !inverse and !root guards, a second such factor falls through to the last branch and
    // declines the product instead of being dropped.
    Expr inverse;
    bool root = false;
    std::vector<Expr> constants;
    for (const Expr& g : f.children()) {
        if (g.is_number()) {
            c *= g.to_rational();
        } else if (!inverse && (is_call_of_var(g, "atan", var) || is_call_of_var(g, "atanh", var))) {
            inverse = g;
        } else if (!root && is_reciprocal_sqrt_var(g, var)) {
            root = true;
        } else if (free_of(g, var)) {
            constants.push_back(g);
        } else {
            return std::nullopt;
        }
    }
    if (!inverse || !root) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr rx = call(ctx, "sqrt", x);
    Expr F;
    const char* text;
    if (inverse.name() == "atanh") {
        // With t = sqrt(x), by parts leaves 4t^2/(1 - t^4) = 2/(1 - t^2) - 2/(1 + t^2).
        // Subtracting its integral gives the -2*atanh and +2*atan terms.
        F = sum(ctx, {product(ctx, {num(ctx, 2), rx, inverse}), product(ctx, {num(ctx, -2), call(ctx, "atanh", rx)}),
                      product(ctx, {num(ctx, 2), call(ctx, "atan", rx)})});
        text = "∫atanh(x)/√x dx (t=√x 闭式)";
    } else {
        const Expr r2 = call(ctx, "sqrt", num(ctx, 2));
        const Expr r2rx = product(ctx, {r2, rx});
        // P is the quotient of the two quadratic factors of 1 + t^4 for t = sqrt(x). Neither has a
        // real root, so P stays positive and its logarithm real for x >= 0.
        const Expr P = product(ctx, {sum(ctx, {x, product(ctx, {num(ctx, -1), r2, rx}), num(ctx, 1)}),
                                     power(ctx, sum(ctx, {x, r2rx, num(ctx, 1)}), -1)});
        // By parts leaves 4t^2/(1 + t^4). Its partial fractions give one logarithm and two
        // arctangents, which carry minus signs because that integral is subtracted.
        F = sum(ctx, {product(ctx, {num(ctx, 2), rx, inverse}),
                      product(ctx, {product(ctx, {num(ctx, -Rational::one_half()), r2}), call(ctx, "log", P)}),
                      product(ctx, {num(ctx, -1), r2, call(ctx, "atan", sum(ctx, {r2rx, num(ctx, -1)}))}),
                      product(ctx, {num(ctx, -1), r2, call(ctx, "atan", sum(ctx, {r2rx, num(ctx, 1)}))})});
        text = "∫atan(x)/√x dx (t=√x 闭式)";
    }
    constants.insert(constants.begin(), num(ctx, c));
    constants.push_back(F);
    return IntegrationResult::answer(ctx.mul(std::move(constants)), text);
}

std::optional<IntegrationResult> integrate_atan_squared_over_x(Context&, const Expr& f, const std::string& var) {
    // Exactly two factors are required, so a product with a numeric coefficient is declined here.
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    bool reciprocal = false, atan_squared = false;
    for (const Expr& g : f.children()) {
        if (is_power_with_exponent(g, Rational(-1)) && is_var(g.children()[0], var)) {
            reciprocal = true;
        } else if (is_power_with_exponent(g, Rational(2)) && is_call_of_var(g.children()[0], "atan", var)) {
            atan_squared = true;
        } else {
            return std::nullopt;
        }
    }
    if (!reciprocal || !atan_squared) return std::nullopt;
    return IntegrationResult::non_elementary_report(f, "∫atan(x)²/x dx involves Li₂ (dilogarithm, non-elementary)");
}

std::optional<IntegrationResult> integrate_atan_over_one_plus_x_squared(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    bool atan = false, denominator = false;
    for (const Expr& g : f.children()) {
        if (is_call_of_var(g, "atan", var)) {
            atan = true;
        } else if (is_power_with_exponent(g, Rational(-1)) && has_kind(g.children()[0], ExprKind::Add) &&
                   g.children()[0].children().size() == 2 &&
                   classify_unit_quadratic(var, g.children()[0]) == UnitQuadratic::one_plus_square) {
            denominator = true;
        }
    }
    // The loop rejects nothing itself. Since there are exactly two factors and both flags are
    // needed, an unrecognised factor leaves one flag false and the rule declines here.
    if (!atan || !denominator) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one_half()), power(ctx, call(ctx, "atan", x), 2)}),
                                     "∫atan(x)/(1+x²) dx = atan²(x)/2");
}

std::optional<IntegrationResult> integrate_inverse_function_power_times_derivative(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    Rational c = Rational::one();
    Expr g;
    std::string name;
    std::int32_t k = 1;
    bool derivative = false;
    std::vector<Expr> constants;
    for (const Expr& t : f.children()) {
        if (t.is_number()) {
            c *= t.to_rational();
            continue;
        }
        if (free_of(t, var)) {
            constants.push_back(t);
            continue;
        }
        // Until g is set, a factor is tried as the inverse function or its positive integer power.
        // Once g is set, whatever still depends on the variable has to be the derivative factor,
        // so asin(x)*acos(x)/sqrt(1 - x^2) is declined.
        if (!g) {
            if (const char* n = inverse_name_of(t, var)) {
                g = t;
                name = n;
                continue;
            }
            if (has_kind(t, ExprKind::Pow)) {
                const std::optional<std::int32_t> e = small_integer_value(t.children()[1]);
                const char* n = inverse_name_of(t.children()[0], var);
                if (n && e && *e >= 1) {
                    if (*e > kMaxInversePower) return std::nullopt;
                    g = t.children()[0];
                    name = n;
                    k = *e;
                    continue;
                }
            }
        }
        if (derivative) return std::nullopt;
        bool fits = false;
        if (g) {
            fits = is_inverse_derivative_factor(var, t, name);
        } else {
            // The derivative factor may come before the inverse function, when the name is still
            // unknown, so the shape of any listed function is accepted for now.
            for (const char* n : kSubstitutionNames) fits = fits || is_inverse_derivative_factor(var, t, n);
        }
        if (!fits) return std::nullopt;
        derivative = true;
    }
    if (!g || !derivative) return std::nullopt;
    bool confirmed = false;
    // Repeats the test with the final name. In (1 - x^2)^(-1)*asin(x) the first factor passed as
    // the derivative of atanh, but asin needs the root, so the product is declined here.
    for (const Expr& t : f.children()) confirmed = confirmed || (!free_of(t, var) && is_inverse_derivative_factor(var, t, name));
    if (!confirmed) return std::nullopt;
    // With u = g the integral is u^(k+1)/(k+1), negated for acos. For 3*acos(x)^2/sqrt(1 - x^2), c
    // = 3 and k = 2 give 3*(-1)/3 = -1, so the answer is -acos(x)^3.
    const Rational coeff = c * Rational(name == "acos" ? -1 : 1) / Rational(k + 1);
    constants.insert(constants.begin(), num(ctx, coeff));
    constants.push_back(power(ctx, g, k + 1));
    const char* text = name == "asin"    ? "∫asin(x)^k/√(1−x²) dx (u 代换)"
                       : name == "acos"  ? "∫acos(x)^k/√(1−x²) dx (u 代换)"
                       : name == "atanh" ? "∫atanh(x)^k/(1−x²) dx (u 代换)"
                       : name == "asinh" ? "∫asinh(x)^k/√(1+x²) dx (u 代换)"
                                         : "∫acosh(x)^k/√(x²−1) dx (u 代换)";
    return IntegrationResult::answer(ctx.mul(std::move(constants)), text);
}

}  // namespace orvanel
