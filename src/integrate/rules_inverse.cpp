// Rules for the inverse trigonometric and inverse hyperbolic functions: f(x) and f(a*x + b) for
// asin, acos, atan, asinh, acosh, atanh; asin(x)^2 and acos(x)^2; x times atan, asin or acos
// of x and x times their squares.
#include <optional>
#include <string>
#include <utility>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// The names accepted by the rules for f(x) and f(a*x + b). inverse_antiderivative must have a
// formula for each entry: its final return has no name test, so a name added here alone would
// silently get the atanh formula.
constexpr const char* kInverseNames[] = {"atan", "asin", "acos", "asinh", "acosh", "atanh"};

// Gate that both callers pass before inverse_antiderivative, which does not check the name itself.
bool is_inverse_name(const std::string& n) {
    for (const char* k : kInverseNames) {
        if (n == k) return true;
    }
    return false;
}

// Negation as a product with -1, used to form differences because sum() takes just a list of terms
// to add.
Expr minus(Context& ctx, const Expr& e) { return product(ctx, {num(ctx, -1), e}); }

// sqrt(1 - x^2)
Expr root_one_minus_square(Context& ctx, const Expr& x) {
    return call(ctx, "sqrt", sum(ctx, {num(ctx, 1), minus(ctx, power(ctx, x, 2))}));
}

// F(u), an antiderivative of name(u) in u, where fu is the node name(u).
Expr inverse_antiderivative(Context& ctx, const std::string& name, const Expr& u, const Expr& fu) {
    // Built as a separate power node on purpose: integrate_inverse_function_of_linear later
    // replaces u^2 as a unit inside the radicands and logarithms.
    const Expr u2 = power(ctx, u, 2);
    // Integration by parts with dv = du gives u*f(u) for each of the functions; the returns below
    // differ in the remaining integral of u*f'(u), taken with a minus sign. For atan that is the
    // integral of u/(1 + u^2), hence -log(1 + u^2)/2.
    const Expr head = product(ctx, {u, fu});
    if (name == "asin") return sum(ctx, {head, root_one_minus_square(ctx, u)});
    if (name == "acos") return sum(ctx, {head, minus(ctx, root_one_minus_square(ctx, u))});
    if (name == "atan")
        return sum(ctx, {head, product(ctx, {num(ctx, -Rational::one_half()), call(ctx, "log", sum(ctx, {num(ctx, 1), u2}))})});
    if (name == "asinh") return sum(ctx, {head, minus(ctx, call(ctx, "sqrt", sum(ctx, {num(ctx, 1), u2})))});
    if (name == "acosh") return sum(ctx, {head, minus(ctx, call(ctx, "sqrt", sum(ctx, {u2, num(ctx, -1)})))});
    // Reached for atanh, the one listed name not tested above.
    return sum(ctx, {head, product(ctx, {num(ctx, Rational::one_half()), call(ctx, "log", sum(ctx, {num(ctx, 1), minus(ctx, u2)}))})});
}

// "atan", "asin" or "acos" when q is x and r is that call of x.
std::optional<std::string> match_x_times_inverse_trig(const std::string& var, const Expr& q, const Expr& r) {
    // Tests one fixed order of the factors, so the caller tries both orders.
    if (!is_var(q, var)) return std::nullopt;
    for (const char* n : {"atan", "asin", "acos"}) {
        if (is_call_of_var(r, n, var)) return std::string(n);
    }
    return std::nullopt;
}

}  // namespace

std::optional<IntegrationResult> integrate_inverse_trig_hyperbolic(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Function) || f.children().size() != 1 || !is_var(f.children()[0], var) || !is_inverse_name(f.name()))
        return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const std::string& n = f.name();
    const char* text = n == "atan"    ? "∫atan(x) dx = x·atan(x) - ½·log(1+x²)"
                       : n == "asin"  ? "∫asin(x) dx = x·asin(x) + √(1-x²)"
                       : n == "acos"  ? "∫acos(x) dx = x·acos(x) - √(1-x²)"
                       : n == "asinh" ? "∫asinh(x) dx = x·asinh(x) - √(1+x²)"
                       : n == "acosh" ? "∫acosh(x) dx = x·acosh(x) - √(x²-1)"
                                      : "∫atanh(x) dx = x·atanh(x) + ½·log(1-x²)";
    // f already is the node name(x), so it is passed as fu instead of being built again.
    return IntegrationResult::answer(inverse_antiderivative(ctx, n, x, f), text);
}

