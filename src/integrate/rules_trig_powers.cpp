// Powers and products of sin and cos (and powers of tan, sec, csc) of the variable itself:
//   f^n for f in sin, cos (2..20), tan (2..12), sec, csc (3..15)   reduction formulas, the
//                                     lower power integrated through the table
//   sin^m*cos^n with m = 1 or n = 1, sin^2*cos^2                  closed forms
//   sin/(1 + cos^2)                                              -atan(cos)
//   c*sin^m*cos^n, m + n <= 12, one exponent odd                 u = sin or u = cos
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// One matched factor of a product. The power can be zero or negative, because the matcher accepts
// each small integer exponent; the caller has to check the range.
struct SinCosPower {
    std::string name;  // "sin" or "cos"
    std::int32_t power;
};

// sin(x)^p or cos(x)^p with an integer p (p = 1 for the bare call).
std::optional<SinCosPower> match_sin_cos_power(const std::string& var, const Expr& e) {
    if (is_call_of_var(e, "sin", var) || is_call_of_var(e, "cos", var)) return SinCosPower{e.name(), 1};
    if (!has_kind(e, ExprKind::Pow)) return std::nullopt;
    const Expr& b = e.children()[0];
    if (!is_call_of_var(b, "sin", var) && !is_call_of_var(b, "cos", var)) return std::nullopt;
    const std::optional<std::int32_t> p = small_integer_value(e.children()[1]);
    if (!p) return std::nullopt;
    return SinCosPower{b.name(), *p};
}

// Computes k over i as a running product, for 0 <= i <= k. For k = 4 and i = 2 the steps are 3/1 =
// 3 and then 3·4/2 = 6. With i = 0 the loop does not run and the result is 1.
Rational binomial(std::int32_t k, std::int32_t i) {
    Rational c = Rational::one();
    for (std::int32_t j = 1; j <= i; ++j) c = c * Rational(k - i + j) / Rational(j);
    return c;
}

}  // namespace

// Performs one reduction step: it lowers the exponent by two, has the rule table integrate the
// lower power, and combines that result with a boundary term. For sin^5 the lower power is sin^3,
// whose own lower power is sin.
std::optional<IntegrationResult> integrate_trig_power_reduction(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Pow)) return std::nullopt;
    const std::optional<std::int32_t> exponent = small_integer_value(f.children()[1]);
    const Expr& B = f.children()[0];
    if (!exponent || !has_kind(B, ExprKind::Function) || B.children().size() != 1 || !is_var(B.children()[0], var))
        return std::nullopt;
    const std::int32_t n = *exponent;
    const std::string& name = B.name();
    // The lower limits keep n - 2 from going negative and the divisors n and n - 1 away from zero.
    // sec and csc start at 3 because integer_power has closed forms for their squares. The upper
    // limits bound the chain of reductions: from sin^20 there are at most ten lower powers.
    const bool sin_cos = (name == "sin" || name == "cos") && n >= 2 && n <= 20;
    const bool tan = name == "tan" && n >= 2 && n <= 12;
    const bool sec_csc = (name == "sec" || name == "csc") && n >= 3 && n <= 15;
    if (!sin_cos && !tan && !sec_csc) return std::nullopt;

    // The reduction is useful only with a finished lower integral, so a failure there fails the
    // whole rule.
    const IntegrationResult lower = apply_integration_rules(ctx, power(ctx, B, n - 2), var);
    if (!lower.ok) return std::nullopt;
    const Expr& I = lower.antiderivative;
    const Expr& u = B.children()[0];
    const Rational rn(n);
    if (name == "sin")
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational(-1) / rn), power(ctx, B, n - 1), call(ctx, "cos", u)}),
                      product(ctx, {num(ctx, Rational(n - 1) / rn), I})}),
            "∫sin^n reduction");
    if (name == "cos")
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one() / rn), power(ctx, B, n - 1), call(ctx, "sin", u)}),
                      product(ctx, {num(ctx, Rational(n - 1) / rn), I})}),
            "∫cos^n reduction");
    // Splits tan^n into tan^(n-2)·(sec² - 1). The sec² part integrates to tan^(n-1)/(n-1) and the
    // rest is minus the lower integral, so no factor k is needed here.
    if (name == "tan")
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one() / Rational(n - 1)), power(ctx, B, n - 1)}),
                      product(ctx, {num(ctx, -1), I})}),
            "∫tan^n reduction");
    // Weight of the lower integral for sec and csc. For n = 3 it is 1/2, so sec³ gives
    // sec(x)·tan(x)/2 plus half the integral of sec(x).
    const Rational k = Rational(n - 2) / Rational(n - 1);
    if (name == "sec")
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one() / Rational(n - 1)), power(ctx, B, n - 2), call(ctx, "tan", u)}),
                      product(ctx, {num(ctx, k), I})}),
            "∫sec^n reduction");
    // The range test above leaves csc as the one name that can reach this point. Its boundary term
    // has cot in place of tan and a minus sign.
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {num(ctx, Rational(-1) / Rational(n - 1)), power(ctx, B, n - 2), call(ctx, "cot", u)}),
                  product(ctx, {num(ctx, k), I})}),
        "∫csc^n reduction");
}

