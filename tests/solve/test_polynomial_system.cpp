/*
 * Feeds small lexicographic bases to solve_lex_basis and compares the solution rows, the solved
 * and finite flags and the message with hand-worked results. The polys helper parses text into
 * polynomials over one shared variable list, and rows prints each solution so that it can be
 * compared as strings. The solver gets the basis and the original equations as separate arguments.
 * The last tests call the helpers that recognise a shape basis, a decoupled basis and a
 * zero-dimensional ideal directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commalg/zero_dimensional.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "poly/poly_test_util.h"
#include "solve/polynomial_system.h"
#include "solve/solve_test_util.h"

namespace orvanel {
namespace {

using test::P;

const std::vector<std::string> XY = {"x", "y"};

std::vector<PolyQ> polys(std::initializer_list<const char*> texts, const std::vector<std::string>& vars = XY) {
    std::vector<PolyQ> out;
    for (const char* t : texts) out.push_back(P(t, vars));
    return out;
}

// Prints entries in variable order and keeps the solver's row order, so a comparison with Rows is
// sensitive to both the printed form and the order.
std::vector<std::vector<std::string>> rows(const PolynomialSystemSolution& s) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : s.solutions) {
        out.emplace_back();
        for (const Expr& e : row) out.back().push_back(to_string(e));
    }
    return out;
}

using Rows = std::vector<std::vector<std::string>>;

// Lexicographic bases of small systems (computed by hand) with the rows they give.
TEST(PolynomialSystem, RowsFromLexBases) {
    // The two flags are independent: the circle is solved but not finite, while the quintic is
    // finite but not solved. An inconsistent system counts as solved and finite with no rows, so
    // only the message tells it from other empty results.
    struct Case {
        const char* name;
        std::vector<PolyQ> basis;
        std::vector<PolyQ> equations;
        bool solved, finite;
        Rows rows;
        const char* message;
    };
    // In the first case y^2 + y - 2 = (y - 1)(y + 2) gives y = 1 and y = -2, and x = y + 1
    // completes the rows (2, 1) and (-1, -2). In the third, (y - 1)^2 has the root 1 twice, yet a
    // single row is expected.
    const Case cases[] = {
        {"shape basis", polys({"x - y - 1", "y^2 + y - 2"}), polys({"x^2 + y^2 - 5", "x - y - 1"}), true, true,
         {{"2", "1"}, {"-1", "-2"}}, ""},
        {"decoupled basis", polys({"x^2 - 1", "y^2 - 1"}), polys({"x^2 - 1", "y^2 - 1"}), true, true,
         {{"1", "1"}, {"1", "-1"}, {"-1", "1"}, {"-1", "-1"}}, ""},
        {"equal rows collapse", polys({"x + y - 2", "y^2 - 2*y + 1"}), polys({"x*y - 1", "x + y - 2"}), true, true,
         {{"1", "1"}}, ""},
        // (x - 1)(y - 1) couples the decoupled roots: (-1, -1) is no solution
        {"combinations are checked", polys({"x^2 - 1", "x*y - x - y + 1", "y^2 - 1"}),
         polys({"x^2 - 1", "y^2 - 1", "x*y - x - y + 1"}), true, true, {{"1", "1"}, {"1", "-1"}, {"-1", "1"}}, ""},
        {"unit ideal", polys({"1"}), polys({"x*y - 1", "x*y - 2"}), true, true, {},
         "inconsistent system (unit ideal)"},
        {"circle", polys({"x^2 + y^2 - 1"}), polys({"x^2 + y^2 - 1"}), true, false, {},
         "positive-dimensional ideal (infinitely many solutions)"},
        {"quintic shape", polys({"x - y^2", "y^5 - y - 1"}), polys({"x - y^2", "y^5 - y - 1"}), false, true, {},
         "f\u2081 root-finding unsupported (degree > 4 or degenerate)"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolynomialSystemSolution s = solve_lex_basis(ctx, c.basis, c.equations, XY);
        EXPECT_EQ(s.solved, c.solved);
        EXPECT_EQ(s.finite, c.finite);
        EXPECT_EQ(rows(s), c.rows);
        EXPECT_EQ(s.message, c.message);
    }
}

// Irrational solutions: every row satisfies every equation to 50 digits.
TEST(PolynomialSystem, RadicalRowsSatisfyTheSystem) {
    Context ctx;
    // x^2 + y^2 = 4 and x = y^2 - 1; lexicographic basis x - y^2 + 1, y^4 - y^2 - 3
    const std::vector<PolyQ> eqs = polys({"x^2 + y^2 - 4", "x - y^2 + 1"});
    const PolynomialSystemSolution s = solve_lex_basis(ctx, polys({"x - y^2 + 1", "y^4 - y^2 - 3"}), eqs, XY);
    ASSERT_TRUE(s.solved);
    // y^2 = (1 +- sqrt(13))/2 is about 2.303 or -1.303, so two rows are real and two have an
    // imaginary y. Complex solutions must therefore be kept.
    ASSERT_EQ(s.solutions.size(), 4u);
    for (const auto& row : s.solutions) {
        const PolyQ in_y = P("y^4 - y^2 - 3", {"y"});
        EXPECT_TRUE(test::satisfies_to_digits(in_y, row[1], 50)) << to_string(row[1]);
        // Checking y alone would not notice an x paired with the wrong y; the circle equation ties
        // the two together. Its residual may be complex, hence the absolute value.
        const auto x = test::value_of(row[0]), y = test::value_of(row[1]);
        EXPECT_NEAR(std::abs(x * x + y * y - 4.0), 0.0, 1e-12);
    }
}

// Neither shape nor decoupled: y is quadratic and x linear over y. Back substitution through
// the rational values of z and y gives the four solutions.
TEST(PolynomialSystem, TriangularBasisByBackSubstitution) {
    Context ctx;
    const std::vector<std::string> xyz = {"x", "y", "z"};
    // y^2 - 24*y + 80 = (y - 4)(y - 20), and x = 1 + y/4 turns these into x = 2 and x = 6. Each
    // pair combines with z = 6 and z = -6.
    const std::vector<PolyQ> basis = polys({"x - 1/4*y - 1", "y^2 - 24*y + 80", "z^2 - 36"}, xyz);
    const std::vector<PolyQ> eqs = polys({"x^2 - 8*x + 12", "y - 4*x + 4", "z^2 - 36"}, xyz);
    PolynomialSystemSolution s = solve_lex_basis(ctx, basis, eqs, xyz);
    ASSERT_TRUE(s.solved) << s.message;
    Rows got = rows(s);
    // Sorting makes this check independent of the solver's row order. The strings sort by
    // character, so "-6" comes before "6".
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Rows{{"2", "4", "-6"}, {"2", "4", "6"}, {"6", "20", "-6"}, {"6", "20", "6"}}));
    // An irrational value of a later variable stops the route: y = 12 +- 8 sqrt(2).
    const std::vector<PolyQ> irrational = polys({"x - 1/4*y - 1", "y^2 - 24*y + 16", "z^2 - 36"}, xyz);
    s = solve_lex_basis(ctx, irrational, irrational, xyz);
    EXPECT_FALSE(s.solved);
    EXPECT_EQ(s.message, "non-shape lex GB (requires separating element)");
}

TEST(PolynomialSystem, ShapeAndDecoupledRecognition) {
    // The first element reads x = y + 1, so the coordinate of x is the negated tail of x - y - 1,
    // while the last element alone determines y. Both results stay over XY, which is why the
    // expected polynomials are parsed with both variables.
    const ShapeBasis shape = find_shape_basis(polys({"x - y - 1", "y^2 + y - 2"}), XY);
    EXPECT_TRUE(shape.is_shape);
    EXPECT_EQ(shape.univariate, P("y^2 + y - 2", XY));
    EXPECT_EQ(shape.coordinates[0], P("y + 1", XY));
    // x occurs in x*y too: not a shape element
    EXPECT_FALSE(find_shape_basis(polys({"x*y + x - 1", "y^2 - 2"}), XY).is_shape);
    // The result holds one polynomial per variable, scaled to leading coefficient 1: 2*x^2 - 2
    // becomes x^2 - 1. An empty result means the basis is not decoupled, as with x*y - 1 below.
    EXPECT_EQ(find_decoupled_polynomials(polys({"2*x^2 - 2", "3*y - 1"}), XY), polys({"x^2 - 1", "y - 1/3"}));
    EXPECT_TRUE(find_decoupled_polynomials(polys({"x*y - 1", "y^2 - 1"}), XY).empty());
}

// For a lexicographic basis the test is whether each variable has a pure power among the leading
// terms. The pair x^2, x*y fails because y has none: x = 0 leaves y free. In the last case the
// leading terms are x and y^2, which is enough.
TEST(ZeroDimensional, PurePowersOfEveryVariable) {
    EXPECT_FALSE(is_zero_dimensional({}));
    EXPECT_TRUE(is_zero_dimensional(polys({"x^2", "y^3"})));
    EXPECT_FALSE(is_zero_dimensional(polys({"x*y"})));
    EXPECT_FALSE(is_zero_dimensional(polys({"x^2", "x*y"})));
    EXPECT_TRUE(is_zero_dimensional(polys({"x - y - 1", "y^2 + y - 2"})));
}

}  // namespace
}  // namespace orvanel
