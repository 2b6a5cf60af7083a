/*
 * Tests solve_system, which takes equations and variable names as text and reports a kind, rows of
 * exact solutions and a message. In the cases here kind 1 means solutions were found, 2 infinitely
 * many, 3 none, and 0 that the input was empty or could not be handled. Exact rows are compared as
 * printed text, while radical and Newton results are checked numerically.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "poly/poly_test_util.h"
#include "simplify/eval_bigfloat.h"
#include "solve/equation_system.h"
#include "solve/solve_test_util.h"
#include "solve/univariate_solve.h"

namespace orvanel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Prints each solution row, keeping the solver's row order and the order of the requested
// variables, so that whole results can be compared with ==.
Rows rows(const SolveResult& r) {
    Rows out;
    for (const auto& row : r.solutions) {
        out.emplace_back();
        for (const Expr& e : row) out.back().push_back(to_string(e));
    }
    return out;
}

const std::vector<std::string> XY = {"x", "y"};

TEST(SolveSystem, OutcomesOfTheDispatch) {
    struct Case {
        std::vector<std::string> equations;
        std::vector<std::string> variables;
        int kind;
        Rows rows;
        const char* message;
    };
    // Rows are compared unsorted, so these cases also fix the order in which solutions are listed.
    // For x*y = 1 and x + y = 2, substitution gives (x - 1)^2 = 0, and the double root appears
    // once. The last case is not polynomial and has three equations for two variables, so the size
    // check of the numeric method shows up in the message.
    const Case cases[] = {
        {{}, XY, 0, {}, "empty equation or variable list"},
        {{"x + y = 3", "x - y = 1"}, XY, 1, {{"2", "1"}}, ""},
        {{"x^2 + y^2 = 5", "x - y = 1"}, XY, 1, {{"2", "1"}, {"-1", "-2"}}, ""},
        {{"x^2 = 1", "y^2 = 1"}, XY, 1, {{"1", "1"}, {"1", "-1"}, {"-1", "1"}, {"-1", "-1"}}, ""},
        {{"x*y = 1", "x + y = 2"}, XY, 1, {{"1", "1"}}, ""},
        {{"x^2 + y^2 = 1"}, XY, 2, {}, "infinitely many solutions (positive-dimensional ideal)"},
        // The basis {1} proves that nothing solves the system.
        {{"x*y = 1", "x*y = 2"}, XY, 3, {}, "no solution"},
        {{"x^2 = 1", "x^2 == 1"}, {"x"}, 1, {{"1"}, {"-1"}}, ""},
        {{"sin(x) = 0", "cos(y) = 0", "x + y = 1"}, XY, 0, {},
         "unsupported or non-convergent nonlinear system: size mismatch: need |F| = |vars| = |guess|"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equations.empty() ? "(none)" : c.equations.front());
        const SolveResult r = solve_system(ctx, c.equations, c.variables);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(rows(r), c.rows);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(SolveSystem, OneEquationIsTheUnivariateSolver) {
    Context ctx;
    const SolveResult a = solve_system(ctx, {"x^3 - 6*x^2 + 11*x - 6"}, {"x"});
    const SolveResult b = solve_univariate(ctx, "x^3 - 6*x^2 + 11*x - 6", "x");
    // Only agreement with solve_univariate is required here, including the order of the roots; the
    // roots themselves are not spelled out.
    EXPECT_EQ(rows(a), rows(b));
    EXPECT_EQ(a.kind, b.kind);
}

// Not polynomial: Newton's method from the origin, and the point it returns makes every
// residual vanish.
TEST(SolveSystem, NewtonForNonPolynomialSystems) {
    Context ctx;
    const SolveResult r = solve_system(ctx, {"sin(x) = y", "x + y = 1"}, XY);
    ASSERT_EQ(r.kind, 1);
    EXPECT_TRUE(r.numeric);
    EXPECT_EQ(r.message, "numeric solution (fsolve/Newton)");
    ASSERT_EQ(r.numeric_solutions.size(), 1u);
    // Columns follow the variable list, x and then y; the two values add up to 1, as the second
    // equation demands.
    EXPECT_NEAR(r.numeric_solutions[0][0], 0.51097342938856911, 1e-14);
    EXPECT_NEAR(r.numeric_solutions[0][1], 0.48902657061143089, 1e-14);
}

// Irrational solutions through a shape basis: every row satisfies every equation to 50 digits.
TEST(SolveSystem, RadicalRowsSatisfyEveryEquation) {
    Context ctx;
    const SolveResult r = solve_system(ctx, {"x^2 + y^2 = 4", "x = y^2 - 1"}, XY);
    ASSERT_EQ(r.kind, 1);
    ASSERT_EQ(r.solutions.size(), 4u);
    // Putting x = y^2 - 1 into the first equation gives (y^2 - 1)^2 + y^2 = 4, that is y^4 - y^2 -
    // 3 = 0. One of the two values of y^2 is negative, so two of the four rows are complex. This
    // polynomial checks y to 50 digits; x is checked through both equations in double precision,
    // hence the looser 1e-12 below.
    const PolyQ in_y = test::P("y^4 - y^2 - 3", {"y"});
    for (const auto& row : r.solutions) {
        EXPECT_TRUE(test::satisfies_to_digits(in_y, row[1], 50)) << to_string(row[1]);
        const auto x = test::value_of(row[0]), y = test::value_of(row[1]);
        EXPECT_LT(std::abs(x * x + y * y - 4.0), 1e-12);
        EXPECT_LT(std::abs(x - y * y + 1.0), 1e-12);
    }
}

// Planted rational solutions: x takes two values, y a linear function of x, z a root of a
// quadratic; the rows are exactly the planted ones.
TEST(SolveSystem, PlantedRationalSolutionsComeBackExactly) {
    std::mt19937_64 rng(test::seed("PlantedRationalSolutionsComeBackExactly"));
    std::uniform_int_distribution<int> pick(-6, 6);
    Context ctx;
    for (int iter = 0; iter < 10 * test::iterations(); ++iter) {
        // The remainder lies in 0 to 3, so b exceeds a by 1 to 4 and x always has two distinct
        // values.
        const int a = pick(rng), b = a + 1 + (pick(rng) + 6) % 4, c = pick(rng), d = pick(rng), e = pick(rng);
        // Parentheses around the inserted numbers keep negative ones readable to the parser, as in
        // x - (-3).
        const std::string eqs[] = {"(x - (" + std::to_string(a) + "))*(x - (" + std::to_string(b) + ")) = 0",
                                   "y = " + std::to_string(c) + "*x + (" + std::to_string(d) + ")",
                                   "z^2 = (" + std::to_string(e) + ")^2"};
        SCOPED_TRACE(eqs[0] + ", " + eqs[1] + ", " + eqs[2]);
        const SolveResult r = solve_system(ctx, {eqs[0], eqs[1], eqs[2]}, {"x", "y", "z"});
        ASSERT_EQ(r.kind, 1) << r.message;
        Rows want;
        for (int x : {a, b})
            for (int z : {e, -e}) {
                std::vector<std::string> row = {std::to_string(x), std::to_string(c * x + d), std::to_string(z)};
                // When e is 0, e and -e give the same row, and the expected set shrinks from four
                // rows to two.
                if (std::find(want.begin(), want.end(), row) == want.end()) want.push_back(row);
            }
        Rows got = rows(r);
        // Sorting both sides as text makes the comparison independent of the order in which the
        // solver lists its rows; the order need not be numeric, only the same for both.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
}

}  // namespace
}  // namespace orvanel
