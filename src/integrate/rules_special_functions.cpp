// Integrands whose antiderivatives need Si, Ci, Shi, Chi, Ei, li or the Fresnel integrals, and
// a few that have no elementary antiderivative at all:
//   1/(1 + exp(x))                          x - log(1 + exp(x))          closed form
//   c/x * sin, cos, sinh, cosh of b*x       c*Si(bx), c*Ci(|b|x), ...    closed form
//   c/x * sin(bx)cos(bx), sinh(bx)cosh(bx)  c/2 * Si(2bx), c/2 * Shi(2bx)
//   c/x * sin(x)^2, cos(x)^2                c/2 * (log(x) -+ Ci(2x))
//   1/log(x), sin(x^2), cos(x^2), exp(x)/x  li, Fresnel, Ei             special-function forms
//   asin(x)/x, acos(x)/x, atan(x)/x, log(log(x)), exp(exp(x)), sqrt(x^3 + a), sqrt(x^4 + a),
//   x^x                                     non-elementary reports (they carry the integrand)
#include <optional>
#include <string>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

bool is_reciprocal_of_var(const Expr& e, const std::string& var) {
    return is_power_with_exponent(e, Rational(-1)) && is_var(e.children()[0], var);
}

// f(x) * x^-1 in either order, f a call of name on the variable.
bool is_call_over_var(const Expr& f, const char* name, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return false;
    const Expr& a = f.children()[0];
    const Expr& b = f.children()[1];
    return (is_call_of_var(a, name, var) && is_reciprocal_of_var(b, var)) ||
           (is_call_of_var(b, name, var) && is_reciprocal_of_var(a, var));
}

// True when the one-argument calls p and q are named n1 and n2.
bool is_call_pair(const Expr& p, const Expr& q, const char* n1, const char* n2) {
    return is_call(p, n1) && is_call(q, n2);
}

}  // namespace

std::optional<IntegrationResult> integrate_one_over_one_plus_exp(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-1)) || !has_kind(f.children()[0], ExprKind::Add)) return std::nullopt;
    const Expr& s = f.children()[0];
    if (s.children().size() != 2) return std::nullopt;
    const Expr& a = s.children()[0];
    const Expr& b = s.children()[1];
    if (!((is_number_equal(a, Rational::one()) && is_call_of_var(b, "exp", var)) ||
          (is_number_equal(b, Rational::one()) && is_call_of_var(a, "exp", var))))
        return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    return IntegrationResult::answer(
        sum(ctx, {x, product(ctx, {num(ctx, -1), call(ctx, "log", sum(ctx, {num(ctx, 1), call(ctx, "exp", x)}))})}),
        "∫dx/(1+e^x) = x − log(1+e^x)");
}

std::optional<IntegrationResult> integrate_trig_product_over_x(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    Rational c = Rational::one();
    Expr trig[2];
    std::size_t n_trig = 0;
    Expr square;
    bool reciprocal = false;
    for (const Expr& g : f.children()) {
        if (is_call(g, "sin") || is_call(g, "cos") || is_call(g, "sinh") || is_call(g, "cosh")) {
            if (n_trig == 2) return std::nullopt;
            trig[n_trig++] = g;
        } else if (is_reciprocal_of_var(g, var) && !reciprocal) {
            reciprocal = true;
        } else if (is_power_with_exponent(g, Rational(2)) && (is_call(g.children()[0], "sin") || is_call(g.children()[0], "cos")) &&
                   !square) {
            square = g.children()[0];
        } else if (g.is_number()) {
            c *= g.to_rational();
        } else {
            return std::nullopt;
        }
    }
    if (!reciprocal || (square && n_trig != 0) || (!square && n_trig == 0)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const auto scaled = [&](const Rational& k) { return product(ctx, {num(ctx, k), x}); };
    if (square) {
        if (!is_var(square.children()[0], var)) return std::nullopt;
        const bool sine = square.name() == "sin";
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, c / Rational(2)), call(ctx, "log", x)}),
                      product(ctx, {num(ctx, sine ? -c / Rational(2) : c / Rational(2)), call(ctx, "Ci", scaled(Rational(2)))})}),
            "∫sin²(x)/x dx = log(x)/2 ∓ Ci(2x)/2");
    }
    std::optional<Rational> b = numeric_multiple_of_var(trig[0].children()[0], var);
    if (!b || b->is_zero()) return std::nullopt;
    if (n_trig == 1) {
        const std::string& name = trig[0].name();
        // cos and cosh are even: their integrals take the positive multiple, where Ci and Chi are real.
        const bool even = name == "cos" || name == "cosh";
        const Rational k = even && sgn(b->num()) < 0 ? -*b : *b;
        const char* F = name == "sin" ? "Si" : name == "cos" ? "Ci" : name == "sinh" ? "Shi" : "Chi";
        return IntegrationResult::answer(product(ctx, {num(ctx, c), call(ctx, F, scaled(k))}),
                                         "∫" + name + "(bx)/x dx = " + F + "(bx)");
    }
    const std::optional<Rational> b2 = numeric_multiple_of_var(trig[1].children()[0], var);
    if (!b2 || *b2 != *b) return std::nullopt;
    const char* F;
    if (is_call_pair(trig[0], trig[1], "sin", "cos") || is_call_pair(trig[1], trig[0], "sin", "cos")) F = "Si";
    else if (is_call_pair(trig[0], trig[1], "sinh", "cosh") || is_call_pair(trig[1], trig[0], "sinh", "cosh")) F = "Shi";
    else return std::nullopt;
    // sin(bx)cos(bx)/x = sin(2bx)/(2x), whose integral is Si(2bx)/2 whatever b.
    return IntegrationResult::answer(product(ctx, {num(ctx, c / Rational(2)), call(ctx, F, scaled(Rational(2) * *b))}),
                                     "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)");
}

