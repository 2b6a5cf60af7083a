// Reports of integrands whose antiderivatives need polylogarithms: x^n/(1 +- e^x) and x^n
// times one of tanh(x), coth(x), tan(x), cot(x), sinh(x)/cosh(x). A report ends the table walk
// and leaves the integral unevaluated. A product whose two such factors cancel (x^n*tanh*coth,
// x^n*tan*cot) is elementary and is integrated instead.
#include <optional>
#include <string>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// 1 + e^x or 1 - e^x.
bool is_one_plus_minus_exp(const Expr& s, const std::string& var) {
    if (!has_kind(s, ExprKind::Add)) return false;
    bool one = false, exp = false;
    for (const Expr& t : s.children()) {
        // The constant must be exactly 1, so e^x - 1 is no match, and neither is a scaled
        // exponential such as 2*e^x. Term order does not matter.
        if (is_number_equal(t, Rational::one())) {
            one = true;
        } else if (is_call_of_var(t, "exp", var) ||
                   (has_kind(t, ExprKind::Mul) && t.children().size() == 2 && is_number_equal(t.children()[0], Rational(-1)) &&
                    is_call_of_var(t.children()[1], "exp", var))) {
            exp = true;
        } else {
            return false;
        }
    }
    return one && exp;
}

}  // namespace

std::optional<IntegrationResult> integrate_power_over_one_plus_exp_non_elementary(Context&, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    bool power = false, denominator = false;
    for (const Expr& g : f.children()) {
        if (is_var(g, var)) {
            power = true;
        } else if (g.is_number()) {
            continue;
        } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var)) {
            const std::optional<std::int32_t> n = small_integer_value(g.children()[1]);
            // The exponent of x must be a positive integer; x^-1 or a fractional power declines
            // the product instead of reporting it.
            if (!n || *n <= 0) return std::nullopt;
            power = true;
        } else if (is_power_with_exponent(g, Rational(-1)) && is_one_plus_minus_exp(g.children()[0], var)) {
            // A second factor of this kind makes a different integrand, such as x/((1 + e^x)*(1 -
            // e^x)), which this report does not cover.
            if (denominator) return std::nullopt;
            denominator = true;
        } else if (!free_of(g, var)) {
            return std::nullopt;
        }
    }
    if (!power || !denominator) return std::nullopt;
    // The whole of f goes into the report, so the numeric and other constant factors skipped in
    // the loop are not lost.
    return IntegrationResult::non_elementary_report(f, "∫x^n/(1±e^x) dx is non-elementary (dilogarithmic)");
}

std::optional<IntegrationResult> integrate_power_times_tanh_non_elementary(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    Rational c = Rational::one();
    std::optional<Rational> n;
    // Counts of tanh (or sinh/cosh), coth, tan and cot factors.
    int tanh = 0, coth = 0, tan = 0, cot = 0;
    // sinh and 1/cosh are tracked apart because they may come in either order; together they count
    // as one tanh after the loop.
    bool sinh = false, reciprocal_cosh = false;
    for (const Expr& g : f.children()) {
        if (g.is_number()) {
            c *= g.to_rational();
        } else if (is_call_of_var(g, "tanh", var)) {
            ++tanh;
        } else if (is_call_of_var(g, "coth", var)) {
            ++coth;
        } else if (is_call_of_var(g, "tan", var)) {
            ++tan;
        } else if (is_call_of_var(g, "cot", var)) {
            ++cot;
        } else if (is_call_of_var(g, "sinh", var) && !sinh) {
            sinh = true;
        } else if (is_power_with_exponent(g, Rational(-1)) && is_call_of_var(g.children()[0], "cosh", var) && !reciprocal_cosh) {
            reciprocal_cosh = true;
        } else if (is_var(g, var) && !n) {
            n = Rational::one();
        } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var) && g.children()[1].is_number() &&
                   !g.children()[1].to_rational().is_zero() && !n) {
            // The !n guard allows a single power of x, which may be negative or fractional. A zero
            // exponent or a second power falls to the else branch.
            n = g.children()[1].to_rational();
        } else {
            // Symbolic constants also end up here. The elementary answer below is rebuilt from c
            // and n alone, so it could not carry them.
            return std::nullopt;
        }
    }
    // sinh without 1/cosh, or the reverse, is no tanh. Without a power of x the rule declines too,
    // since tanh(x) alone has the elementary integral log(cosh(x)).
    if (sinh != reciprocal_cosh || !n) return std::nullopt;
    if (sinh) ++tanh;
    const int marks = tanh + coth + tan + cot;
    // One mark is one uncancelled function times x^n. Two marks go on to the cancellation test,
    // where pairs such as tanh*tanh or tanh*cot are declined.
    if (marks == 1) return IntegrationResult::non_elementary_report(f, "∫x^n·tanh/coth(x) dx is non-elementary (dilogarithmic)");
    // tanh*coth = tan*cot = 1: what is left is c*x^n.
    if (marks != 2 || !((tanh == 1 && coth == 1) || (tan == 1 && cot == 1))) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // n = -1 needs the logarithm, because n + 1 would be zero in the division below.
    if (*n == Rational(-1)) return IntegrationResult::answer(product(ctx, {num(ctx, c), call(ctx, "log", x)}), "∫x^n·tanh(x)·coth(x) dx");
    const Rational n1 = *n + Rational::one();
    // For 3*x^2*tanh(x)*coth(x), c = 3 and n1 = 3, so the answer is 1*x^3.
    return IntegrationResult::answer(product(ctx, {num(ctx, c / n1), power(ctx, x, num(ctx, n1))}), "∫x^n·tanh(x)·coth(x) dx");
}

}  // namespace orvanel
