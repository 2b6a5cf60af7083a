/*
 * Checks solve_linear_system, which receives equations and unknowns as text and reports a kind, a
 * message, solution rows and parameter names. Small systems pin the exact wording of each outcome,
 * random ones are compared with Matrix::solve on the same coefficients, and two large ones
 * exercise size. The table test reads the first solution row through row_text, while the others
 * compare rationals or counts. Throughout, kind 0 is a refusal, 1 a unique solution, 2 a
 * parametric family and 3 an inconsistent system.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "linalg/matrix.h"
#include "poly/poly_test_util.h"
#include "solve/linear_system.h"

namespace orvanel {
namespace {

std::vector<std::string> row_text(const SolveResult& r) {
    std::vector<std::string> out;
    // Refused and inconsistent systems carry no solution row, so this returns an empty list that
    // matches the {} in the table; calling front() on an empty list would be undefined.
    if (r.solutions.empty()) return out;
    for (const Expr& e : r.solutions.front()) out.push_back(to_string(e));
    return out;
}

TEST(LinearSystem, Outcomes) {
    struct Case {
        std::vector<std::string> equations;
        std::vector<std::string> variables;
        int kind;
        std::vector<std::string> row;
        const char* message;
    };
    // A free unknown becomes a parameter: x + y = 1 sets y = t1 and so x = 1 - t1, and an unknown
    // that occurs in no equation still gets one. Both = and == are accepted. In x + a*y the symbol
    // a is not in the variable list, so the product counts as nonlinear.
    const Case cases[] = {
        {{"x + y = 3", "x - y = 1"}, {"x", "y"}, 1, {"2", "1"}, ""},
        {{"x + y = 1", "2*x + 2*y = 3"}, {"x", "y"}, 3, {}, "no solution"},
        {{"x + y = 1"}, {"x", "y"}, 2, {"1 - t1", "t1"}, "infinitely many solutions (parametric)"},
        {{"x = 1"}, {"x", "y"}, 2, {"1", "t1"}, "infinitely many solutions (parametric)"},
        {{"x = 1", "y = 2", "x + y = 3"}, {"x", "y"}, 1, {"1", "2"}, ""},
        {{"x = 1", "2*x = 2"}, {"x"}, 1, {"1"}, ""},
        {{"x/2 + y = 1", "x - y == 1/2"}, {"x", "y"}, 1, {"1", "1/2"}, ""},
        {{"x*y = 1"}, {"x", "y"}, 0, {}, "not a linear equation: x*y = 1"},
        {{"x + y = 1", "x^2 = 1"}, {"x", "y"}, 0, {}, "not a linear equation: x^2 = 1"},
        {{"x + a*y = 1"}, {"x", "y"}, 0, {}, "not a linear equation: x + a*y = 1"},
        {{}, {"x"}, 0, {}, "empty equation or variable list"},
    };
    Context ctx;
    for (const auto& c : cases) {
        // The last case has no equations, so front() may not be called on it.
        SCOPED_TRACE(c.equations.empty() ? "(none)" : c.equations.front());
        const SolveResult r = solve_linear_system(ctx, c.equations, c.variables);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(row_text(r), c.row);
        EXPECT_EQ(r.message, c.message);
    }
    // One equation in three unknowns leaves 3 - 1 = 2 parameters, named from t1 upwards.
    const SolveResult p = solve_linear_system(ctx, {"x + y + z = 1"}, {"x", "y", "z"});
    EXPECT_EQ(p.parameters, (std::vector<std::string>{"t1", "t2"}));
}

// Random square and rectangular systems with a planted solution: the returned row equals the
// exact solve of the same matrices.
TEST(LinearSystem, AgreesWithTheExactMatrixSolve) {
    std::mt19937_64 rng(test::seed("AgreesWithTheExactMatrixSolve"));
    std::uniform_int_distribution<int> coeff(-5, 5), size(1, 4);
    const std::vector<std::string> names = {"x", "y", "z", "w"};
    Context ctx;
    for (int iter = 0; iter < 40 * test::iterations(); ++iter) {
        const int n = size(rng), m = size(rng);
        const std::vector<std::string> vars(names.begin(), names.begin() + m);
        Matrix a(n, m, Rational());
        std::vector<Rational> b(n);
        std::vector<std::string> eqs;
        for (int i = 0; i < n; ++i) {
            // Starting from "0" lets each term be appended with the same " + ", and the
            // parentheses keep a negative coefficient readable, as in 0 + (-3)*x + (0)*y. Zero
            // coefficients stay in the text, so a row may reduce to 0 = b, which is one way to
            // reach the inconsistent branch below.
            std::string lhs = "0";
            for (int k = 0; k < m; ++k) {
                a.at(i, k) = Rational(coeff(rng));
                lhs += " + (" + a.at(i, k).to_string() + ")*" + vars[k];
            }
            b[i] = Rational(coeff(rng));
            eqs.push_back(lhs + " = " + b[i].to_string());
        }
        SCOPED_TRACE(eqs.front());
        const SolveResult r = solve_linear_system(ctx, eqs, vars);
        const LinearSolveResult s = a.solve(b);
        // Status 1 of the matrix solve corresponds to kind 3. There is no solution row to compare
        // then, so the iteration ends before solutions[0] is read.
        if (s.status == 1) {
            EXPECT_EQ(r.kind, 3);
            continue;
        }
        // These two are assertions, not expectations, because the loop below indexes solutions[0].
        ASSERT_EQ(r.kind, s.status == 0 ? 1 : 2);
        ASSERT_EQ(r.solutions.size(), 1u);
        EXPECT_EQ(r.parameters.size(), s.null_space.size());
        // Entries are compared just for a unique solution. A parametric answer can be written in
        // many equivalent ways, so there the number of parameters is matched with the size of the
        // null space basis instead.
        if (s.status == 0) {
            for (int k = 0; k < m; ++k) EXPECT_EQ(r.solutions[0][k].to_rational(), s.particular[k]);
        }
    }
}

// Past 500 equations and unknowns, which were refused: x_k + x_(k+1) = 2k + 1 with x_n = n
// has the solution x_k = k; one equation in 501 unknowns leaves 500 parameters (the
// solver substitutes its answer back into the equations before it returns).
TEST(LinearSystem, LargeSystemsAreSolved) {
    Context ctx;
    const std::size_t n = 520;
    std::vector<std::string> vars, eqs;
    for (std::size_t k = 1; k <= n; ++k) vars.push_back("x" + std::to_string(k));
    for (std::size_t k = 1; k < n; ++k)
        eqs.push_back(vars[k - 1] + " + " + vars[k] + " = " + std::to_string(2 * k + 1));
    // The closing equation has its unknown on both sides: 2*x_520 - 520 = x_520 gives x_520 = 520.
    // The one before it then yields x_519 = 1039 - 520 = 519, and so on down to x_1 = 1.
    eqs.push_back("2*" + vars[n - 1] + " - " + std::to_string(n) + " = " + vars[n - 1]);
    const SolveResult r = solve_linear_system(ctx, eqs, vars);
    ASSERT_EQ(r.kind, 1) << r.message;
    ASSERT_EQ(r.solutions.size(), 1u);
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(r.solutions[0][k].to_rational(), Rational(static_cast<std::int32_t>(k + 1)));

#if defined(__SANITIZE_ADDRESS__)
    // 500 parameters in each of 501 answers take the sanitized build long: the optimised
    // build runs this half.
    return;
#endif
    std::vector<std::string> wide;
    std::string sum = "0";
    for (std::size_t k = 0; k <= 500; ++k) {
        wide.push_back("v" + std::to_string(k));
        // The coefficients cycle through 1 to 7 and are never zero, so all 501 unknowns really
        // take part in the equation.
        sum += " + " + std::to_string(k % 7 + 1) + "*" + wide.back();
    }
    const SolveResult p = solve_linear_system(ctx, {sum + " = 3"}, wide);
    EXPECT_EQ(p.kind, 2) << p.message;
    EXPECT_EQ(p.parameters.size(), 500u);
}

}  // namespace
}  // namespace orvanel
