#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "poly/expr_to_poly.h"
#include "poly/multivariate_gcd.h"
#include "poly/sparse_gcd.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

std::vector<std::string> variable_names(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("x" + std::to_string(i));
    return v;
}

PolyQ parsed(const std::string& text, const std::vector<std::string>& vars) {
    static Context ctx;
    auto p = expr_to_poly(ctx, ctx.parse(text), vars);
    if (!p) throw std::runtime_error("not a polynomial: " + text);
    return *p;
}

PolyQ primitive_positive(const PolyQ& p) {
    PolyQ r = p.primitive_part();
    return r.leading_coefficient() < Rational::zero() ? r * Rational(-1) : r;
}

// Known gcds of products: leading coefficients in the first variable that are
// monomials, polynomials or constants; a gcd with x1 itself in it; coefficients
// past one word prime (joined from several); cofactors that share nothing.
TEST(SparseGcd, KnownProducts) {
    struct Case { int vars; const char* g; const char* a; const char* b; };
    const Case cases[] = {
        {11, "7*x1*x8*x7*x2^3*x4*x10 - 3*x3*x6*x1^3 + 7*x7*x9*x4 - 2", "x11*x4*x1 + 5*x4^3 - x6^2 - 2",
         "x2*x3 - x5*x9 + 1"},
        {8, "(x2 + x3*x4)*x1^2 + x5*x6*x1 - x7*x8 + 3", "x1*x2 - x8^2 + 1", "x1^3*x5 + x6 - 2"},
        {6, "x1^2 + x2*x3*x4*x5*x6 - 1", "x1 + x2", "x1 - x3 + x6^2"},
        {5, "x1*(x1*x2 - 3*x3^2*x4 + x5)", "x1 + x4", "x1^2*x5 - 7"},
        {5, "123456789012345678901234567*x1^2*x3 - 98765432109876543210987*x2*x4 + 5*x5",
         "x1 - 1", "x1*x2 + x3"},
        {9, "1", "x1*x2*x3 - x4*x5 + 2", "x1*x6*x7 + x8^2*x9 - 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        const auto vars = variable_names(c.vars);
        const PolyQ g = parsed(c.g, vars), a = parsed(c.a, vars) * g, b = parsed(c.b, vars) * g;
        const auto got = sparse_gcd(a, b);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, primitive_positive(g));
        const auto full = sparse_gcd_full(a, b);
        ASSERT_TRUE(full);
        EXPECT_EQ(*full, primitive_positive(g));
        // a * g = (cofactor) * g^2: its gcd with its derivative in x1.
        const auto repeated = sparse_gcd_with_derivative(a * g);
        ASSERT_TRUE(repeated);
        EXPECT_EQ(*repeated, primitive_positive(g));
    }
}

// Factors free of the first variable are no part of sparse_gcd's answer, and
// are of sparse_gcd_full's.
TEST(SparseGcd, ContentsInTheOtherVariables) {
    const auto vars = variable_names(4);
    const PolyQ a = parsed("(x2*x3 + 1)*x4^2*(x1 + x2)", vars), b = parsed("(x2*x3 + 1)*x4*(x1 + x2)*(x1 - x3)", vars);
    ASSERT_TRUE(sparse_gcd(a, b));
    EXPECT_EQ(*sparse_gcd(a, b), parsed("x1 + x2", vars));
    ASSERT_TRUE(sparse_gcd_full(a, b));
    EXPECT_EQ(*sparse_gcd_full(a, b), parsed("(x2*x3 + 1)*x4*(x1 + x2)", vars));
    // No common factor of positive degree in x1.
    EXPECT_EQ(*sparse_gcd(parsed("x2*(x1 + 1)", vars), parsed("x2*(x1 - 1)", vars)), parsed("1", vars));
}

// Random polynomials in three and four variables against the gcd by dense
// evaluation and interpolation.
TEST(SparseGcd, AgreesWithInterpolatedGcd) {
    std::mt19937_64 rng(test::seed("SparseGcd.AgreesWithInterpolatedGcd"));
    auto random_poly = [&](const std::vector<std::string>& vars, int terms) {
        PolyQ p(vars, Rational(std::uniform_int_distribution<int>(-5, 5)(rng)));
        for (int t = 0; t < terms; ++t) {
            Monomial m;
            m.resize(vars.size());
            for (std::size_t i = 0; i < vars.size(); ++i) m.set(i, std::uniform_int_distribution<int>(0, 2)(rng));
            const int c = std::uniform_int_distribution<int>(-9, 9)(rng);
            if (c != 0) p.add_term(std::move(m), Rational(c));
        }
        return p;
    };
    for (int round = 0; round < 12; ++round) {
        const auto vars = variable_names(3 + round % 2);
        const PolyQ g = random_poly(vars, 2), a = random_poly(vars, 2) * g, b = random_poly(vars, 3) * g;
        if (a.is_zero() || b.is_zero()) continue;
        SCOPED_TRACE(round);
        const auto got = sparse_gcd_full(a, b);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, primitive_positive(poly_gcd_multivariate(a, b)));
    }
}

}  // namespace
}  // namespace orvanel
