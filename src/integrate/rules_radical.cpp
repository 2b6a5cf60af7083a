// Reciprocals involving square roots of simple polynomials in the variable:
//   1/(x^n sqrt(a + b x^2)), n = 1..6      t = 1/x and a reduction in t
//   1/(sqrt(a + x^2) + x), a > 0           x sqrt(a + x^2)/(2a) + log|x + sqrt(a + x^2)|/2 - x^2/(2a)
//   c/(sqrt(x) sqrt(a - x)), a > 0         2c asin(sqrt(x/a))
//   1/sqrt(x (a - x))                      asin(2x/a - 1) for a number a > 0, otherwise
//                                          atan((2x - a)/(2 sqrt(x (a - x)))), right for either sign
#include <optional>
#include <string>
#include <vector>

#include "integrate/engine_routines.h"
#include "integrate/expr_shapes.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// The antiderivative in t of t^k/Q, where Q^2 = a t^2 + b. Q is built as t*sqrt(a + b x^2)
// with x = 1/t rather than as sqrt(a t^2 + b): the two agree for x > 0, and only the first
// keeps the sign that makes the result right for x < 0 as well.
struct PowerOverRoot {
    // Held by reference, so the object must not outlive the context.
    Context& ctx;
    // In terms of t, a belongs to the square and b is the constant, the reverse of their places in
    // a + b x^2. a must not be zero, because the reduction divides by it.
    Rational a, b;
    Expr t, root, Q;  // root = sqrt(a + b x^2), Q = t*root

    // Differentiating t^(k-1) Q gives (k a t^k + (k-1) b t^(k-2))/Q, and solving for t^k/Q lowers
    // k by two. Even k ends at 0 and odd k at 1, so k must not be negative. The result is empty
    // only when the case k = 0 is reached and has no real form.
    std::optional<Expr> operator()(std::int32_t k) const {
        if (k == 0) {
            if (sgn(a.num()) > 0) {
                const Expr r = sqrt_of_number(ctx, a);
                // For x < 0 both t and Q are negative, so the logarithm needs the absolute value.
                // The derivative of Q is a t/Q for either sign of Q, so the form holds on both
                // sides of zero.
                return product(ctx, {power(ctx, r, -1), call(ctx, "log", call(ctx, "abs", sum(ctx, {product(ctx, {r, t}), Q})))});
            }
            if (sgn(b.num()) <= 0) return std::nullopt;  // a t^2 + b < 0 everywhere
            // a < 0 < b: (1/c) atan(c t/Q) with c = sqrt(-a), and t/Q = 1/root.
            const Expr c = sqrt_of_number(ctx, -a);
            return product(ctx, {power(ctx, c, -1), call(ctx, "atan", product(ctx, {c, power(ctx, root, -1)}))});
        }
        // Since Q^2 = a t^2 + b, the derivative of Q is a t/Q, and Q/a is the integral of t/Q.
        if (k == 1) return product(ctx, {num(ctx, Rational::one() / a), Q});
        const std::optional<Expr> lower = (*this)(k - 2);
        if (!lower) return std::nullopt;
        const Rational ak = a * Rational(k);
        // For k = 3 and a = b = 1 this gives t^2 Q/3 - (2/3) Q, the second Q coming from the case
        // k = 1.
        return sum(ctx, {product(ctx, {num(ctx, Rational::one() / ak), power(ctx, t, k - 1), Q}),
                         product(ctx, {num(ctx, -b * Rational(k - 1) / ak), *lower})});
    }
};

// n of x^n (x itself is 1) with a positive integer n, else 0.
std::int32_t positive_var_power(const Expr& e, const std::string& var, bool negative) {
    // With negative set, the exponent is read with its sign turned, so x^-3 gives 3 and a bare x
    // gives 0. Callers use the 0 as false.
    if (!negative && is_var(e, var)) return 1;
    if (!has_kind(e, ExprKind::Pow) || !is_var(e.children()[0], var)) return 0;
    const std::optional<std::int32_t> p = small_integer_value(e.children()[1]);
    if (!p) return 0;
    const std::int32_t n = negative ? -*p : *p;
    return n >= 1 ? n : 0;
}

// The same factor can arrive as x^(-1/2) or as sqrt(x)^-1, and both spellings are accepted.
bool is_inverse_sqrt_of_var(const Expr& e, const std::string& var) {
    if (is_power_with_exponent(e, -Rational::one_half()) && is_var(e.children()[0], var)) return true;
    return is_power_with_exponent(e, Rational(-1)) && is_call(e.children()[0], "sqrt") && is_var(e.children()[0].children()[0], var);
}