// Reads the argument as a*x + b, takes the antiderivative F in a placeholder symbol u, then puts
// a*x + b in for u and divides by a. For atan(2x + 3), a = 2 and b = 3, and the result is half of
// (2x+3)*atan(2x+3) - log(1 + 4x^2 + 12x + 9)/2.
std::optional<IntegrationResult> integrate_inverse_function_of_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Function) || f.children().size() != 1 || !is_inverse_name(f.name())) return std::nullopt;
    const Expr& L = f.children()[0];
    // The plain argument x belongs to integrate_inverse_trig_hyperbolic, so it is declined here.
    if (is_var(L, var)) return std::nullopt;
    // L = a*x + b with numbers a != 0 and b.
    Rational a = Rational::one(), b;
    bool found = false;
    // Classifies one term of the argument and updates a, b and found as a side effect. A bare var
    // leaves a at 1, a numeric term goes into b, and a two-factor numeric multiple of var supplies
    // a. Any other term, such as x^2 or another symbol, makes the whole rule decline.
    const auto term_ok = [&](const Expr& t) {
        if (is_var(t, var)) {
            found = true;
            return true;
        }
        if (t.is_number()) {
            b += t.to_rational();
            return true;
        }
        if (has_kind(t, ExprKind::Mul) && t.children().size() == 2) {
            if (const std::optional<Rational> c = numeric_multiple_of_var(t, var)) {
                found = true;
                a *= *c;
                return true;
            }
        }
        return false;
    };
    if (has_kind(L, ExprKind::Add)) {
        for (const Expr& t : L.children()) {
            if (!term_ok(t)) return std::nullopt;
        }
    } else if (!term_ok(L)) {
        return std::nullopt;
    }
    // A purely numeric argument passes term_ok without setting found, so it is turned away here.
    // The test on a protects the division by a at the end.
    if (!found || a.is_zero()) return std::nullopt;
    const Expr u = ctx.make_symbol("_ivt");
    const Expr F = inverse_antiderivative(ctx, f.name(), u, call(ctx, f.name().c_str(), u));
    // u^2 as the expanded a^2 x^2 + 2ab x + b^2, so that the radicands and the arguments of the
    // logarithms come out as collected polynomials.
    const Expr x = ctx.make_symbol(var);
    const Expr square = sum(ctx, {product(ctx, {num(ctx, a * a), power(ctx, x, 2)}), product(ctx, {num(ctx, Rational(2) * a * b), x}),
                                  num(ctx, b * b)});
    // The inner substitution has to run first. If u were replaced by L at once, the u^2 nodes
    // would turn into (a*x + b)^2 and the expanded square would find nothing to replace. The outer
    // one then handles the remaining u, in the leading factor and inside the function call.
    const Expr FL = ctx.substitute(ctx.substitute(F, power(ctx, u, 2), square), u, L);
    return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one() / a), FL}), "∫f(a·x+b) dx = (1/a)·F(a·x+b)");
}

// Integrates by parts twice. The sign of the middle term follows the derivative of the function,
// 1/sqrt(1 - x^2) for asin and its negative for acos; the last term is -2x in both cases.
std::optional<IntegrationResult> integrate_asin_acos_squared(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(2))) return std::nullopt;
    const Expr& g = f.children()[0];
    const bool asin = is_call_of_var(g, "asin", var);
    if (!asin && !is_call_of_var(g, "acos", var)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr F = sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, asin ? 2 : -2), root_one_minus_square(ctx, x), g}),
                             product(ctx, {num(ctx, -2), x})});
    return IntegrationResult::answer(F, asin ? "∫asin²(x) dx = x·asin² + 2√(1−x²)asin − 2x" : "∫acos²(x) dx = x·acos² − 2√(1−x²)acos − 2x");
}

