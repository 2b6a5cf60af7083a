// The reciprocals 1/(x^4 + 1), 1/(x^4 - 1) and the quotients x^2/(x^4 +- 1), tried by the
// driver before the rule table.
#include <optional>
#include <string>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// The constant c of a denominator x^4 + c read from (x^4 + c)^-1; empty for any other shape.
std::optional<Rational> quartic_constant(const Expr& reciprocal, const std::string& var) {
    if (!is_power_with_exponent(reciprocal, Rational(-1)) || !has_kind(reciprocal.children()[0], ExprKind::Add))
        return std::nullopt;
    Rational c;
    bool quartic = false;
    for (const Expr& t : reciprocal.children()[0].children()) {
        if (t.is_number()) {
            c = t.to_rational();
        } else if (is_power_with_exponent(t, Rational(4)) && is_var(t.children()[0], var)) {
            quartic = true;
        } else {
            return std::nullopt;
        }
    }
    if (!quartic) return std::nullopt;
    return c;
}

// The pieces of the x^4 + 1 forms: r = sqrt(2), the logarithms of x^2 +- r x + 1 and the sum
// atan(r x + 1) + atan(r x - 1).
struct QuarticPlusOne {
    Expr r, log_plus, log_minus, atans;
};

QuarticPlusOne quartic_plus_one(Context& ctx, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    const Expr r = call(ctx, "sqrt", num(ctx, 2));
    const Expr rx = product(ctx, {r, x});
    const auto quadratic = [&](std::int32_t sign) {
        return sum(ctx, {power(ctx, x, 2), product(ctx, {num(ctx, sign), rx}), num(ctx, 1)});
    };
    return {r, call(ctx, "log", quadratic(1)), call(ctx, "log", quadratic(-1)),
            sum(ctx, {call(ctx, "atan", sum(ctx, {rx, num(ctx, 1)})), call(ctx, "atan", sum(ctx, {rx, num(ctx, -1)}))})};
}

// (1/4) log(x - 1) - (1/4) log(x + 1), the logarithmic part of both x^4 - 1 forms.
Expr quartic_minus_one_logs(Context& ctx, const Expr& x) {
    const Rational quarter = Rational(1) / Rational(4);
    return sum(ctx, {product(ctx, {num(ctx, quarter), call(ctx, "log", sum(ctx, {x, num(ctx, -1)}))}),
                     product(ctx, {num(ctx, -quarter), call(ctx, "log", sum(ctx, {x, num(ctx, 1)}))})});
}

}  // namespace

std::optional<IntegrationResult> integrate_one_over_quartic(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<Rational> c = quartic_constant(f, var);
    if (!c) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    if (c->is_one()) {
        // (sqrt(2)/8) log((x^2 + r x + 1)/(x^2 - r x + 1)) + (sqrt(2)/4) (atan(r x + 1) + atan(r x - 1))
        const QuarticPlusOne q = quartic_plus_one(ctx, var);
        const Expr logs = sum(ctx, {q.log_plus, product(ctx, {num(ctx, -1), q.log_minus})});
        return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, Rational(1) / Rational(8)), q.r, logs}),
                                                   product(ctx, {num(ctx, Rational(1) / Rational(4)), q.r, q.atans})}),
                                         "∫1/(x⁴+1) dx");
    }
    if (*c == Rational(-1))
        return IntegrationResult::answer(
            sum(ctx, {quartic_minus_one_logs(ctx, x), product(ctx, {num(ctx, -Rational::one_half()), call(ctx, "atan", x)})}),
            "∫1/(x⁴-1) dx");
    return std::nullopt;
}

std::optional<IntegrationResult> integrate_x_squared_over_quartic(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    std::optional<Rational> c;
    bool x_squared = false;
    for (const Expr& g : f.children()) {
        if (is_power_with_exponent(g, Rational(2)) && is_var(g.children()[0], var)) {
            x_squared = true;
        } else {
            c = quartic_constant(g, var);
        }
    }
    if (!x_squared || !c) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    if (c->is_one()) {
        // (sqrt(2)/8) log((x^2 - r x + 1)/(x^2 + r x + 1)) + (sqrt(2)/4) (atan(r x + 1) + atan(r x - 1))
        const QuarticPlusOne q = quartic_plus_one(ctx, var);
        const Expr logs = sum(ctx, {q.log_minus, product(ctx, {num(ctx, -1), q.log_plus})});
        return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, Rational(1) / Rational(8)), q.r, logs}),
                                                   product(ctx, {num(ctx, Rational(1) / Rational(4)), q.r, q.atans})}),
                                         "∫x²/(x⁴+1) dx");
    }
    if (*c == Rational(-1))
        return IntegrationResult::answer(
            sum(ctx, {quartic_minus_one_logs(ctx, x), product(ctx, {num(ctx, Rational::one_half()), call(ctx, "atan", x)})}),
            "∫x²/(x⁴-1) dx");
    return std::nullopt;
}

}  // namespace orvanel