std::optional<IntegrationResult> integrate_sin_cos_products(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const std::optional<SinCosPower> p = match_sin_cos_power(var, f.children()[0]);
    const std::optional<SinCosPower> q = match_sin_cos_power(var, f.children()[1]);
    // Two different names mean that one factor is sin and the other cos, which the selection of m
    // and n below relies on.
    if (!p || !q || p->name == q->name) return std::nullopt;
    const std::int32_t m = p->name == "sin" ? p->power : q->power;
    const std::int32_t n = p->name == "cos" ? p->power : q->power;
    // Positive powers keep quotients such as sin(x)·cos(x)^-1 out and make the divisors n + 1 and
    // m + 1 nonzero.
    if (m < 1 || n < 1 || m > 20 || n > 20 || m + n > 20) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // This pair also satisfies the m == 1 test below, so it must be checked first to get the
    // double-angle form. It comes from sin(x)·cos(x) = sin(2x)/2.
    if (m == 1 && n == 1)
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational(-1) / Rational(4)), call(ctx, "cos", product(ctx, {num(ctx, 2), x}))}),
            "∫sin(x)·cos(x) = -1/4·cos(2x)");
    // Substitutes u = cos(x), du = -sin(x) dx: sin(x)·cos³(x) gives -cos⁴(x)/4. The n == 1 case
    // uses u = sin(x) and has no minus sign.
    if (m == 1)
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational(-1) / Rational(n + 1)), power(ctx, call(ctx, "cos", x), n + 1)}),
            "∫sin·cos^n = -cos^{n+1}/(n+1)");
    if (n == 1)
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational(1) / Rational(m + 1)), power(ctx, call(ctx, "sin", x), m + 1)}),
            "∫sin^m·cos = sin^{m+1}/(m+1)");
    // sin²·cos² equals sin²(2x)/4, which is (1 - cos(4x))/8; integrating term by term gives x/8 -
    // sin(4x)/32.
    if (m == 2 && n == 2)
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational(1) / Rational(8)), x}),
                      product(ctx, {num(ctx, Rational(-1) / Rational(32)), call(ctx, "sin", product(ctx, {num(ctx, 4), x}))})}),
            "∫sin²·cos² = x/8 - sin(4x)/32");
    return std::nullopt;
}

// Substituting u = cos(x) turns the integrand into -1/(1 + u²), hence the arctangent of cos(x)
// with a minus sign.
std::optional<IntegrationResult> integrate_sin_over_one_plus_cos_squared(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const auto is_denominator = [&](const Expr& d) {
        if (!is_power_with_exponent(d, Rational(-1)) || !has_kind(d.children()[0], ExprKind::Add)) return false;
        const Expr& s = d.children()[0];
        if (s.children().size() != 2) return false;
        // The sum has exactly two terms, so both flags can be set only if one term is the 1 and
        // the other is cos²(x), in either order.
        bool one = false, cos2 = false;
        for (const Expr& t : s.children()) {
            if (is_number_equal(t, Rational::one())) one = true;
            else if (is_power_with_exponent(t, Rational(2)) && is_call_of_var(t.children()[0], "cos", var)) cos2 = true;
        }
        return one && cos2;
    };
    const Expr& a = f.children()[0];
    const Expr& b = f.children()[1];
    if (!((is_call_of_var(a, "sin", var) && is_denominator(b)) || (is_call_of_var(b, "sin", var) && is_denominator(a))))
        return std::nullopt;
    return IntegrationResult::answer(
        product(ctx, {num(ctx, -1), call(ctx, "atan", call(ctx, "cos", ctx.make_symbol(var)))}),
        "∫sin(x)/(1+cos²(x)) dx = -atan(cos(x))");
}

