// Rules for the reciprocal of x + a, symbolic powers of linear arguments, and powers of a
// binomial a + b*x^2.
#include <optional>
#include <string>
#include <utility>

#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Largest k of the reduction formula for (a + b*x^2)^-k: each level adds one term.
constexpr std::int32_t kMaxBinomialReduction = 256;

bool is_var_squared(const Expr& e, const std::string& var) {
    return is_power_with_exponent(e, Rational(2)) && is_var(e.children()[0], var);
}

// a and b of a base Q = a + b*x^2 (both non-zero, rational).
struct Binomial {
    // Both are running sums that read_binomial adds to term by term.
    Rational a, b;
};

// Collects the numeric terms into a and the coefficients of x^2 into b, so 3 - 2*x^2 yields a = 3,
// b = -2. The terms may come in any order.
std::optional<Binomial> read_binomial(const Expr& Q, const std::string& var) {
    if (!has_kind(Q, ExprKind::Add)) return std::nullopt;
    Binomial r;
    for (const Expr& t : Q.children()) {
        if (t.is_number()) {
            r.a += t.to_rational();
        } else if (is_var_squared(t, var)) {
            r.b += Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 &&
                   ((t.children()[0].is_number() && is_var_squared(t.children()[1], var)) ||
                    (t.children()[1].is_number() && is_var_squared(t.children()[0], var)))) {
            r.b += (t.children()[0].is_number() ? t.children()[0] : t.children()[1]).to_rational();
        } else {
            // A linear term, a symbolic coefficient or another power of the variable makes the
            // whole base unsuitable.
            return std::nullopt;
        }
    }
    // The callers divide by a, so a zero must not get out of here; with b zero the base would be a
    // plain constant.
    if (r.a.is_zero() || r.b.is_zero()) return std::nullopt;
    return r;
}

Expr sqrt_of(Context& ctx, const Rational& q) { return call(ctx, "sqrt", num(ctx, q)); }

}  // namespace

// Accepts a sum with one bare x whose other terms, symbols included, are free of the variable. The
// base is reused unchanged as the argument of the logarithm. 1/(2*x + 1) declines, because 2*x is
// neither the variable itself nor free of it.
std::optional<IntegrationResult> integrate_one_over_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-1))) return std::nullopt;
    const Expr& base = f.children()[0];
    if (!has_kind(base, ExprKind::Add)) return std::nullopt;
    int var_terms = 0;
    for (const Expr& t : base.children()) {
        if (is_var(t, var)) {
            ++var_terms;
        } else if (!free_of(t, var)) {
            return std::nullopt;
        }
    }
    // Zero would mean a constant base such as a + 3, whose reciprocal does not integrate to a
    // logarithm.
    if (var_terms != 1) return std::nullopt;
    return IntegrationResult::answer(call(ctx, "log", base), "∫dx/(x+a) = log(x+a)");
}

std::optional<IntegrationResult> integrate_linear_power(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Pow)) return std::nullopt;
    Expr L = f.children()[0];
    Expr n = f.children()[1];
    // A nested power (L^m)^n is treated as L^(m*n), provided both exponents are free of the
    // variable.
    if (has_kind(L, ExprKind::Pow)) {
        const Expr& m = L.children()[1];
        if (!free_of(m, var) || !free_of(n, var)) return std::nullopt;
        // m refers to a child of L, so the product has to be formed before L is reassigned on the
        // next line.
        n = product(ctx, {m, n});
        L = Expr(L.children()[0]);
    }
    // Numeric exponents decline, which also keeps out n = -1, where n + 1 in the denominator would
    // be zero. The test runs after the folding, so it sees the combined exponent.
    if (!free_of(n, var) || n.is_number()) return std::nullopt;
    const std::optional<LinearArgument> lin = match_linear_argument(ctx, L, var);
    if (!lin) return std::nullopt;
    const Expr s = sum(ctx, {n, num(ctx, 1)});
    // Differentiating L^s brings down s*c, which the two reciprocals cancel: (2*x + 3)^p gives
    // (2*x + 3)^(p+1)/(2*(p+1)).
    return IntegrationResult::answer(product(ctx, {power(ctx, s, -1), power(ctx, lin->coefficient, -1), power(ctx, L, s)}),
                                     "∫(c·x+d)^n dx = (c·x+d)^(n+1)/(c·(n+1))");
}

