// Rules for x^3/sqrt(1 + x^2) and k*x/sqrt(x^2 + b*x + c) in closed form.
#include <optional>
#include <string>
#include <utility>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Q of Q^(-1/2) or sqrt(Q)^(-1), else null.
Expr reciprocal_root_radicand(const Expr& g) {
    // The exponent test comes first because it establishes that g is a power, whose children are
    // the base at index 0 and the exponent at index 1.
    if (is_power_with_exponent(g, -Rational::one_half())) return g.children()[0];
    // Here the base is itself a call of sqrt, so the radicand lies two levels down.
    if (is_power_with_exponent(g, Rational(-1)) && is_call(g.children()[0], "sqrt")) return g.children()[0].children()[0];
    // Callers test the null handle as a boolean to tell "no reciprocal root" from a radicand.
    return Expr();
}

bool is_var_power(const Expr& e, const std::string& var, const Rational& k) {
    return is_power_with_exponent(e, k) && is_var(e.children()[0], var);
}

}  // namespace

// With S = sqrt(1 + x^2), S dS = x dx and x^2 = S^2 - 1, so the integrand becomes (S^2 - 1) dS,
// which gives S^3/3 - S.
std::optional<IntegrationResult> integrate_x_cubed_over_sqrt_one_plus_x_squared(Context& ctx, const Expr& f, const std::string& var) {
    // Exactly two factors are accepted, so a product that still carries a numeric coefficient as a
    // third factor declines.
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    bool cube = false, radicand = false;
    for (const Expr& g : f.children()) {
        if (is_var_power(g, var, Rational(3))) {
            cube = true;
            continue;
        }
        // A plain sqrt factor puts the root in the numerator, as in x^3*sqrt(1 + x^2), so the
        // match ends here.
        if (is_call(g, "sqrt")) return std::nullopt;
        const Expr R = reciprocal_root_radicand(g);
        // An unsuitable factor is only skipped; the two flags tested after the loop decide.
        if (!R || !has_kind(R, ExprKind::Add)) continue;
        // The radicand must consist of 1 and x^2 alone: 2 + x^2 and 1 + x + x^2 both set other and
        // are refused.
        bool one = false, square = false, other = false;
        for (const Expr& t : R.children()) {
            if (is_number_equal(t, Rational::one())) {
                one = true;
            } else if (is_var_power(t, var, Rational(2))) {
                square = true;
            } else {
                other = true;
            }
        }
        radicand = radicand || (one && square && !other);
    }
    if (!cube || !radicand) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr S = call(ctx, "sqrt", sum(ctx, {num(ctx, 1), power(ctx, x, 2)}));
    return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, Rational(1) / Rational(3)), power(ctx, S, 3)}),
                                               product(ctx, {num(ctx, -1), S})}),
                                     "∫x³/√(1+x²) dx = (1/3)(1+x²)^{3/2} − √(1+x²)");
}

// Writes x as (2x + b)/2 - b/2. The first part integrates to sqrt(Q), the second to -(b/2)*log(2x
// + b + 2*sqrt(Q)). For Q = x^2 + 4x + 5, b is 4 and the log term gets the factor -2.
std::optional<IntegrationResult> integrate_x_over_sqrt_quadratic(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    Rational k = Rational::one(), b;
    bool saw_var = false;
    Expr Q;
    for (const Expr& g : f.children()) {
        if (is_var(g, var)) {
            saw_var = true;
        } else if (g.is_number()) {
            k *= g.to_rational();
        } else if (const Expr R = reciprocal_root_radicand(g)) {
            // A second root factor, or a radicand that is not a sum, is outside the formula.
            if (Q || !has_kind(R, ExprKind::Add)) return std::nullopt;
            Q = R;
            bool square = false;
            for (const Expr& t : R.children()) {
                // The constant c is not recorded, because it enters the answer only through Q as a
                // whole.
                if (t.is_number()) continue;
                // Only a bare x^2 counts, since the log form holds for leading coefficient 1.
                if (is_var_power(t, var, Rational(2))) {
                    square = true;
                } else if (is_var(t, var)) {
                    b = Rational::one();
                } else if (const std::optional<Rational> c = numeric_multiple_of_var(t, var)) {
                    b = *c;
                } else {
                    return std::nullopt;
                }
            }
            // Without this test x/sqrt(x + 1) would get through with a linear Q.
            if (!square) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!saw_var || !Q) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr S = call(ctx, "sqrt", Q);
    Expr F = S;
    // For b = 0 the root alone is the answer: 3*x/sqrt(x^2 + 5) gives 3*sqrt(x^2 + 5), with k = 3
    // applied at the end.
    if (!b.is_zero()) {
        const Expr K = sum(ctx, {product(ctx, {num(ctx, 2), x}), num(ctx, b), product(ctx, {num(ctx, 2), S})});
        F = sum(ctx, {S, product(ctx, {num(ctx, -b / Rational(2)), call(ctx, "log", K)})});
    }
    return IntegrationResult::answer(product(ctx, {num(ctx, k), F}), "∫x/√(x²+bx+c) dx = √Q − (b/2)ln(2x+b+2√Q)");
}

}  // namespace orvanel
