// Rules for integrands built from log(x): powers of log(x) by reduction, the reciprocals
// x*log(x)^k, log(x)^n/x, log(x)/(1-x)^2, and sin(b*x)*log(x), cos(b*x)*log(x).
#include <optional>
#include <string>
#include <utility>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Powers of log(x) reduced through the table, one level per step.
constexpr std::int32_t kMaxLogPowerReduction = 10;
// Largest k of 1/(x*log(x)^k).
constexpr std::int32_t kMaxReciprocalLogPower = 12;

bool is_log_of_var(const Expr& e, const std::string& var) { return is_call_of_var(e, "log", var); }

// Any numeric exponent passes, negative and fractional ones too, so the callers check sign and
// integrality themselves.
bool is_log_power(const Expr& e, const std::string& var) {
    return has_kind(e, ExprKind::Pow) && is_log_of_var(e.children()[0], var) && e.children()[1].is_number();
}

Expr one_minus_x(Context& ctx, const Expr& x) { return sum(ctx, {num(ctx, 1), product(ctx, {num(ctx, -1), x})}); }

// The b of sin(b*x) or cos(b*x) (b = 1 for the bare variable) paired with log(x).
std::optional<Rational> match_trig_times_log(const std::string& var, const Expr& trig, const Expr& log_factor) {
    // The arguments are positional: the caller tries both orders of the two factors. An argument
    // that is no numeric multiple of the variable also yields nullopt, through the last line.
    if (!is_log_of_var(log_factor, var)) return std::nullopt;
    if (!is_call(trig, "sin") && !is_call(trig, "cos")) return std::nullopt;
    return numeric_multiple_of_var(trig.children()[0], var);
}

}  // namespace

std::optional<IntegrationResult> integrate_log_powers(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    if (is_log_of_var(f, var))
        return IntegrationResult::answer(sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, -1), x})}),
                                         "∫log(x) dx = x·log(x) - x");
    if (is_log_power(f, var)) {
        const Expr& L = f.children()[0];
        const std::optional<std::int32_t> n = small_integer_value(f.children()[1]);
        // The square is written out because it is where the reduction for higher powers stops.
        if (n && *n == 2)
            return IntegrationResult::answer(
                sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, -2), x, L}), product(ctx, {num(ctx, 2), x})}),
                "∫log²(x) dx = x·log²(x) - 2x·log(x) + 2x");
        if (n && *n >= 3 && *n <= kMaxLogPowerReduction) {
            // By parts, the integral of log(x)^n is x*log(x)^n - n times the integral of
            // log(x)^(n-1). The lower power goes back through the whole rule table, so log(x)^3
            // asks for log(x)^2 and subtracts three times that answer. The exponent drops by one
            // per step, which bounds the depth.
            IntegrationResult lower = apply_integration_rules(ctx, power(ctx, L, *n - 1), var);
            if (lower.ok)
                return IntegrationResult::answer(
                    sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, -*n), lower.antiderivative})}),
                    "∫log^n(x) reduction");
        }
    }
    // x^-1 * log(x)^-k (product form) or (x * log(x)^k)^-1 (reciprocal form).
    Expr base;
    // Records which spelling was found, because the factors then look different: the product form
    // holds x^-1 and a negative log power, the reciprocal form holds x and a positive one.
    bool reciprocal_form = false;
    if (has_kind(f, ExprKind::Mul) && f.children().size() == 2) {
        base = f;
    } else if (is_power_with_exponent(f, Rational(-1)) && has_kind(f.children()[0], ExprKind::Mul) &&
               f.children()[0].children().size() == 2) {
        base = f.children()[0];
        reciprocal_form = true;
    } else {
        return std::nullopt;
    }
    Expr log_factor;
    bool saw_var = false;
    for (const Expr& g : base.children()) {
        if (reciprocal_form ? is_var(g, var) : is_power_with_exponent(g, Rational(-1)) && is_var(g.children()[0], var)) {
            saw_var = true;
        } else if (is_log_power(g, var)) {
            log_factor = g;
        }
    }
    // The base has exactly two factors and both roles must be filled, so a factor that fits
    // neither role makes the rule decline here.
    if (!saw_var || !log_factor) return std::nullopt;
    const Rational k = log_factor.children()[1].to_rational();
    Rational W;
    // W is the positive power of log(x) in the denominator, whichever form was matched. The
    // opposite sign, as in log(x)^2/x, puts the logarithm in the numerator and is declined here.
    if (!reciprocal_form && sgn(k.num()) < 0) {
        W = -k;
    } else if (reciprocal_form && sgn(k.num()) > 0) {
        W = k;
    } else {
        return std::nullopt;
    }
    const Expr& L = log_factor.children()[0];
    // W = 1 has to leave before the general formula, where P = W - 1 would be zero and end up in a
    // denominator.
    if (W.is_one()) return IntegrationResult::answer(call(ctx, "log", L), "∫dx/(x·log x) = log(log x)");
    if (!W.is_integer() || W > Rational(kMaxReciprocalLogPower)) return std::nullopt;
    const Rational P = W - Rational::one();
    // With u = log(x), u^-W integrates to -1/(P*u^P). For log(x)^-3/x, W = 3 and P = 2 give
    // -1/(2*log(x)^2).
    return IntegrationResult::answer(product(ctx, {num(ctx, -1), power(ctx, product(ctx, {num(ctx, P), power(ctx, L, num(ctx, P))}), -1)}),
                                     "∫dx/(x·log(x)^k) = -1/((k−1)·log(x)^{k−1})");
}

