// Determinants and adjugates of polynomial matrices: the interpolation and the
// fraction-free elimination agree with each other and with the Bareiss
// determinant, the adjugate times the matrix is the determinant times the
// identity, and singular matrices have no adjugate.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "linalg/poly_adjugate.h"
#include "linalg/poly_matrix.h"
#include "test_seed.h"

namespace orvanel {
namespace {

// Entries of total degree at most `degree` with coefficients in [-3, 3], about
// half of the terms present.
PolyMatrix random_poly_matrix(std::mt19937_64& rng, std::uint64_t n, const std::vector<std::string>& vars, int degree) {
    PolyMatrix m(n, n, vars);
    for (PolyQ& e : m.entries) {
        e = PolyQ(vars, Rational(static_cast<std::int32_t>(rng() % 7) - 3));
        for (std::size_t v = 0; v < vars.size(); ++v) {
            PolyQ power(vars, Rational(1));
            for (int d = 1; d <= degree; ++d) {
                power = power * PolyQ::from_variable(vars, v);
                if (rng() % 2 == 0) e = e + power * Rational(static_cast<std::int32_t>(rng() % 7) - 3);
            }
        }
    }
    return m;
}

void expect_adjugate_identity(const PolyMatrix& m, const PolyAdjugate& a) {
    const std::uint64_t n = m.rows;
    for (std::uint64_t i = 0; i < n; ++i) {
        for (std::uint64_t j = 0; j < n; ++j) {
            PolyQ sum(m.variables, Rational());
            for (std::uint64_t k = 0; k < n; ++k) sum = sum + a.adjugate[i * n + k] * m.at(k, j);
            EXPECT_TRUE(sum == (i == j ? a.determinant : PolyQ(m.variables, Rational())));
        }
    }
}

TEST(PolyAdjugate, InterpolationAndEliminationAgree) {
    std::mt19937_64 rng(test::fixed_seed());
    const std::vector<std::vector<std::string>> lists{{"x"}, {"x", "y"}, {"a", "b", "c"}};
    for (int round = 0; round < 12; ++round) {
        const std::vector<std::string>& vars = lists[round % 3];
        const std::uint64_t n = 2 + static_cast<std::uint64_t>(round % 5);
        const PolyMatrix m = random_poly_matrix(rng, n, vars, 1 + round % 2);
        const PolyQ bareiss = poly_determinant_bareiss(m);
        EXPECT_TRUE(determinant_by_evaluation(m) == bareiss) << round;
        EXPECT_TRUE(poly_determinant(m) == bareiss) << round;
        EXPECT_TRUE(determinant_by_minors(m) == bareiss) << round;
        const std::optional<PolyAdjugate> by_points = adjugate_by_evaluation(m);
        const std::optional<PolyAdjugate> by_elimination = adjugate_by_elimination(m);
        ASSERT_EQ(by_points.has_value(), !bareiss.is_zero());
        ASSERT_EQ(by_elimination.has_value(), !bareiss.is_zero());
        if (!by_points) continue;
        EXPECT_TRUE(by_points->determinant == bareiss);
        EXPECT_TRUE(by_elimination->determinant == bareiss);
        for (std::size_t k = 0; k < n * n; ++k) EXPECT_TRUE(by_points->adjugate[k] == by_elimination->adjugate[k]);
        expect_adjugate_identity(m, *by_points);
    }
}

TEST(PolyAdjugate, SingularMatricesAndSingularPoints) {
    const std::vector<std::string> xy{"x", "y"};
    const PolyQ x = PolyQ::from_variable(xy, 0), y = PolyQ::from_variable(xy, 1), one(xy, Rational(1));
    // Rows proportional as polynomials: no adjugate by either road.
    PolyMatrix singular(2, 2, xy);
    singular.at(0, 0) = x;
    singular.at(0, 1) = y;
    singular.at(1, 0) = x * y;
    singular.at(1, 1) = y * y;
    EXPECT_FALSE(adjugate_by_evaluation(singular));
    EXPECT_FALSE(adjugate_by_elimination(singular));
    // det = x*(x - 1)*(x - 2)*y*(y - 1): singular at the first integer points,
    // which the interpolation has to step over.
    PolyMatrix diagonal(3, 3, xy);
    diagonal.at(0, 0) = x;
    diagonal.at(1, 1) = (x - one) * (x - one - one);
    diagonal.at(2, 2) = y * (y - one);
    diagonal.at(0, 2) = one;
    const std::optional<PolyAdjugate> a = adjugate_by_evaluation(diagonal);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->determinant == poly_determinant_bareiss(diagonal));
    expect_adjugate_identity(diagonal, *a);
    // Echelon form in two variables.
    const PolyMatrix echelon = poly_echelon_form(singular);
    EXPECT_TRUE(echelon.at(1, 0).is_zero() && echelon.at(1, 1).is_zero());
    EXPECT_EQ(singular.rank(), 1u);
}

}  // namespace
}  // namespace orvanel