std::optional<IntegrationResult> integrate_special_function_primitives(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    if (is_power_with_exponent(f, Rational(-1)) && is_call_of_var(f.children()[0], "log", var))
        return IntegrationResult::special_function(call(ctx, "li", x), "∫1/log(x) dx = li(x) (logarithmic integral)");
    if ((is_call(f, "sin") || is_call(f, "cos")) && is_power_with_exponent(f.children()[0], Rational(2)) &&
        is_var(f.children()[0].children()[0], var)) {
        // With S(z) the integral of sin(pi t^2/2) over [0, z]: the integral of sin(x^2) is
        // sqrt(pi/2) S(sqrt(2/pi) x); likewise for cos and C.
        const Expr pi = ctx.make_function("Pi", {});
        const Expr ratio = product(ctx, {num(ctx, 2), power(ctx, pi, -1)});
        const Expr arg = product(ctx, {call(ctx, "sqrt", ratio), x});
        const Expr scale = call(ctx, "sqrt", product(ctx, {num(ctx, Rational::one_half()), pi}));
        if (f.name() == "sin")
            return IntegrationResult::special_function(product(ctx, {scale, call(ctx, "FresnelS", arg)}),
                                                       "∫sin(x²) dx = FresnelS(x) (Fresnel sine integral)");
        return IntegrationResult::special_function(product(ctx, {scale, call(ctx, "FresnelC", arg)}),
                                                   "∫cos(x²) dx = FresnelC(x) (Fresnel cosine integral)");
    }
    // The inverse sine, cosine and tangent integrals have no closed form here: reported, never
    // answered, so the integral stays unevaluated.
    if (is_call_over_var(f, "asin", var))
        return IntegrationResult::non_elementary_report(f, "∫asin(x)/x dx is non-elementary (inverse sine integral)");
    if (is_call_over_var(f, "acos", var))
        return IntegrationResult::non_elementary_report(f, "∫acos(x)/x dx is non-elementary (inverse cosine integral)");
    if (is_call_over_var(f, "atan", var))
        return IntegrationResult::non_elementary_report(f, "∫atan(x)/x dx = Ti₂(x) (inverse tangent integral)");
    return std::nullopt;
}

std::optional<IntegrationResult> integrate_known_non_elementary(Context& ctx, const Expr& f, const std::string& var) {
    if (is_call_over_var(f, "exp", var))
        return IntegrationResult::special_function(call(ctx, "Ei", ctx.make_symbol(var)),
                                                   "∫exp(x)/x dx = Ei(x) (exponential integral)");
    if (is_call(f, "log") && is_call_of_var(f.children()[0], "log", var))
        return IntegrationResult::non_elementary_report(f, "∫log(log(x)) dx is non-elementary (involves logarithmic integral)");
    if (is_call(f, "exp") && is_call_of_var(f.children()[0], "exp", var))
        return IntegrationResult::non_elementary_report(f, "∫exp(exp(x)) dx is non-elementary (double exponential)");
    if (is_call(f, "sqrt") && has_kind(f.children()[0], ExprKind::Add) && f.children()[0].children().size() == 2) {
        const Expr& s = f.children()[0];
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& t = s.children()[i];
            if (has_kind(t, ExprKind::Pow) && is_var(t.children()[0], var) &&
                (is_number_equal(t.children()[1], Rational(3)) || is_number_equal(t.children()[1], Rational(4)))) {
                // Only x^3 + a and x^4 + a with a free of x (and not 0) are elliptic.
                const Expr& other = s.children()[1 - i];
                if (!free_of(other, var)) return std::nullopt;
                return IntegrationResult::non_elementary_report(f, "∫√(x³+a) dx is non-elementary (elliptic integral)");
            }
        }
    }
    if (has_kind(f, ExprKind::Pow) && is_var(f.children()[0], var) && is_var(f.children()[1], var))
        return IntegrationResult::non_elementary_report(f, "∫x^x dx is non-elementary (no elementary closed form)");
    return std::nullopt;
}

}  // namespace orvanel