std::optional<IntegrationResult> integrate_log_power_over_x(Context& ctx, const Expr& f, const std::string& var) {
    // Unlike integrate_log_powers, this rule takes any number of numeric factors and folds them
    // into c; a symbolic constant still makes it decline.
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    Rational c = Rational::one();
    bool saw_reciprocal = false;
    Expr L;
    Rational n;
    for (const Expr& g : f.children()) {
        if (g.is_number()) {
            c *= g.to_rational();
        } else if (is_power_with_exponent(g, Rational(-1)) && is_var(g.children()[0], var)) {
            saw_reciprocal = true;
        } else if (is_log_power(g, var)) {
            L = g.children()[0];
            n = g.children()[1].to_rational();
        } else if (is_log_of_var(g, var)) {
            L = g;
            n = Rational::one();
        } else {
            return std::nullopt;
        }
    }
    // The exponent must be a positive integer. That also keeps n + 1 away from zero in the
    // division below; negative powers over x are matched by integrate_log_powers.
    if (!saw_reciprocal || !L || !n.is_integer() || sgn(n.num()) <= 0) return std::nullopt;
    const Rational n1 = n + Rational::one();
    // With u = log(x) this is u^(n+1)/(n+1). For 3*log(x)^2/x, c = 3 and n1 = 3, so F is
    // log(x)^3/3 before c is multiplied in.
    Expr F = product(ctx, {num(ctx, Rational::one() / n1), power(ctx, L, num(ctx, n1))});
    if (!c.is_one()) F = product(ctx, {num(ctx, c), F});
    return IntegrationResult::answer(std::move(F), "∫log(x)^n/x dx = log(x)^(n+1)/(n+1)");
}

std::optional<IntegrationResult> integrate_log_over_one_minus_x_squared(Context& ctx, const Expr& f, const std::string& var) {
    // The square in question is (1 - x)^2, not 1 - x^2: the second factor must be a sum raised to
    // -2.
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    bool saw_log = false, saw_square = false;
    for (const Expr& g : f.children()) {
        if (is_log_of_var(g, var)) {
            saw_log = true;
        } else if (is_power_with_exponent(g, Rational(-2)) && has_kind(g.children()[0], ExprKind::Add)) {
            Rational c0, c1;
            bool recognised = true;
            for (const Expr& t : g.children()[0].children()) {
                if (t.is_number()) {
                    c0 += t.to_rational();
                } else if (auto m = numeric_multiple_of_var(t, var); m && has_kind(t, ExprKind::Mul)) {
                    // A multiple counts when it is written as a product, as -1*x is. A bare x goes
                    // to the else branch, so (x - 1)^-2 is declined although it has the same
                    // value.
                    c1 += *m;
                } else {
                    recognised = false;
                }
            }
            if (recognised && c0.is_one() && c1 == Rational(-1)) saw_square = true;
        } else if (!g.is_number() && !free_of(g, var)) {
            return std::nullopt;
        }
    }
    // With two factors and two required flags, a constant factor that passed the loop still leads
    // to a decline here.
    if (!saw_log || !saw_square) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr log_x = call(ctx, "log", x);
    // By parts, log(x)/(1 - x) leaves 1/(x*(1 - x)) = 1/x + 1/(1 - x) to subtract, which gives
    // -log(x) and +log(1 - x).
    return IntegrationResult::answer(sum(ctx, {product(ctx, {log_x, power(ctx, one_minus_x(ctx, x), -1)}),
                                               call(ctx, "log", one_minus_x(ctx, x)), product(ctx, {num(ctx, -1), log_x})}),
                                     "∫log(x)/(1−x)² dx = log x/(1−x) + log(1−x) − log x");
}

std::optional<IntegrationResult> integrate_trig_times_log(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const Expr* trig = &f.children()[0];
    std::optional<Rational> b = match_trig_times_log(var, f.children()[0], f.children()[1]);
    // trig has to follow the order that matched, because its name selects the sine or cosine
    // answer below.
    if (!b) {
        trig = &f.children()[1];
        b = match_trig_times_log(var, f.children()[1], f.children()[0]);
    }
    // b = 0 must be declined before its reciprocal is taken.
    if (!b || b->is_zero()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr bx = product(ctx, {num(ctx, *b), x});
    const Expr log_x = call(ctx, "log", x);
    const Rational inv = Rational::one() / *b;
    // By parts leaves cos(b*x)/(b*x), whose integral is Ci(b*x)/b. For sin(2*x)*log(x), inv = 1/2
    // and the answer is -cos(2*x)*log(x)/2 + Ci(2*x)/2.
    if (trig->name() == "sin")
        return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, -inv), call(ctx, "cos", bx), log_x}),
                                                   product(ctx, {num(ctx, inv), call(ctx, "Ci", bx)})}),
                                         "∫sin(bx)·log(x) dx = −cos(bx)·log(x)/b + Ci(bx)/b");
    // Since match_trig_times_log accepts sin and cos alone, what remains is cos. By parts leaves
    // sin(b*x)/(b*x), which integrates to Si(b*x)/b and is subtracted.
    return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, inv), call(ctx, "sin", bx), log_x}),
                                               product(ctx, {num(ctx, -inv), call(ctx, "Si", bx)})}),
                                     "∫cos(bx)·log(x) dx = sin(bx)·log(x)/b − Si(bx)/b");
}

}  // namespace orvanel