// Takes (a - x)^(-1/2) and sqrt(a - x)^-1. A zero from match_constant_minus_var is read as no
// match.
bool is_inverse_sqrt_of_const_minus_var(const Expr& e, const std::string& var) {
    if (is_power_with_exponent(e, -Rational::one_half()) && has_kind(e.children()[0], ExprKind::Add))
        return !match_constant_minus_var(var, e.children()[0]).is_zero();
    return is_power_with_exponent(e, Rational(-1)) && is_call(e.children()[0], "sqrt") &&
           !match_constant_minus_var(var, e.children()[0].children()[0]).is_zero();
}

// Tests a factor inside a reciprocal product, where the root itself is not inverted: sqrt(u) or
// u^(1/2) with u either x or a - x.
bool is_sqrt_var_or_sqrt_const_minus_var(const Expr& e, const std::string& var) {
    const auto radicand_ok = [&](const Expr& u) { return is_var(u, var) || !match_constant_minus_var(var, u).is_zero(); };
    if (is_call(e, "sqrt")) return radicand_ok(e.children()[0]);
    return is_power_with_exponent(e, Rational::one_half()) && radicand_ok(e.children()[0]);
}

// Counts the roots of x and of a - x among the factors (and the factors of a reciprocal
// product), recording a.
struct ArcsineFactorCount {
    // A reference, so the string passed to the constructor must outlive the counter.
    const std::string& var;
    int roots_of_var = 0;
    int roots_of_difference = 0;
    // Meaningful only once roots_of_difference is above zero.
    Rational a;

    explicit ArcsineFactorCount(const std::string& v) : var(v) {}

    // Does not record whether a root is divided by. The caller checks that separately, so the
    // counts alone do not establish a match.
    void visit(const Expr& e) {
        if (is_sqrt_var_power(var, e)) {
            ++roots_of_var;
        } else if (is_radical_of_constant_minus_var(var, e)) {
            ++roots_of_difference;
            // The radicand sits at a different depth in each spelling: directly under sqrt(u), two
            // levels down in sqrt(u)^-1, and as the base in a plain power of u.
            const Expr& r = is_call(e, "sqrt") ? e.children()[0]
                            : is_call(e.children()[0], "sqrt") ? e.children()[0].children()[0]
                                                               : e.children()[0];
            // A second root of a difference would overwrite a, but the count is then 2 and the
            // caller declines.
            a = match_constant_minus_var(var, r);
        } else if (is_power_with_exponent(e, Rational(-1)) && has_kind(e.children()[0], ExprKind::Mul)) {
            // Descends into 1/(sqrt(x) sqrt(a - x)), so both roots are counted as if they were
            // separate factors.
            for (const Expr& g : e.children()[0].children()) visit(g);
        }
    }
};

}  // namespace

