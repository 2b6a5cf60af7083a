/*
 * Exercises the two numeric root finders at 256 bits: fsolve_newton for systems and fzero_brent
 * for one equation on an interval. Both return an FsolveResult, whose converged flag must be read
 * before x, since the failing Newton cases leave x empty. Numerical failures are reported through
 * message, while an iteration limit above the maximum throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/eval_bigfloat.h"
#include "solve/root_finders.h"

namespace orvanel {
namespace {

std::vector<Expr> parse_all(Context& ctx, std::initializer_list<const char*> texts) {
    std::vector<Expr> out;
    for (const char* t : texts) out.push_back(ctx.parse(t));
    return out;
}

// Widening a double to 256 bits is exact, so guesses such as 0.5 carry no rounding error of their
// own.
std::vector<BigFloat> point(std::initializer_list<double> values) {
    std::vector<BigFloat> out;
    for (double v : values) out.emplace_back(v, 256);
    return out;
}

// sin(x) = y, x + y = 1 from the origin: the converged point makes both residuals vanish to
// 40 digits (checked by evaluating them again).
TEST(Newton, ConvergesOnASmoothSystem) {
    Context ctx;
    const auto f = parse_all(ctx, {"sin(x) - y", "x + y - 1"});
    // At the origin the Jacobian is {{1, -1}, {1, 1}} with determinant 2, so the first step is
    // well defined and leads to (0.5, 0.5).
    const FsolveResult r = fsolve_newton(f, {"x", "y"}, point({0, 0}), 256, 100);
    ASSERT_TRUE(r.converged) << r.message;
    ASSERT_EQ(r.x.size(), 2u);
    EXPECT_NEAR(r.x[0].to_double(), 0.51097342938856910952, 1e-15);
    EXPECT_NEAR(r.x[1].to_double(), 0.48902657061143089048, 1e-15);
    BigFloatBindings at{{"x", r.x[0]}, {"y", r.x[1]}};
    for (const Expr& e : f) EXPECT_TRUE(abs(evaluate_bigfloat(e, at, 256)) < BigFloat("1e-40", 256));
    EXPECT_TRUE(r.message.empty());
}

TEST(Newton, Failures) {
    Context ctx;
    // An iteration of 0 means that the count is not compared, as in the size mismatch case.
    struct Case {
        std::vector<const char*> f;
        std::vector<std::string> vars;
        std::vector<double> guess;
        std::uint64_t iterations;
        const char* message;
        std::uint64_t iteration;
    };
    // Both rows of the first Jacobian are (y, x), so it is singular everywhere, not just at the
    // origin. x^2 + 1 has no real root, so its iterates run until the limit of 30 is used up.
    const Case cases[] = {
        {{"x*y - 1", "x*y - 2"}, {"x", "y"}, {0, 0}, 100, "singular Jacobian", 1},
        {{"x + y", "x - z"}, {"x", "y", "z"}, {0, 0, 0}, 100, "size mismatch: need |F| = |vars| = |guess|", 0},
        {{"x^2 + 1"}, {"x"}, {0.5}, 30, "max iterations reached (no convergence)", 30},
        // log of a negative number is NaN: it never counts as a small residual.
        {{"log(x) + 1000"}, {"x"}, {-1}, 100, "non-finite residual (no convergence)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<Expr> f;
        for (const char* t : c.f) f.push_back(ctx.parse(t));
        std::vector<BigFloat> guess;
        for (double g : c.guess) guess.emplace_back(g, 256);
        const FsolveResult r = fsolve_newton(f, c.vars, guess, 256, c.iterations);
        EXPECT_FALSE(r.converged);
        EXPECT_TRUE(r.x.empty());
        EXPECT_EQ(r.message, c.message);
        if (c.iteration != 0) { EXPECT_EQ(r.iterations, c.iteration); }
    }
}

TEST(Newton, ExactGuessReturnsItselfAtOnce) {
    Context ctx;
    const FsolveResult r = fsolve_newton(parse_all(ctx, {"x^2 - 4", "x*y - 6"}), {"x", "y"}, point({2, 3}), 256, 100);
    ASSERT_TRUE(r.converged);
    // The residual is zero at the guess, and that first check already counts as one iteration. The
    // exact comparisons below confirm that the point was not moved.
    EXPECT_EQ(r.iterations, 1u);
    EXPECT_EQ(r.x[0].to_double(), 2.0);
    EXPECT_EQ(r.x[1].to_double(), 3.0);
}

TEST(Newton, IterationCountIsBounded) {
    Context ctx;
    // From 1 the equation x = 0 is trivial for Newton, so only the limit itself can cause the
    // error.
    EXPECT_THROW(fsolve_newton(parse_all(ctx, {"x"}), {"x"}, point({1}), 256, kMaxRootFinderIterations + 1), Error);
}

TEST(Brent, FindsSqrtTwoToThirtyDigits) {
    Context ctx;
    const Expr f = ctx.parse("x^2 - 2");
    // The second pair gives the ends in reverse order, which must work equally well.
    for (auto [a, b] : {std::pair{0.0, 2.0}, std::pair{2.0, 0.0}}) {
        const FsolveResult r = fzero_brent(f, "x", BigFloat(a, 256), BigFloat(b, 256), 256, 200);
        ASSERT_TRUE(r.converged) << r.message;
        // 256 bits carry about 77 decimal digits, so the error of the reference value is
        // negligible beside 1e-29.
        const BigFloat err = abs(r.x.front() - evaluate_bigfloat(ctx.parse("sqrt(2)"), {}, 256));
        EXPECT_TRUE(err < BigFloat("1e-29", 256)) << err.to_string(5);
    }
}

TEST(Brent, EdgesAndFailures) {
    Context ctx;
    // root is compared only when converged is true; the failing cases just fill it with 0.
    struct Case {
        const char* f;
        double a, b;
        std::uint64_t iterations;
        bool converged;
        const char* message;
        double root;
    };
    // In the first case f(1) = 0 and f(5) = 4: a root at an end is accepted without a sign change.
    // With x^2 + 1 both ends give 2, so there is no bracket. 1/(x - 1/3) goes from -3/4 to 3/2 and
    // tan(x) from about 1.56 to -2.19, so both look bracketed although only a pole lies between.
    // log(-1) already fails at the left end.
    const Case cases[] = {
        {"x - 1", 1, 5, 200, true, "", 1},
        {"x^2 + 1", -1, 1, 200, false, "f(a) and f(b) must have opposite signs", 0},
        {"x - 1", 0, 2, 0, false, "max iterations reached", 0},
        // poles and jumps change sign without a root
        {"1/(x - 1/3)", -1, 1, 200, false, "sign change at a discontinuity (no root)", 0},
        {"tan(x)", 1, 2, 200, false, "sign change at a discontinuity (no root)", 0},
        {"log(x)", -1, 2, 200, false, "non-finite function value", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const FsolveResult r = fzero_brent(ctx.parse(c.f), "x", BigFloat(c.a, 256), BigFloat(c.b, 256), 256, c.iterations);
        EXPECT_EQ(r.converged, c.converged);
        EXPECT_EQ(r.message, c.message);
        if (c.converged) { EXPECT_EQ(r.x.front().to_double(), c.root); }
    }
}

}  // namespace
}  // namespace orvanel
