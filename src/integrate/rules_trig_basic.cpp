// Rules for the six trigonometric functions of the variable, integer powers of trigonometric
// and hyperbolic functions of it, four standard products, and sin and cos of a*x.
#include <optional>
#include <string>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// A call of one argument whose argument is the variable.
bool is_function_of_var(const Expr& e, const std::string& var, const char* name) {
    return is_call_of_var(e, name, var);
}

// The exponent test has to come first: only once e is known to be a power does children()[0] name
// its base.
bool is_square_of_function_of_var(const Expr& e, const std::string& var, const char* name) {
    return is_power_with_exponent(e, Rational(2)) && is_function_of_var(e.children()[0], var, name);
}

// Looks name up among the six circular functions and builds the antiderivative from calls on x.
// Another name, such as "exp", gives nullopt, which integrate_trig_basic passes on as its own
// result.
std::optional<IntegrationResult> bare_function(Context& ctx, const std::string& name, const Expr& x) {
    const auto f = [&](const char* n) { return call(ctx, n, x); };
    const auto neg = [&](Expr e) { return product(ctx, {num(ctx, -1), std::move(e)}); };
    if (name == "sin") return IntegrationResult::answer(neg(f("cos")), "∫sin(x) dx = -cos(x)");
    if (name == "cos") return IntegrationResult::answer(f("sin"), "∫cos(x) dx = sin(x)");
    if (name == "tan") return IntegrationResult::answer(neg(call(ctx, "log", f("cos"))), "∫tan(x) dx = -log|cos(x)|");
    if (name == "cot") return IntegrationResult::answer(call(ctx, "log", f("sin")), "∫cot(x) dx = log|sin(x)|");
    // The derivative of sec(x) + tan(x) is sec(x) times that same sum, so the logarithm of the sum
    // differentiates back to sec(x).
    if (name == "sec")
        return IntegrationResult::answer(call(ctx, "log", sum(ctx, {f("sec"), f("tan")})), "∫sec(x) dx = log|sec(x)+tan(x)|");
    // Here the derivative of csc(x) + cot(x) is -csc(x) times the sum, which is why the logarithm
    // is negated.
    if (name == "csc")
        return IntegrationResult::answer(neg(call(ctx, "log", sum(ctx, {f("csc"), f("cot")}))),
                                         "∫csc(x) dx = -log|csc(x)+cot(x)|");
    return std::nullopt;
}

// A table keyed on the exact pair of name and exponent, where n is the whole exponent with its
// sign. A reciprocal power and its named counterpart share one result: cos^-2 and sec^2 both give
// tan(x). Pairs outside the table, such as sin^2 or tan^3, give nullopt;
// integrate_trig_power_reduction takes those two.
std::optional<IntegrationResult> integer_power(Context& ctx, const std::string& name, std::int32_t n, const Expr& x) {
    const auto f = [&](const char* fn) { return call(ctx, fn, x); };
    const auto neg = [&](Expr e) { return product(ctx, {num(ctx, -1), std::move(e)}); };
    // x/2 serves both as the argument of the half-angle results and as the linear term of the
    // cosh² integral.
    const Expr half_x = product(ctx, {num(ctx, Rational::one_half()), x});
    const Expr sinh_cosh = product(ctx, {num(ctx, Rational::one_half()), f("sinh"), f("cosh")});
    const char* sec2 = "∫sec²(x) dx = tan(x)";
    const char* csc2 = "∫csc²(x) dx = -cot(x)";
    const char* sech2 = "∫sech²(x) dx = tanh(x)";
    const char* csch2 = "∫csch²(x) dx = -coth(x)";
    if (name == "sec" && n == 2) return IntegrationResult::answer(f("tan"), sec2);
    if (name == "csc" && n == 2) return IntegrationResult::answer(neg(f("cot")), csc2);
    if (name == "sech" && n == 2) return IntegrationResult::answer(f("tanh"), sech2);
    if (name == "csch" && n == 2) return IntegrationResult::answer(neg(f("coth")), csch2);
    if (name == "cos" && n == -1)
        return IntegrationResult::answer(call(ctx, "log", sum(ctx, {f("sec"), f("tan")})), "∫sec(x) dx = log|sec(x)+tan(x)|");
    if (name == "cos" && n == -2) return IntegrationResult::answer(f("tan"), sec2);
    if (name == "sin" && n == -2) return IntegrationResult::answer(neg(f("cot")), csc2);
    // The derivative of log(tan(x/2)) is 1/(2·sin(x/2)·cos(x/2)), which the double-angle formula
    // turns into 1/sin(x).
    if (name == "sin" && n == -1)
        return IntegrationResult::answer(call(ctx, "log", call(ctx, "tan", half_x)), "∫csc(x) dx = log(tan(x/2))");
    // Follows from cot² = csc² - 1: the first part integrates to -cot(x) and the second to -x.
    if (name == "cot" && n == 2) return IntegrationResult::answer(sum(ctx, {neg(f("cot")), neg(x)}), "∫cot²(x) dx = -cot(x) - x");
    // Uses sinh² = (cosh(2x) - 1)/2. Its integral sinh(2x)/4 - x/2 is written with sinh(2x) =
    // 2·sinh(x)·cosh(x), which gives the shared half product. The cosh² case differs just in the
    // sign of x/2.
    if (name == "sinh" && n == 2)
        return IntegrationResult::answer(sum(ctx, {sinh_cosh, product(ctx, {num(ctx, -Rational::one_half()), x})}),
                                         "∫sinh²(x) dx = sinh(x)cosh(x)/2 − x/2");
    if (name == "cosh" && n == 2)
        return IntegrationResult::answer(sum(ctx, {half_x, sinh_cosh}), "∫cosh²(x) dx = x/2 + sinh(x)cosh(x)/2");
    if (name == "cosh" && n == -2) return IntegrationResult::answer(f("tanh"), sech2);
    if (name == "sinh" && n == -2) return IntegrationResult::answer(neg(f("coth")), csch2);
    // Differentiating gives sech²(x/2)/(1 + tanh²(x/2)) = 1/(cosh²(x/2) + sinh²(x/2)), and that
    // denominator is cosh(x).
    if (name == "cosh" && n == -1)
        return IntegrationResult::answer(product(ctx, {num(ctx, 2), call(ctx, "atan", call(ctx, "tanh", half_x))}),
                                         "∫sech(x) dx = 2·atan(tanh(x/2))");
    if (name == "sinh" && n == -1)
        return IntegrationResult::answer(call(ctx, "log", call(ctx, "tanh", half_x)), "∫csch(x) dx = log(tanh(x/2))");
    return std::nullopt;
}

}  // namespace