// With x = 1/t, dx is -dt/t^2 and 1/root is t/Q, so the integrand becomes -t^(n-1)/Q. The work is
// to read n, a and b, then negate the reduction for k = n - 1. For 1/(x^2 sqrt(4 + x^2)) that
// gives -sqrt(4 + x^2)/(4x).
std::optional<IntegrationResult> integrate_inverse_power_times_sqrt_quadratic(Context& ctx, const Expr& f,
                                                                               const std::string& var) {
    std::int32_t n = 0;
    Expr u;
    if (has_kind(f, ExprKind::Mul) && f.children().size() == 2) {
        // Tries either factor as the power of x, so the order of the two does not matter. If
        // neither fits, n stays 0.
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& p = f.children()[i];
            const Expr& r = f.children()[1 - i];
            const std::int32_t k = positive_var_power(p, var, true);
            if (k && is_power_with_exponent(r, Rational(-1)) && is_call(r.children()[0], "sqrt")) {
                n = k;
                u = r.children()[0].children()[0];
            }
        }
    } else if (is_power_with_exponent(f, Rational(-1)) && has_kind(f.children()[0], ExprKind::Mul) &&
               f.children()[0].children().size() == 2) {
        // The other spelling, one reciprocal around the whole product, so here the power of x has
        // a positive exponent.
        const Expr& m = f.children()[0];
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int32_t k = positive_var_power(m.children()[i], var, false);
            if (k && is_call(m.children()[1 - i], "sqrt")) {
                n = k;
                u = m.children()[1 - i].children()[0];
            }
        }
    }
    // n is tested first because u is still empty when nothing matched. The upper bound keeps k at
    // 5 or below and so limits the depth of the recursion and the size of the answer.
    if (n < 1 || n > 6 || !has_kind(u, ExprKind::Add) || u.children().size() != 2) return std::nullopt;
    // Optional, so that a missing term is told apart from a number that was read. A linear term or
    // a symbolic coefficient declines.
    std::optional<Rational> a, b;
    for (const Expr& t : u.children()) {
        if (t.is_number()) {
            a = t.to_rational();
        } else if (is_power_with_exponent(t, Rational(2)) && is_var(t.children()[0], var)) {
            b = Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 && t.children()[0].is_number() &&
                   is_power_with_exponent(t.children()[1], Rational(2)) && is_var(t.children()[1].children()[0], var)) {
            b = t.children()[0].to_rational();
        } else {
            return std::nullopt;
        }
    }
    if (!a || !b || a->is_zero() || b->is_zero()) return std::nullopt;
    if (sgn(a->num()) < 0 && sgn(b->num()) < 0) return std::nullopt;  // no real point at all
    const Expr x = ctx.make_symbol(var);
    const Expr t = power(ctx, x, -1);
    const Expr root = call(ctx, "sqrt", u);
    const PowerOverRoot reduce{ctx, *a, *b, t, root, product(ctx, {t, root})};
    const std::optional<Expr> G = reduce(n - 1);
    if (!G) return std::nullopt;
    return IntegrationResult::answer(product(ctx, {num(ctx, -1), *G}), "∫dx/(x^n·√(a+bx²)) via t=1/x + reduction");
}

// Multiplying by sqrt(a + x^2) - x turns the denominator into the constant a, so the integrand is
// (sqrt(a + x^2) - x)/a, which integrates term by term.
std::optional<IntegrationResult> integrate_one_over_sqrt_plus_x(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-1)) || !has_kind(f.children()[0], ExprKind::Add)) return std::nullopt;
    const Expr& s = f.children()[0];
    if (s.children().size() != 2) return std::nullopt;
    Expr root;
    for (std::size_t i = 0; i < 2; ++i)
        if (is_call(s.children()[i], "sqrt") && is_var(s.children()[1 - i], var)) root = s.children()[i];
    // The loop leaves root empty unless one term is a square root and the other is exactly the
    // variable.
    if (!root) return std::nullopt;
    const Expr& u = root.children()[0];
    if (!has_kind(u, ExprKind::Add) || u.children().size() != 2) return std::nullopt;
    std::optional<Rational> a;
    bool square = false;
    // The x^2 term must have coefficient one. With 3x^2 under the root, the conjugate product
    // would be a + 2x^2 and no longer constant.
    for (const Expr& t : u.children()) {
        if (t.is_number()) a = t.to_rational();
        else if (is_power_with_exponent(t, Rational(2)) && is_var(t.children()[0], var)) square = true;
        else return std::nullopt;
    }
    if (!a || !square || sgn(a->num()) <= 0) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr r = call(ctx, "sqrt", u);
    // For a = 4 this is 1/8 and the answer is x r/8 + log|x + r|/2 - x^2/8. The logarithm keeps
    // the weight 1/2 because its factor a cancels the division by a.
    const Rational k = Rational::one() / (Rational(2) * *a);
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {num(ctx, k), x, r}),
                  product(ctx, {num(ctx, Rational::one_half()), call(ctx, "log", call(ctx, "abs", sum(ctx, {x, r})))}),
                  product(ctx, {num(ctx, -k), x, x})}),
        "∫dx/(√(a+x²)+x) via rationalisation");
}

