/*
 * Checks fixed-step Runge-Kutta integration in BigFloat arithmetic for a single equation, for a
 * first-order system and, through shooting, for a second-order boundary value problem. A
 * successful result holds steps + 1 rows, where y_values[k] belongs to x_values[k] and has one
 * entry per unknown. Accuracy is measured against closed forms. Failures are returned with ok
 * false and a message, so the tests look at ok before they use the rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "simplify/eval_bigfloat.h"
#include "solve/numeric_ode.h"

namespace orvanel {
namespace {

BigFloat bf(double v) { return BigFloat(v, 256); }

// y' = y from 0 to 1 in 100 steps: the last value is the RK4 amplification factor to the
// hundredth power, (1 + h + h^2/2 + h^3/6 + h^4/24)^100 with h = 1/100, about 2.2e-10 below e.
TEST(NumericOde, ExponentialMatchesTheRungeKuttaFactor) {
    Context ctx;
    // The three values after the names are the start x, the start y and the end x.
    const NumericOdeResult r = ode_ivp_numeric(ctx.parse("y"), "x", "y", bf(0), bf(1), bf(1), 100, 256);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "RK4 integration");
    ASSERT_EQ(r.x_values.size(), 101u);
    ASSERT_EQ(r.y_values.size(), 101u);
    EXPECT_EQ(r.x_values.front().to_double(), 0.0);
    // The step 1/100 has no finite binary expansion, so the end point is compared with a
    // tolerance, while the start is compared exactly.
    EXPECT_NEAR(r.x_values.back().to_double(), 1.0, 1e-60);
    // The denominators are the factor's terms at h = 1/100: h^2/2 = 1/20000, h^3/6 = 1/6000000 and
    // h^4/24 = 1/2400000000.
    const BigFloat factor = evaluate_bigfloat(ctx.parse("(1 + 1/100 + 1/20000 + 1/6000000 + 1/2400000000)^100"), {}, 256);
    EXPECT_TRUE(abs(r.y_values.back()[0] - factor) < BigFloat("1e-60", 256));
    // The comparison above shows that the arithmetic follows the scheme; this one shows the error
    // of the scheme itself. A double is enough here, since its spacing near e is about 4e-16, far
    // below the gap of 2.2e-10.
    const double gap = std::exp(1.0) - r.y_values.back()[0].to_double();
    EXPECT_GT(gap, 2.0e-10);
    EXPECT_LT(gap, 2.5e-10);
}

// The harmonic oscillator y'' = -y as the system (y, v): y(x) = cos x, v = -sin x, with RK4's
// global error O(h^4); integrating backwards from x = 2 gives cos at negative steps.
TEST(NumericOde, HarmonicOscillatorFollowsTheClosedForm) {
    Context ctx;
    // The right-hand sides stand in the order of the names passed below: y' = v first, then v' =
    // -y.
    const std::vector<Expr> rhs = {ctx.parse("v"), ctx.parse("-y")};
    for (double x1 : {2.0, -2.0}) {
        const NumericOdeResult r = rk4_integrate(rhs, "x", {"y", "v"}, {bf(1), bf(0)}, bf(0), bf(x1), 200, 256);
        ASSERT_TRUE(r.ok);
        // Steps of 20 visit rows 0, 20, ..., 200, so both end points are among the 11 rows
        // checked.
        for (std::size_t k = 0; k < r.x_values.size(); k += 20) {
            const double x = r.x_values[k].to_double();
            EXPECT_NEAR(r.y_values[k][0].to_double(), std::cos(x), 1e-8) << x;
            EXPECT_NEAR(r.y_values[k][1].to_double(), -std::sin(x), 1e-8) << x;
        }
    }
}

TEST(NumericOde, DegenerateGridsAndFailures) {
    Context ctx;
    // Start and end are both x = 1, so the step is 0 and the 5 steps repeat the initial value 2 in
    // all 6 rows.
    const NumericOdeResult same = ode_ivp_numeric(ctx.parse("x*y"), "x", "y", bf(1), bf(2), bf(1), 5, 128);
    ASSERT_TRUE(same.ok);
    ASSERT_EQ(same.y_values.size(), 6u);
    for (const auto& row : same.y_values) EXPECT_EQ(row[0].to_double(), 2.0);
    struct Case {
        std::vector<const char*> rhs;
        std::vector<std::string> names;
        std::uint64_t steps;
        std::string message_start;
        // Expected number of stored rows, where 0 means that the count is not checked. The unknown
        // symbol z leaves 1 row, the initial values, because the failure comes at the first
        // evaluation of the right-hand side.
        std::size_t rows;
    };
    const Case cases[] = {
        {{"y"}, {"y"}, 0, "numeric system: mismatched sizes or zero steps", 0},
        {{}, {}, 10, "numeric system: mismatched sizes or zero steps", 0},
        {{"y", "y", "y"}, {"y", "z"}, 10, "numeric system: mismatched sizes or zero steps", 0},
        {{"y + z"}, {"y"}, 10, "numeric integration failed: missing numeric value for symbol z", 1},
        {{"y^2"}, {"y"}, 100, "numeric integration failed: the solution is not finite", 0},
        {{"y"}, {"y"}, kMaxOdeSteps + 1, "numeric system: step count exceeds its limit", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message_start);
        std::vector<Expr> rhs;
        for (const char* t : c.rhs) rhs.push_back(ctx.parse(t));
        // The initial values are sized from the names, so a mismatch in the table lies between the
        // right-hand sides and the names, as with three against two.
        std::vector<BigFloat> init(c.names.size(), bf(1));
        // y' = y^2 from y(0) = 1 blows up at x = 1.
        const NumericOdeResult r = rk4_integrate(rhs, "x", c.names, init, bf(0), bf(3), c.steps, 128);
        EXPECT_FALSE(r.ok);
        // rfind with position 0 can match only at the start, so this is a prefix test and the rest
        // of the message stays free.
        EXPECT_EQ(r.message.rfind(c.message_start, 0), 0u) << r.message;
        if (c.rows != 0) { EXPECT_EQ(r.y_values.size(), c.rows); }
    }
}

// y'' = 0 with y(0) = 0, y(1) = 1: slope 1 from a direct bracket (0, 2) and from trial slopes
// that do not bracket (2, 3); y'' = -y with y(0) = 0, y(pi/2) = 1 gives sin x.
TEST(NumericOde, ShootingHitsTheBoundaryValue) {
    Context ctx;
    // Evaluated at the working precision, because a double would already cut pi/2 off after about
    // 16 digits.
    const BigFloat half_pi = evaluate_bigfloat(ctx.parse("Pi()/2"), {}, 256);
    struct Case {
        const char* f;
        BigFloat b;
        double lo, hi, slope;
    };
    // For y'' = 0 the end value equals the slope, so the miss is slope - 1: trials 0 and 2 give -1
    // and 1, trials 2 and 3 give 1 and 2, and trials -7 and -5 give -8 and -6. For y'' = -y the
    // end value at pi/2 is again the slope, so 0 and 0.5 both fall short and the search must move
    // upwards.
    const Case cases[] = {{"0", bf(1), 0, 2, 1}, {"0", bf(1), 2, 3, 1}, {"0", bf(1), -7, -5, 1},
                          {"-y", half_pi, 0, 0.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " from " + std::to_string(c.lo) + ", " + std::to_string(c.hi));
        const NumericOdeResult r =
            ode_bvp_shooting(ctx, ctx.parse(c.f), "x", "y", bf(0), bf(0), c.b, bf(1), bf(c.lo), bf(c.hi), 200, 256);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.message, "shooting method (BVP)");
        EXPECT_EQ(r.variable_names, (std::vector<std::string>{"y", "y'"}));
        // Column 1 is y', so its first row holds the slope that was found; column 0 in the last
        // row is the boundary value it had to reach.
        EXPECT_NEAR(r.y_values.front()[1].to_double(), c.slope, 1e-9);
        EXPECT_NEAR(r.y_values.back()[0].to_double(), 1.0, 1e-9);
        for (std::size_t k = 0; k < r.x_values.size(); k += 25) {
            const double x = r.x_values[k].to_double();
            // The text is wrapped in a string because == on two char pointers would compare
            // addresses, not characters.
            EXPECT_NEAR(r.y_values[k][0].to_double(), std::string(c.f) == "0" ? x : std::sin(x), 1e-8);
        }
    }
}

TEST(NumericOde, ShootingFailuresAreReported) {
    Context ctx;
    struct Case {
        const char* f;
        double beta;
        std::uint64_t steps;
        std::string message_start;
    };
    // In the last case y(1) equals the slope, so trials 5 and 6 both overshoot the target 1 and
    // further runs are needed. At 90000 steps a run, 22 runs make 1980000 steps and a 23rd would
    // pass 2000000.
    const Case cases[] = {
        // y'' = 1: y(1) = s + 1/2 reaches 10^9 only for slopes far outside [-1e6, 1e6]
        {"1 + 0*y", 1e9, 200, "shooting: no slope sign change found in search range"},
        {"z", 1, 200, "numeric integration failed: missing numeric value for symbol z"},
        {"0", 1, 90000, "shooting: budget of 2000000 Runge-Kutta steps exceeded by 90000 steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const NumericOdeResult r = ode_bvp_shooting(ctx, ctx.parse(c.f), "x", "y", bf(0), bf(0), bf(1), bf(c.beta),
                                                    bf(5), bf(6), c.steps, 64);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.rfind(c.message_start, 0), 0u) << r.message;
    }
}

}  // namespace
}  // namespace orvanel