// The derivative of x*Q^(-1/2) is (Q - b*x^2)*Q^(-3/2) = a*Q^(-3/2), so dividing by a is enough
// and b drops out. The signs of a and b do not matter here.
std::optional<IntegrationResult> integrate_binomial_minus_three_halves(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-3) / Rational(2))) return std::nullopt;
    const Expr& Q = f.children()[0];
    const std::optional<Binomial> ab = read_binomial(Q, var);
    if (!ab) return std::nullopt;
    return IntegrationResult::answer(
        product(ctx, {num(ctx, Rational::one() / ab->a), ctx.make_symbol(var), power(ctx, Q, num(ctx, -Rational::one_half()))}),
        "∫(a+bx²)^(-3/2) dx = x/(a·√(a+bx²))");
}

std::optional<IntegrationResult> integrate_binomial_power_reduction(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Pow)) return std::nullopt;
    const std::optional<std::int32_t> e = small_integer_value(f.children()[1]);
    // INT32_MIN is excluded because its negation on the next line would overflow.
    if (!e || *e >= 0 || *e == INT32_MIN) return std::nullopt;
    const std::int32_t k = -*e;
    if (k < 2 || k > kMaxBinomialReduction) return std::nullopt;
    const Expr& Q = f.children()[0];
    const std::optional<Binomial> ab = read_binomial(Q, var);
    // a and b must have the same sign, or sqrt(a*b) and sqrt(b/a) below would not be real.
    if (!ab || sgn((ab->a * ab->b).num()) <= 0) return std::nullopt;
    const Rational& a = ab->a;
    const Expr x = ctx.make_symbol(var);
    // The first level is the arctangent form; for a, b < 0 it changes sign with Q.
    Expr I = product(ctx, {power(ctx, sqrt_of(ctx, a * ab->b), -1), call(ctx, "atan", product(ctx, {sqrt_of(ctx, ab->b / a), x}))});
    if (sgn(a.num()) < 0) I = product(ctx, {num(ctx, -1), I});
    for (std::int32_t i = 2; i <= k; ++i) {
        const Rational denom = Rational(2) * Rational(i - 1) * a;
        const Expr T1 = product(ctx, {num(ctx, Rational::one() / denom), x, power(ctx, Q, -(i - 1))});
        const Expr T2 = product(ctx, {num(ctx, Rational(2 * i - 3) / denom), I});
        I = sum(ctx, {T1, T2});
    }
    return IntegrationResult::answer(std::move(I), "∫1/(a+bx²)^k dx (reduction)");
}

// Does one reduction step and leaves the integral of 1/Q to integrate_step, so unlike the
// arctangent rule above it does not depend on the sign of a*b. For 1 - x^2 the result is x/(2*(1 -
// x^2)) plus half the integral of 1/(1 - x^2).
std::optional<IntegrationResult> integrate_binomial_inverse_square(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-2))) return std::nullopt;
    const Expr& Q = f.children()[0];
    const std::optional<Binomial> ab = read_binomial(Q, var);
    if (!ab) return std::nullopt;
    const Expr R = power(ctx, Q, -1);
    IntegrationResult J = integrate_step(ctx, R, var);
    // When the inner integral is not solved the rule declines, instead of returning a partial
    // answer, and the walk goes on.
    if (!J.ok) return std::nullopt;
    const Expr c = num(ctx, Rational::one() / (Rational(2) * ab->a));
    return IntegrationResult::answer(sum(ctx, {product(ctx, {c, ctx.make_symbol(var), R}), product(ctx, {c, J.antiderivative})}),
                                     "∫1/(a+bx²)² dx");
}

}  // namespace orvanel
