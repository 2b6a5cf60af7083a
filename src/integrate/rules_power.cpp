// Rules for constants, powers of the variable and exponentials of linear arguments.
#include <optional>
#include <string>
#include <utility>

#include "integrate/expr_shapes.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

// Tests the shapes from simplest to most nested; the code after the Pow test reads both children
// as base and exponent.
std::optional<IntegrationResult> integrate_constant_and_power(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    if (f.is_number()) {
        const Rational r = f.to_rational();
        if (r.is_zero()) return IntegrationResult::answer(ctx.make_integer(0), "∫0 dx = 0");
        return IntegrationResult::answer(product(ctx, {num(ctx, r), x}), "∫c dx = c·x");
    }
    if (f.is_symbol() && f.name() != var) return IntegrationResult::answer(product(ctx, {f, x}), "∫c dx = c·x");
    // A square root may appear as a sqrt call, which the Pow branch below would not catch.
    if (is_call_of_var(f, "sqrt", var))
        return IntegrationResult::answer(product(ctx, {num(ctx, Rational(2) / Rational(3)), power(ctx, x, num(ctx, Rational(3) / Rational(2)))}),
                                         "∫√x dx = 2/3·x^(3/2)");
    if (is_var(f, var))
        return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one_half()), power(ctx, x, 2)}), "∫x dx = x²/2");
    if (!has_kind(f, ExprKind::Pow)) return std::nullopt;
    const Expr& base = f.children()[0];
    const Expr& n = f.children()[1];
    if (is_var(base, var)) {
        if (n.is_number()) {
            const Rational q = n.to_rational();
            // The exponent -1 has to leave first, since q1 would be 0 and the general formula
            // divides by it. For x^(1/2), q1 = 3/2 and the result is (2/3)*x^(3/2).
            if (q == Rational(-1)) return IntegrationResult::answer(call(ctx, "log", base), "∫x^(-1) dx = log(x)");
            const Rational q1 = q + Rational::one();
            return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one() / q1), power(ctx, x, num(ctx, q1))}),
                                             "∫x^n dx = x^(n+1)/(n+1)");
        }
        // A symbolic exponent is accepted when it doesn't contain the variable; x^x is refused,
        // because the power rule needs a constant exponent.
        if (!free_of(n, var)) return std::nullopt;
        const Expr s = sum(ctx, {n, num(ctx, 1)});
        return IntegrationResult::answer(product(ctx, {power(ctx, s, -1), power(ctx, x, s)}), "∫x^n dx = x^(n+1)/(n+1)");
    }
    // Treats a nested power (x^m)^n as x^(m*n).
    if (has_kind(base, ExprKind::Pow) && is_var(base.children()[0], var)) {
        const Expr& inner = base.children()[1];
        if (!free_of(inner, var) || !free_of(n, var)) return std::nullopt;
        const Expr s = sum(ctx, {product(ctx, {inner, n}), num(ctx, 1)});
        // A total exponent of -1 makes s zero, as in (x^2)^(-1/2), and 1/s would be undefined, so
        // the rule declines.
        if (is_number_equal(s, Rational())) return std::nullopt;
        return IntegrationResult::answer(product(ctx, {power(ctx, s, -1), power(ctx, x, s)}),
                                         "∫x^(n·m) dx = x^(n·m+1)/(n·m+1)");
    }
    return std::nullopt;
}

// The constant d stays inside f, so only the coefficient of x has to be divided out: exp(3*x + 2)
// becomes exp(3*x + 2)/3. A bare x is answered first and returns f unchanged.
std::optional<IntegrationResult> integrate_exp_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_call(f, "exp")) return std::nullopt;
    const Expr& L = f.children()[0];
    if (is_var(L, var)) return IntegrationResult::answer(f, "∫exp(x) dx = exp(x)");
    const std::optional<LinearArgument> lin = match_linear_argument(ctx, L, var);
    if (!lin) return std::nullopt;
    return IntegrationResult::answer(product(ctx, {power(ctx, lin->coefficient, -1), f}), "∫exp(c·x+d) dx = exp(c·x+d)/c");
}

}  // namespace orvanel