// With s = sqrt(x/a), the derivative of 2 asin(s) is 1/(sqrt(x) sqrt(a - x)). Each factor passes
// two checks: the counter finds the roots and a, and the shape tests make sure that they are
// divided by.
std::optional<IntegrationResult> integrate_one_over_sqrt_x_sqrt_a_minus_x(Context& ctx, const Expr& f, const std::string& var) {
    std::vector<Expr> factors;
    // A lone reciprocal is treated as a list of one factor, so the loop below serves both shapes.
    if (has_kind(f, ExprKind::Mul)) factors.assign(f.children().begin(), f.children().end());
    else factors.push_back(f);
    ArcsineFactorCount count(var);
    std::vector<Expr> constants;
    for (const Expr& g : factors) {
        count.visit(g);
        if (is_inverse_sqrt_of_var(g, var) || is_inverse_sqrt_of_const_minus_var(g, var)) continue;
        if (is_power_with_exponent(g, Rational(-1)) && has_kind(g.children()[0], ExprKind::Mul)) {
            // Only the two kinds of root may stand inside the reciprocal product. A constant
            // there, as in 1/(3 sqrt(x) sqrt(1 - x)), declines.
            for (const Expr& h : g.children()[0].children())
                if (!is_sqrt_var_or_sqrt_const_minus_var(h, var)) return std::nullopt;
            continue;
        }
        if (free_of(g, var)) {
            constants.push_back(g);
            continue;
        }
        return std::nullopt;
    }
    // Exactly one root of each kind is required. The sign of a comes last, since a has been set
    // only if a difference was counted. A positive a is needed for both roots to be real.
    if (count.roots_of_var != 1 || count.roots_of_difference != 1 || sgn(count.a.num()) <= 0) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const bool unit = count.a.is_one();
    const Expr inner = unit ? x : product(ctx, {x, num(ctx, Rational::one() / count.a)});
    Expr F = product(ctx, {num(ctx, 2), call(ctx, "asin", call(ctx, "sqrt", inner))});
    if (!constants.empty()) {
        // F moves into the list and is then assigned the product, so constant factors, symbolic
        // ones included, multiply the answer.
        constants.push_back(std::move(F));
        F = ctx.mul(std::move(constants));
    }
    return IntegrationResult::answer(std::move(F), unit ? "∫1/(√x·√(1−x)) dx = 2·asin(√x)" : "∫1/(√x·√(a−x)) dx = 2·asin(√(x/a))");
}

// Here a may be symbolic. For w = (2x - a)/(2 sqrt(m)) with m = x (a - x), 1 + w^2 is a^2/(4m) and
// the derivative of w is a^2/(4m sqrt(m)). The a^2 cancels, so atan(w) has derivative 1/sqrt(m)
// whatever the sign of a.
std::optional<IntegrationResult> integrate_one_over_sqrt_x_times_a_minus_x(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, -Rational::one_half()) || !has_kind(f.children()[0], ExprKind::Mul)) return std::nullopt;
    const Expr& m = f.children()[0];
    if (m.children().size() != 2) return std::nullopt;
    Expr s;
    for (std::size_t i = 0; i < 2; ++i)
        if (is_var(m.children()[i], var) && has_kind(m.children()[1 - i], ExprKind::Add)) s = m.children()[1 - i];
    if (!s) return std::nullopt;
    Expr a = ctx.zero();
    bool minus_x = false;
    // Terms free of x add up to a, so y + 3 - x gives a = y + 3. The -x may occur once. A second
    // one falls through to the free_of test and declines.
    for (const Expr& t : s.children()) {
        if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 &&
            ((is_number_equal(t.children()[0], Rational(-1)) && is_var(t.children()[1], var)) ||
             (is_number_equal(t.children()[1], Rational(-1)) && is_var(t.children()[0], var))) &&
            !minus_x) {
            minus_x = true;
        } else if (free_of(t, var)) {
            a = ctx.add({a, t});
        } else {
            return std::nullopt;
        }
    }
    // With a = 0 the radicand is -x^2, which is never positive for real x. Only a numeric zero is
    // detected.
    if (!minus_x || (a.is_number() && a.to_rational().is_zero())) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // For a = 4 this gives asin(x/2 - 1), whose argument runs from -1 to 1 as x goes from 0 to 4.
    // A symbolic a has no known sign and takes the arctangent form with the negative numbers.
    if (a.is_number() && sgn(a.to_rational().num()) > 0)
        return IntegrationResult::answer(
            call(ctx, "asin", sum(ctx, {product(ctx, {num(ctx, 2), power(ctx, a, -1), x}), num(ctx, -1)})),
            "∫1/√(x·(a-x)) dx = asin(2x/a - 1)");
    // asin(2x/a - 1) has the sign of a in its derivative; this form has none.
    const Expr w = product(ctx, {sum(ctx, {product(ctx, {num(ctx, 2), x}), product(ctx, {num(ctx, -1), a})}),
                                 power(ctx, product(ctx, {num(ctx, 2), call(ctx, "sqrt", m)}), -1)});
    return IntegrationResult::answer(call(ctx, "atan", w), "∫1/√(x·(a-x)) dx = asin(2x/a - 1)");
}

}  // namespace orvanel
