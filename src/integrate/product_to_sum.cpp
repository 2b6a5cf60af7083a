// Products of two sines or cosines of rational multiples of the variable, integrated as sums.
#include <optional>
#include <utility>

#include "integrate/engine_methods.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Integrates a product of two sines or cosines by rewriting it as a sum of two single ones. Each
// factor is reduced to its multiplier and a sine flag, a cosine-sine pair is put in sine-first
// order, and the matching identity gives two halves. These go separately to integrate_structural,
// and the answer is the sum of the two results.
struct SinCosMultiple {
    Rational multiplier;
    bool is_sin = false;
};

// sin(k x) or cos(k x) with a rational k (x itself, k*x or x*k).
std::optional<SinCosMultiple> match_sin_cos_of_multiple(const std::string& var, const Expr& f) {
    if (!is_call(f, "sin") && !is_call(f, "cos")) return std::nullopt;
    const bool is_sin = f.name() == "sin";
    const Expr& u = f.children()[0];
    if (is_var(u, var)) return SinCosMultiple{Rational::one(), is_sin};
    // A shifted argument such as x + 1 is no product and is refused; so is a product of three
    // factors.
    if (!has_kind(u, ExprKind::Mul) || u.children().size() != 2) return std::nullopt;
    const Expr& a = u.children()[0];
    const Expr& b = u.children()[1];
    if (a.is_number() && is_var(b, var)) return SinCosMultiple{a.to_rational(), is_sin};
    if (b.is_number() && is_var(a, var)) return SinCosMultiple{b.to_rational(), is_sin};
    return std::nullopt;
}

}  // namespace

IntegrationResult integrate_product_to_sum(Context& ctx, Expr integrand, const std::string& var) {
    // Every way out without an answer returns this one failure, which carries the integrand and an
    // empty message.
    IntegrationResult none = IntegrationResult::failure(integrand, "");
    if (!has_kind(integrand, ExprKind::Mul) || integrand.children().size() != 2) return none;
    std::optional<SinCosMultiple> first = match_sin_cos_of_multiple(var, integrand.children()[0]);
    std::optional<SinCosMultiple> second = match_sin_cos_of_multiple(var, integrand.children()[1]);
    if (!first || !second) return none;
    if (!first->is_sin && second->is_sin) std::swap(first, second);  // the sine's multiplier is a
    // These references are taken after the swap, so in the mixed case a belongs to the sine.
    const Rational& a = first->multiplier;
    const Rational& b = second->multiplier;
    const Expr x = ctx.make_symbol(var);
    const auto half = [&](const Rational& c, const char* name, const Rational& k) {
        return product(ctx, {num(ctx, c), call(ctx, name, product(ctx, {num(ctx, k), x}))});
    };
    const Rational plus = Rational::one_half();
    const Rational minus = -Rational::one_half();
    Expr h1, h2;
    const char* text = nullptr;
    if (first->is_sin && second->is_sin) {
        h1 = half(plus, "cos", a - b);
        h2 = half(minus, "cos", a + b);
        text = "trig product-to-sum (sin·sin)";
    } else if (first->is_sin) {
        // The order matters because sin((a - b)x) changes sign when a and b trade places. For
        // sin(3x) cos(x) the halves are (1/2) sin(4x) and (1/2) sin(2x).
        h1 = half(plus, "sin", a + b);
        h2 = half(plus, "sin", a - b);
        text = "trig product-to-sum (sin·cos)";
    } else {
        h1 = half(plus, "cos", a - b);
        h2 = half(plus, "cos", a + b);
        text = "trig product-to-sum (cos·cos)";
    }
    IntegrationResult r1 = integrate_structural(ctx, h1, var);
    // Both halves must succeed; an antiderivative of one alone would not answer the product.
    if (!r1.ok) return none;
    IntegrationResult r2 = integrate_structural(ctx, h2, var);
    if (!r2.ok) return none;
    return IntegrationResult::answer(sum(ctx, {r1.antiderivative, r2.antiderivative}), text);
}

}  // namespace orvanel
