#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "linalg/matrix_expr.h"
#include "ode/ode_linear_system.h"
#include "simplify/eval_double.h"

namespace orvanel {
namespace {

/// x' = A*x at several t with random constants, and x(0) a bijective function of the constants
/// (the determinant of the columns x(0) for c = e_k is not zero).
::testing::AssertionResult solves_system(Context& ctx, const Matrix& a, const std::vector<Expr>& x) {
    const std::size_t n = x.size();
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-2, 2);
    for (int trial = 0; trial < 3; ++trial) {
        NumericBindings b;
        for (std::size_t k = 1; k <= n; ++k) b["c" + std::to_string(k)] = u(rng);
        for (double t : {0.2, 0.7, 1.3}) {
            b["t"] = t;
            for (std::size_t i = 0; i < n; ++i) {
                const double lhs = evaluate_numeric(differentiate(ctx, x[i], "t"), b);
                double rhs = 0, scale = std::fabs(lhs);
                for (std::size_t j = 0; j < n; ++j) {
                    const double v = a.at(i, j).to_double() * evaluate_numeric(x[j], b);
                    rhs += v;
                    scale += std::fabs(v);
                }
                if (!(std::fabs(lhs - rhs) <= 1e-9 * (1 + scale)))
                    return ::testing::AssertionFailure() << "row " << i << " misses by " << lhs - rhs;
            }
        }
    }
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    for (std::size_t k = 0; k < n; ++k) {
        NumericBindings b{{"t", 0.0}};
        for (std::size_t j = 1; j <= n; ++j) b["c" + std::to_string(j)] = j == k + 1 ? 1.0 : 0.0;
        for (std::size_t i = 0; i < n; ++i) m[i][k] = evaluate_numeric(x[i], b);
    }
    double det = 1;  // Gaussian elimination with partial pivoting
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
        std::swap(m[p], m[c]);
        det *= m[c][c];
        if (std::fabs(m[c][c]) < 1e-12) break;
        for (std::size_t r = c + 1; r < n; ++r)
            for (std::size_t k = n; k-- > c;) m[r][k] -= m[r][c] / m[c][c] * m[c][k];
    }
    if (std::fabs(det) < 1e-9) return ::testing::AssertionFailure() << "the constants are not independent";
    return ::testing::AssertionSuccess();
}

TEST(LinearOdeSystem, SolvedInClosedForm) {
    const char* cases[] = {
        "[[0,1],[-1,0]]", "[[1,1],[0,1]]", "[[2,0],[0,2]]", "[[1,0],[0,2]]", "[[1,2],[3,4]]", "[[2,-1],[1,2]]",
        "[[3,-4],[1,-1]]", "[[0,0],[1,0]]", "[[1,1],[1,1]]", "[[-1,3],[-2,4]]", "[[1/2,1],[-1,1/3]]",
        "[[5]]", "[[1,0,0],[0,2,0],[0,0,3]]", "[[1,1,0],[0,2,0],[0,0,3]]", "[[2,0,0],[0,2,0],[0,0,2]]",
    };
    Context ctx;
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const Matrix a = parse_matrix_literal(c);
        const LinearOdeSystemResult r = solve_linear_ode_system(ctx, a, "t");
        ASSERT_TRUE(r.ok) << r.method;
        ASSERT_EQ(r.components.size(), a.rows);
        EXPECT_TRUE(solves_system(ctx, a, r.components));
    }
    const LinearOdeSystemResult rotation = solve_linear_ode_system(ctx, parse_matrix_literal("[[0,1],[-1,0]]"), "t");
    EXPECT_EQ(rotation.method, "linear system dx/dt = A·x (2×2)");
    EXPECT_EQ(to_string(rotation.components[0]), "c1*cos(t) + c2*sin(t)");
    EXPECT_EQ(to_string(rotation.components[1]), "c2*cos(t) - c1*sin(t)");
    EXPECT_EQ(solve_linear_ode_system(ctx, parse_matrix_literal("[[5]]"), "t").method, "linear system dx/dt = A·x (n×n)");
}

TEST(LinearOdeSystem, Refusals) {
    struct Case {
        const char* matrix;
        const char* message;
    };
    const Case cases[] = {
        {"[[1,2,3],[4,5,6]]", "system solver requires a square matrix"},
        {"[[2,1,0],[0,2,0],[0,0,3]]", "linear system: generalized eigenvectors not supported for n>2"},
        {"[[0,2,0],[1,0,0],[0,0,1]]", "linear system: non-rational eigenvalue in n×n case"},
        {"[[0,-1,0],[1,0,0],[0,0,1]]", "linear system: non-rational eigenvalue in n×n case"},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matrix);
        const LinearOdeSystemResult r = solve_linear_ode_system(ctx, parse_matrix_literal(c.matrix), "t");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.method, c.message);
    }
    EXPECT_EQ(solve_linear_ode_system(ctx, Matrix(), "t").method, "system solver requires a square matrix");
    EXPECT_EQ(solve_linear_ode_system(ctx, Matrix(40, 40, Rational(1)), "t").method, "system too large");
}

}  // namespace
}  // namespace orvanel