// Sorts the integrand by shape: a bare call goes to bare_function, a power of a call to
// integer_power, and a product of two factors is compared with the four patterns below. The
// argument must be the variable itself, so sin(3x) is left to integrate_trig_linear.
std::optional<IntegrationResult> integrate_trig_basic(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    if (has_kind(f, ExprKind::Function) && f.children().size() == 1 && is_var(f.children()[0], var))
        return bare_function(ctx, f.name(), x);
    if (has_kind(f, ExprKind::Pow)) {
        const Expr& base = f.children()[0];
        // An exponent with no small integer value, such as a symbol, ends the attempt here. The
        // test on n also guards the dereference in the call to integer_power.
        const std::optional<std::int32_t> n = small_integer_value(f.children()[1]);
        if (!n || !has_kind(base, ExprKind::Function) || base.children().size() != 1 || !is_var(base.children()[0], var))
            return std::nullopt;
        return integer_power(ctx, base.name(), *n, x);
    }
    // Exactly two factors are accepted, so a product that still carries a numeric coefficient as a
    // third factor is declined.
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const Expr& f1 = f.children()[0];
    const Expr& f2 = f.children()[1];
    // Tries the two names in both orders, so the patterns do not depend on how the factors of the
    // product are arranged.
    const auto both = [&](const char* a, const char* b) {
        return (is_function_of_var(f1, var, a) && is_function_of_var(f2, var, b)) ||
               (is_function_of_var(f2, var, a) && is_function_of_var(f1, var, b));
    };
    const auto square_and = [&](const char* sq, const char* b) {
        return (is_square_of_function_of_var(f1, var, sq) && is_function_of_var(f2, var, b)) ||
               (is_function_of_var(f1, var, b) && is_square_of_function_of_var(f2, var, sq));
    };
    if (both("sec", "tan")) return IntegrationResult::answer(call(ctx, "sec", x), "∫sec(x)·tan(x) dx = sec(x)");
    if (both("csc", "cot"))
        return IntegrationResult::answer(product(ctx, {num(ctx, -1), call(ctx, "csc", x)}), "∫csc(x)·cot(x) dx = -csc(x)");
    // With u = tan(x), du = sec²(x) dx, so the integrand is u du and gives u²/2. The csc²·cot case
    // below works the same way with u = cot(x), whose derivative -csc²(x) supplies the minus sign.
    if (square_and("sec", "tan"))
        return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one_half()), power(ctx, call(ctx, "tan", x), 2)}),
                                         "∫sec²(x)·tan(x) dx = tan²(x)/2");
    if (square_and("csc", "cot"))
        return IntegrationResult::answer(product(ctx, {num(ctx, -Rational::one_half()), power(ctx, call(ctx, "cot", x), 2)}),
                                         "∫csc²(x)·cot(x) dx = -cot²(x)/2");
    return std::nullopt;
}

// Handles sin and cos of a numeric multiple of the variable by dividing the outer antiderivative
// by that multiple. For sin(3x), a = 3 and the result is -1/3·cos(3x); the argument u is reused
// unchanged in the answer.
std::optional<IntegrationResult> integrate_trig_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Function) || f.children().size() != 1) return std::nullopt;
    const Expr& u = f.children()[0];
    // Requiring a two-factor product keeps the bare variable out, since bare_function already
    // covers it.
    if (!has_kind(u, ExprKind::Mul) || u.children().size() != 2) return std::nullopt;
    const std::optional<Rational> a = numeric_multiple_of_var(u, var);
    // Both results divide by a, so a zero multiple must be turned away before they are built.
    if (!a || a->is_zero()) return std::nullopt;
    if (f.name() == "sin")
        return IntegrationResult::answer(product(ctx, {num(ctx, Rational(-1) / *a), call(ctx, "cos", u)}),
                                         "∫sin(ax) dx = -cos(ax)/a");
    if (f.name() == "cos")
        return IntegrationResult::answer(product(ctx, {num(ctx, Rational::one() / *a), call(ctx, "sin", u)}),
                                         "∫cos(ax) dx = sin(ax)/a");
    return std::nullopt;
}

}  // namespace orvanel