std::optional<IntegrationResult> integrate_x_times_inverse_trig(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    std::optional<std::string> n = match_x_times_inverse_trig(var, f.children()[0], f.children()[1]);
    // The order of the factors in the product is not assumed, so the swapped pair is tried when
    // the first attempt fails.
    if (!n) n = match_x_times_inverse_trig(var, f.children()[1], f.children()[0]);
    if (!n) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr g = call(ctx, n->c_str(), x);
    const Expr x2 = power(ctx, x, 2);
    if (*n == "atan")
        return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), sum(ctx, {x2, num(ctx, 1)}), g}),
                                                   product(ctx, {num(ctx, -Rational::one_half()), x})}),
                                         "∫x·atan(x) dx = (x²+1)/2·atan(x) - x/2");
    const Rational quarter = Rational(1) / Rational(4);
    // Shared by asin and acos: (2x^2 - 1)/4 times the function. Differentiating its first factor
    // gives x times the function, and the leftover (2x^2 - 1)/(4*sqrt(1 - x^2)) is cancelled by
    // the derivative of tail, whose sign therefore flips for acos.
    const Expr lead = product(ctx, {num(ctx, quarter), sum(ctx, {product(ctx, {num(ctx, 2), x2}), num(ctx, -1)}), g});
    const Expr tail = product(ctx, {num(ctx, *n == "asin" ? quarter : -quarter), x, root_one_minus_square(ctx, x)});
    return IntegrationResult::answer(sum(ctx, {lead, tail}), *n == "asin" ? "∫x·asin(x) dx" : "∫x·acos(x) dx");
}

// Accepts the two factors in either order, one being x and the other the square of atan, asin or
// acos of x. The formulas come from integration by parts and are written out per function.
std::optional<IntegrationResult> integrate_x_times_inverse_trig_squared(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    bool saw_var = false;
    std::string n;
    for (const Expr& g : f.children()) {
        if (is_var(g, var)) {
            saw_var = true;
            continue;
        }
        if (!is_power_with_exponent(g, Rational(2))) return std::nullopt;
        const Expr& b = g.children()[0];
        if (is_call_of_var(b, "atan", var) || is_call_of_var(b, "asin", var) || is_call_of_var(b, "acos", var)) {
            n = b.name();
        } else {
            return std::nullopt;
        }
    }
    // Both parts must have been seen: two squared functions leave saw_var false, and two plain x
    // factors leave n empty.
    if (!saw_var || n.empty()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr x2 = power(ctx, x, 2);
    const Expr g = call(ctx, n.c_str(), x);
    const Expr g2 = power(ctx, g, 2);
    const Expr half = num(ctx, Rational::one_half());
    if (n == "atan")
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {half, sum(ctx, {x2, num(ctx, 1)}), g2}), product(ctx, {num(ctx, -1), x, g}),
                      product(ctx, {half, call(ctx, "log", sum(ctx, {num(ctx, 1), x2}))})}),
            "∫x·atan(x)² dx = (x²+1)/2·atan²(x) − x·atan(x) + ½·log(1+x²)");
    // The g2 terms combine to (2x^2 - 1)/4 times the square. The last term, (1 - 2x^2)/8, has
    // derivative -x/2, which cancels the x/2 left by differentiating the term with the square
    // root; its constant 1/8 does not affect the derivative.
    const Expr F = sum(ctx, {product(ctx, {half, x2, g2}), product(ctx, {num(ctx, Rational(-1) / Rational(4)), g2}),
                             product(ctx, {num(ctx, n == "asin" ? Rational::one_half() : -Rational::one_half()), x,
                                           root_one_minus_square(ctx, x), g}),
                             product(ctx, {num(ctx, Rational(1) / Rational(8)), sum(ctx, {num(ctx, 1), product(ctx, {num(ctx, -2), x2})})})});
    return IntegrationResult::answer(F, n == "asin" ? "∫x·asin(x)² dx" : "∫x·acos(x)² dx");
}

}  // namespace orvanel