// Gathers the total sin and cos powers of a product, sets constant factors aside, and integrates a
// polynomial in u = sin(x) or u = cos(x). An odd power is needed because one factor of it is used
// up by du, leaving an even power to rewrite as (1 - u²)^a.
std::optional<IntegrationResult> integrate_sin_cos_powers_odd(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    // The totals are 64-bit so that adding several 32-bit exponents cannot overflow before the
    // limit of 12 is checked.
    std::int64_t m = 0, n = 0;
    Rational coefficient = Rational::one();
    std::vector<Expr> constants;
    for (const Expr& g : f.children()) {
        if (is_call_of_var(g, "sin", var)) {
            ++m;
        } else if (is_call_of_var(g, "cos", var)) {
            ++n;
        } else if (has_kind(g, ExprKind::Pow) && has_kind(g.children()[0], ExprKind::Function) &&
                   g.children()[0].children().size() == 1 && is_var(g.children()[0].children()[0], var)) {
            const std::optional<std::int32_t> p = small_integer_value(g.children()[1]);
            if (!p || *p < 0) return std::nullopt;
            const std::string& name = g.children()[0].name();
            if (name == "sin") m += *p;
            else if (name == "cos") n += *p;
            else return std::nullopt;
        } else if (g.is_number()) {
            coefficient *= g.to_rational();
        } else if (free_of(g, var)) {
            // Factors without the variable, such as a symbol or sin of another symbol, are kept as
            // they are and multiplied back in at the end.
            constants.push_back(g);
        } else {
            return std::nullopt;
        }
    }
    // Bounding the sum also bounds the degree of the polynomial and lets m and n be narrowed to 32
    // bits below.
    if (m < 1 || n < 1 || m + n > 12) return std::nullopt;
    std::int32_t e, a, sigma;
    const char* u_name;
    const char* text;
    // With n odd, one cos(x) goes into du and the other n - 1 become (1 - u²)^a. When both powers
    // are odd this branch wins.
    if (n % 2 == 1) {
        u_name = "sin", e = static_cast<std::int32_t>(m), a = static_cast<std::int32_t>((n - 1) / 2), sigma = 1;
        text = "∫sin^m·cos^n (u=sin, n odd)";
    } else if (m % 2 == 1) {
        // Here du = -sin(x) dx, and sigma carries that minus sign into each term.
        u_name = "cos", e = static_cast<std::int32_t>(n), a = static_cast<std::int32_t>((m - 1) / 2), sigma = -1;
        text = "∫sin^m·cos^n (u=cos, m odd)";
    } else {
        return std::nullopt;
    }
    // u^e (1 - u^2)^a, densely by the power of u.
    std::vector<Rational> c(static_cast<std::size_t>(e + 2 * a + 2));
    // Expands (1 - u²)^a by the binomial theorem, shifted up by e. For sin²·cos³, e = 2 and a = 1,
    // so c[2] = 1 and c[4] = -1. The highest index, e + 2a, is within the vector.
    for (std::int32_t i = 0; i <= a; ++i) {
        const Rational b = binomial(a, i);
        c[static_cast<std::size_t>(e + 2 * i)] += i % 2 == 0 ? b : -b;
    }
    const Expr u = call(ctx, u_name, ctx.make_symbol(var));
    std::vector<Expr> terms;
    // Integrates u^k to u^(k+1)/(k+1). The example sin²·cos³ becomes sin³(x)/3 - sin⁵(x)/5; the
    // powers between, whose coefficients are zero, are skipped.
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k].is_zero()) continue;
        const std::int32_t k1 = static_cast<std::int32_t>(k) + 1;
        terms.push_back(product(ctx, {num(ctx, Rational(sigma) * c[k] / Rational(k1)), power(ctx, u, k1)}));
    }
    std::vector<Expr> factors{num(ctx, coefficient)};
    for (Expr& g : constants) factors.push_back(std::move(g));
    // There is at least one term, since i = 0 puts a 1 at u^e. With a = 0, as in sin²·cos, it is
    // the only one and is used directly instead of being wrapped in a sum.
    factors.push_back(terms.size() == 1 ? terms[0] : ctx.add(std::move(terms)));
    return IntegrationResult::answer(ctx.mul(std::move(factors)), text);
}

}  // namespace orvanel
