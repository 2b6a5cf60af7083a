// Logarithms over linear expressions, integrated with the dilogarithm and trilogarithm
// Polylog(2, z) and Polylog(3, z):
//   c*log(x)/(d + a*x)      c/a * (log(x)*log(1 + W x) + Li2(-W x)),  W = a/d
//   log(1 + a*x)/x          -Li2(-a x)
//   log(x)^2/(1 + a*x)      -1/a * (2 Li3(-a x) - 2 log(x) Li2(-a x) - log(x)^2 log(1 + a x))
// All three are special-function forms.
#include <optional>
#include <string>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// x (1) or a product of a number a and x (a).
std::optional<Rational> linear_term(const Expr& t, const std::string& var) {
    // A bare x has the implied coefficient 1. Products of more than two factors are refused, and a
    // zero coefficient is not filtered here, so callers test for it.
    if (is_var(t, var)) return Rational::one();
    if (!has_kind(t, ExprKind::Mul) || t.children().size() != 2) return std::nullopt;
    const Expr& p = t.children()[0];
    const Expr& q = t.children()[1];
    if (p.is_number() && is_var(q, var)) return p.to_rational();
    if (q.is_number() && is_var(p, var)) return q.to_rational();
    return std::nullopt;
}

// a of the sum 1 + a*x (exactly two terms, either order); empty otherwise or for a = 0.
std::optional<Rational> one_plus_linear(const Expr& s, const std::string& var) {
    // The constant has to be exactly 1 because the callers use a directly in the polylogarithm
    // argument. log(2 + x)/x, for example, would need an extra log(2)*log(x) term.
    if (!has_kind(s, ExprKind::Add) || s.children().size() != 2) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!is_number_equal(s.children()[i], Rational::one())) continue;
        const std::optional<Rational> a = linear_term(s.children()[1 - i], var);
        if (a && !a->is_zero()) return a;
    }
    return std::nullopt;
}

// The order is the first argument and z the second; the rules below build their polylogarithms
// through this helper to keep that order.
Expr polylog(Context& ctx, std::int32_t order, Expr z) {
    return ctx.make_function("Polylog", {num(ctx, order), std::move(z)});
}

}  // namespace

// Factors d out of the denominator, so that d + a*x = d*(1 + W*x). When the bracket is
// differentiated, the two log(1 + W*x)/x parts cancel and W*log(x)/(1 + W*x) remains; the factor
// c/a turns that into the integrand. For 3*log(x)/(2 + 4*x), W = 2 and the factor is 3/4.
std::optional<IntegrationResult> integrate_log_over_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() < 2 || f.children().size() > 3) return std::nullopt;
    Rational c = Rational::one();
    Expr log_x, base;
    for (const Expr& g : f.children()) {
        // The tests for an empty log_x and base make a repeated logarithm or reciprocal fall
        // through to the refusal, so it can't replace the first one.
        if (is_call_of_var(g, "log", var) && !log_x) log_x = g;
        else if (is_power_with_exponent(g, Rational(-1)) && !base) base = g.children()[0];
        else if (g.is_number()) c *= g.to_rational();
        else return std::nullopt;
    }
    if (!log_x || !base || !has_kind(base, ExprKind::Add) || base.children().size() != 2) return std::nullopt;
    Rational d0 = Rational::one(), a = Rational::one();
    for (const Expr& t : base.children()) {
        if (t.is_number()) d0 = t.to_rational();
        else if (std::optional<Rational> k = linear_term(t, var)) a = *k;
        else return std::nullopt;
    }
    // W divides by d0 and the outer factor divides by a, so neither may be zero. log(x)/(a*x) has
    // no sum below and was already refused.
    if (d0.is_zero() || a.is_zero()) return std::nullopt;
    const Rational W = a / d0;
    const Expr x = ctx.make_symbol(var);
    const Expr inner = sum(ctx, {product(ctx, {log_x, call(ctx, "log", sum(ctx, {num(ctx, 1), product(ctx, {num(ctx, W), x})}))}),
                                 polylog(ctx, 2, product(ctx, {num(ctx, -W), x}))});
    // The sign of W affects only the description; the formula is the same for both signs.
    return IntegrationResult::special_function(product(ctx, {num(ctx, c / a), inner}),
                                               sgn(W.num()) > 0 ? "∫c·log(x)/(1+ax) dx via Li₂" : "∫c·log(x)/(1−ax) dx via Li₂");
}

// Rests on the derivative of Li2(u) being -log(1 - u)/u * u'. With u = -a*x, the negated
// dilogarithm differentiates to log(1 + a*x)/x. For log(1 - 3*x)/x, a = -3 and the answer is
// -Li2(3*x).
std::optional<IntegrationResult> integrate_log_linear_over_x(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    Expr log_factor;
    bool reciprocal = false;
    for (const Expr& g : f.children()) {
        if (is_call(g, "log")) log_factor = g;
        else if (is_power_with_exponent(g, Rational(-1)) && is_var(g.children()[0], var)) reciprocal = true;
        else return std::nullopt;
    }
    // With exactly two factors, both conditions can hold only if one factor is the logarithm and
    // the other is 1/x. A numeric coefficient would be a third factor and is refused above.
    if (!log_factor || !reciprocal) return std::nullopt;
    const std::optional<Rational> a = one_plus_linear(log_factor.children()[0], var);
    if (!a) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    return IntegrationResult::special_function(
        product(ctx, {num(ctx, -1), polylog(ctx, 2, product(ctx, {num(ctx, -*a), x}))}),
        sgn(a->num()) < 0 ? "∫log(1−ax)/x dx = −Li₂(ax)" : "∫log(1+ax)/x dx = −Li₂(−ax)");
}

// Takes only denominators 1 + a*x, unlike integrate_log_over_linear, which also rescales other
// constants.
std::optional<IntegrationResult> integrate_log_squared_over_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    Expr log_x, base;
    for (const Expr& g : f.children()) {
        // log_x keeps the logarithm without its square, because the answer needs it to the first
        // power and to the second.
        if (is_power_with_exponent(g, Rational(2)) && is_call_of_var(g.children()[0], "log", var)) log_x = g.children()[0];
        else if (is_power_with_exponent(g, Rational(-1))) base = g.children()[0];
        else return std::nullopt;
    }
    if (!log_x || !base) return std::nullopt;
    const std::optional<Rational> a = one_plus_linear(base, var);
    if (!a) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr minus_ax = product(ctx, {num(ctx, -*a), x});
    // On differentiation the Li2/x terms from the first two products cancel, and so do the
    // log(x)*log(1 + a*x)/x terms from the last two. Changing one coefficient alone breaks this.
    const Expr S = sum(ctx, {product(ctx, {num(ctx, 2), polylog(ctx, 3, minus_ax)}),
                             product(ctx, {num(ctx, -2), log_x, polylog(ctx, 2, minus_ax)}),
                             product(ctx, {num(ctx, -1), power(ctx, log_x, 2),
                                           call(ctx, "log", sum(ctx, {num(ctx, 1), product(ctx, {num(ctx, *a), x})}))})});
    // The sum differentiates to -a*log(x)^2/(1 + a*x).
    return IntegrationResult::special_function(product(ctx, {num(ctx, Rational(-1) / *a), S}),
                                               sgn(a->num()) < 0 ? "∫log²(x)/(1−ax) dx via Li₃/Li₂"
                                                                 : "∫log²(x)/(1+ax) dx via Li₃/Li₂");
}

}  // namespace orvanel
