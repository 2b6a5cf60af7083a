/*
 * Checks particular solutions of linear constant-coefficient equations in two ways: by
 * substituting the answer back into the equation, and by comparing its printed text with a known
 * result. The substitution test accepts any correct form of an answer, while the text tests also
 * pin term order and layout, so a printer change can fail them with the mathematics intact.
 * Expressions are parsed and solved in the Context that each test creates for itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_particular.h"
#include "ode_test_util.h"

namespace orvanel {
namespace {

std::vector<Rational> rationals(std::initializer_list<std::int32_t> v) { return {v.begin(), v.end()}; }

// Each particular solution, put into its equation, gives the forcing term back; resonant
// terms (roots of the characteristic polynomial, double ones included) among them.
TEST(ParticularSolution, SolvesItsEquation) {
    struct Case {
        // The index is the derivative order: {2, -3, 1} stands for 2*y - 3*y' + y''. It must agree
        // with the left side of the equation text, which is written separately.
        std::vector<Rational> a;  // a0, a1, ...
        const char* equation;
    };
    // Resonance raises the power of x: y''-2*y'+y has the double root 1, so exp(x) and x*exp(x)
    // both give zero and the answer needs 1/2*x^2*exp(x).
    const Case cases[] = {
        {rationals({2, 1}), "y'+2*y=3"},
        {rationals({-2, 1}), "y'-2*y=exp(2*x)"},
        {rationals({1, 1}), "y'+y=5*exp(-x)"},
        {rationals({0, 1}), "y'=cos(3*x)"},
        {rationals({1, 0, 1}), "y''+y=x^2"},
        {rationals({2, -3, 1}), "y''-3*y'+2*y=exp(x)"},
        {rationals({1, -2, 1}), "y''-2*y'+y=exp(x)"},
        {rationals({1, 0, 1}), "y''+y=sin(x)"},
        {rationals({1, 0, 1}), "y''+y=exp(x)*sin(x)"},
        {rationals({4, 0, 1}), "y''+4*y=cos(x)^2-sin(x)^2"},
        {rationals({1, 0, 1}), "y''+y=sin(x)*cos(x)+1"},
        {rationals({1, 0, 1}), "y''+y=(x+1)*exp(x)"},
        {rationals({1, 0, 1}), "y''+y=x*cos(x)"},
        {rationals({0, 1, 1}), "y''+y'=x"},
        {rationals({0, 0, 0, 1}), "y'''=x+1"},
        {rationals({-1, 0, 0, 0, 1}), "y''''-y=exp(x)+sin(x)"},
        {rationals({1, 0, 2, 0, 1}), "y''''+2*y''+y=cos(x)"},
        {rationals({1, 0, 1}), "y''+y=sin(x)^3"},
        {rationals({1, 0, 1}), "y''+y=a*sin(2*x+b)"},
        {rationals({1, 0, 1}), "y''+y=exp(2*x+1)"},
        {rationals({-1, 0, 1}), "y''-y=sinh(x)"},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equation);
        const std::string eq = c.equation;
        // The solver gets only the coefficients and the text after '='; the left side is read by
        // the substitution check alone.
        const std::optional<Expr> yp =
            constant_coefficient_particular(ctx, c.a, ctx.parse(eq.substr(eq.find('=') + 1)), "x");
        // Must stop here on an empty optional, since the next line dereferences it.
        ASSERT_TRUE(yp.has_value());
        EXPECT_TRUE(test::solves_equation(ctx, c.equation, *yp));
    }
}

TEST(ParticularSolution, KnownAnswersAndDeclines) {
    Context ctx;
    // Takes the leading coefficient first, a*y'' + b*y' + c*y, the reverse of the vector order
    // used above.
    auto pi2 = [&](std::int32_t a, std::int32_t b, std::int32_t c, const char* f) {
        return to_string(particular_integral(ctx, Rational(a), Rational(b), Rational(c), ctx.parse(f), "x"));
    };
    EXPECT_EQ(pi2(1, 0, 1, "x^2"), "-2 + x^2");
    EXPECT_EQ(pi2(1, -3, 2, "exp(x)"), "-x*exp(x)");
    EXPECT_EQ(pi2(1, 0, 1, "cos(x)"), "1/2*x*sin(x)");
    // Zero forcing is solved by 0, not declined.
    EXPECT_EQ(pi2(1, 0, 1, "0"), "0");
    EXPECT_EQ(pi2(1, 0, 0, "5"), "5/2*x^2");
    // Solves y' + k*y = q, so k = -2 with exp(2*x) is the resonant case and gains a factor x.
    auto pi1 = [&](std::int32_t k, const char* q) {
        return to_string(first_order_particular_integral(ctx, Rational(k), ctx.parse(q), "x"));
    };
    EXPECT_EQ(pi1(2, "3"), "3/2");
    EXPECT_EQ(pi1(1, "exp(2*x)"), "1/3*exp(2*x)");
    EXPECT_EQ(pi1(-2, "exp(2*x)"), "x*exp(2*x)");
    EXPECT_EQ(pi1(1, "x^2"), "2 + x^2 - 2*x");
    // Forcing terms outside undetermined coefficients, and sizes past the limits.
    for (const char* f : {"log(x)", "tan(x)", "x^-1", "exp(x^2)", "sin(x^2)", "x^1000", "sin(x)^20"})
        EXPECT_FALSE(constant_coefficient_particular(ctx, rationals({1, 0, 1}), ctx.parse(f), "x").has_value()) << f;
    // With all coefficients zero the equation reads 0 = x, which no y satisfies.
    EXPECT_FALSE(constant_coefficient_particular(ctx, rationals({0, 0, 0}), ctx.parse("x"), "x").has_value());
}

TEST(ParticularSolution, ExponentialFactorsMerge) {
    Context ctx;
    EXPECT_EQ(to_string(merge_exponentials(ctx, ctx.parse("exp(x)*exp(-x)"))), "1");
    // A power multiplies its exponent before the sum: 2*x - 3*x = -x, and y stays as a plain
    // factor.
    EXPECT_EQ(to_string(merge_exponentials(ctx, ctx.parse("exp(2*x)*exp(x)^-3*y"))), "y*exp(-x)");
    EXPECT_EQ(to_string(merge_exponentials(ctx, ctx.parse("exp(x^2/2)^-1"))), "exp(-1/2*x^2)");
}

}  // namespace
}  // namespace orvanel
