/*
 * Checks the gates around the ODE solvers: the text that refuses a method for unsuitable
 * coefficients, the residual tests that accept or reject a candidate solution, and the automatic
 * solver that picks a method. Coefficient vectors start at y itself, so entry i multiplies the
 * i-th derivative and the order is the length minus one. Expected reasons and method names are
 * compared as exact text, so rewording a message means changing it here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_auto_solve.h"
#include "ode/ode_checks.h"
#include "ode/ode_residual_test.h"

namespace orvanel {
namespace {

// Keeps the order of the list, since the position of a text decides which derivative it
// multiplies.
std::vector<Expr> parsed(Context& ctx, std::initializer_list<const char*> texts) {
    std::vector<Expr> v;
    for (const char* t : texts) v.push_back(ctx.parse(t));
    return v;
}

TEST(OdeChecks, Preconditions) {
    Context ctx;
    struct Case {
        const char* key;
        std::vector<Expr> c;
        // Empty means no objection. An unknown method name gets the empty text too, so an empty
        // reason does not show that the method exists or will succeed.
        const char* reason;
    };
    // An empty vector is judged per method: constant_coefficients raises no objection to it, while
    // laplace asks for coefficients.
    const Case cases[] = {
        {"euler_cauchy", parsed(ctx, {"x", "1", "1"}), "euler_cauchy coefficient a0 must be numeric"},
        {"euler_cauchy", parsed(ctx, {"1", "1"}), "euler_cauchy requires second-order (a·x²·y'' + b·x·y' + c·y)"},
        {"constant_coefficients", parsed(ctx, {"1", "sin(x)"}),
         "coefficient a1 is non-constant (not a number); constant_coefficients solver requires all numeric coefficients"},
        {"constant_coefficients", {}, ""},
        {"laplace", {}, "Laplace IVP solver requires coefficient vector"},
        {"laplace", parsed(ctx, {"1", "x"}), "Laplace IVP solver requires numeric coefficients"},
        {"second_order_linear", parsed(ctx, {"1", "1"}), "second_order_linear requires 3 coefficients (a·y'' + b·y' + c·y = rhs)"},
        {"first_order_linear", parsed(ctx, {"1"}), "first_order_linear requires at least 2 coefficients (a0·y + a1·y')"},
        {"exact", {}, ""},
        {"no such method", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(check_method_precondition(c.key, ctx, c.c), c.reason);
    }
}

TEST(OdeChecks, ResidualsAndVerification) {
    Context ctx;
    const auto c11 = parsed(ctx, {"1", "1"});
    EXPECT_EQ(to_string(ode_residual(ctx, c11, ctx.parse("exp(-x)"), ctx.zero(), "x")), "0");
    // Here y' + y is 2*exp(x), which must not count as zero.
    EXPECT_FALSE(residual_vanishes(ctx, ode_residual(ctx, c11, ctx.parse("exp(x)"), ctx.zero(), "x"), "x"));
    // With no coefficients the expected residual is the bare derivative of x, which is 1.
    EXPECT_EQ(to_string(ode_residual(ctx, {}, ctx.parse("x"), ctx.zero(), "x")), "1");

    const Expr zero = ctx.zero(), one = ctx.one();
    EXPECT_FALSE(verify_first_order_solution(ctx, ctx.parse("5"), one, zero, "x"));  // implausible
    // The arguments after the candidate are p and q of y' + p*y = q, so this is y' = 1.
    EXPECT_TRUE(verify_first_order_solution(ctx, ctx.parse("x + C"), zero, one, "x"));
    EXPECT_TRUE(verify_first_order_solution(ctx, ctx.parse("C*exp(-x)"), one, zero, "x"));
    // Regression: the homogeneous part is checked too, not only the instance C = 0.
    EXPECT_FALSE(verify_first_order_solution(ctx, ctx.parse("C*exp(x)"), one, zero, "x"));
    // A symbolic residual that is not zero is no longer accepted.
    EXPECT_FALSE(verify_first_order_solution(ctx, ctx.parse("C*exp(-a*x) + x"), ctx.parse("a"), zero, "x"));
    // The derivative -a*C*exp(-a*x) cancels a*y for every a, so a symbolic coefficient alone is no
    // ground for rejection.
    EXPECT_TRUE(verify_first_order_solution(ctx, ctx.parse("C*exp(-a*x)"), ctx.parse("a"), zero, "x"));

    const auto oscillator = parsed(ctx, {"1", "0", "1"});
    EXPECT_TRUE(verify_second_order_solution(ctx, ctx.parse("C1*sin(x) + C2*cos(x)"), oscillator, zero, "x"));
    // Only the C1 part is wrong: exp(x) leaves 2*C1*exp(x), while cos(x) solves the equation. One
    // bad basis function must sink the whole answer.
    EXPECT_FALSE(verify_second_order_solution(ctx, ctx.parse("C1*exp(x) + C2*cos(x)"), oscillator, zero, "x"));
    // The added x leaves a residual of x, which is wrong for a zero right-hand side and exactly
    // right for the right-hand side x in the next check.
    EXPECT_FALSE(verify_second_order_solution(ctx, ctx.parse("C1*sin(x) + C2*cos(x) + x"), oscillator, zero, "x"));
    EXPECT_TRUE(verify_second_order_solution(ctx, ctx.parse("C1*sin(x) + C2*cos(x) + x"), oscillator, ctx.parse("x"), "x"));
    // No finite value at the sample points: undecided, hence rejected.
    EXPECT_FALSE(verify_second_order_solution(ctx, ctx.parse("C1*sin(x) + C2*cos(x) + sqrt(-1-x^2)"), oscillator, zero, "x"));
}

TEST(OdeAutoSolve, EntryAndOrder) {
    Context ctx;
    // An empty vector is turned away before any method is tried, so the method name is empty,
    // whereas an order without a method reports "unknown".
    const OdeResult empty = ode_auto_solve(ctx, {}, ctx.zero(), "x");
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.method, "");
    EXPECT_EQ(empty.detail, "ODE auto-solver requires at least 1 coefficient");
    const OdeResult order0 = ode_auto_solve(ctx, parsed(ctx, {"1"}), ctx.zero(), "x");
    EXPECT_EQ(order0.method, "unknown");
    EXPECT_EQ(order0.detail, "ODE auto-solver: no applicable method found for order 0 ODE");
    // Four coefficients make order 3, here y''' + x*y = 0.
    const OdeResult order3 = ode_auto_solve(ctx, parsed(ctx, {"x", "0", "0", "1"}), ctx.zero(), "x");
    EXPECT_EQ(order3.detail, "ODE auto-solver: no applicable method found for order 3 ODE");
    // Numeric first-order coefficients: the constant-coefficient method, checked.
    const OdeResult first = ode_auto_solve(ctx, parsed(ctx, {"2", "1"}), ctx.zero(), "x");
    ASSERT_TRUE(is_solved(first));
    EXPECT_EQ(first.method, "integrating factor");
    // This is y'' + 3*y' + 2*y = exp(x). The characteristic roots are -1 and -2, hence the exact
    // rational branch, and the nonzero right-hand side adds the particular integral to the detail
    // text.
    const OdeResult second = ode_auto_solve(ctx, parsed(ctx, {"2", "3", "1"}), ctx.parse("exp(x)"), "x");
    ASSERT_TRUE(is_solved(second));
    EXPECT_EQ(second.method, "auto: constant-coeff second-order");
    EXPECT_EQ(second.detail, "second-order constant-coeff (exact rational roots) + particular integral");
}

}  // namespace
}  // namespace orvanel
