#include <gtest/gtest.h>

#include "kernel/error.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;

const std::vector<std::string> XY{"x", "y"};
const std::vector<std::string> XYZ{"x", "y", "z"};

TEST(MultivariateGcd, KnownResults) {
    struct Case { const char* a; const char* b; const char* gcd; };
    const Case two[] = {
        {"x + y", "x - y", "1"},
        {"6*x + 6*y", "4*x - 4*y", "2"},
        {"2*x + 2*y", "4*x^2 - 4*y^2", "2*x + 2*y"},
        {"x^2 + x + x*y^2 + y^2", "x^2 - x + x*y^2 - y^2", "x + y^2"},  // (x + y^2)(x +- 1)
        {"x^2*y + x*y^2", "x^2*y^2 + x*y^3", "x^2*y + x*y^2"},  // images vanish at y = 0
        {"x*y + 1", "x*y^2 + y + x*y + 1", "x*y + 1"},             // leading coefficient in y
        {"x*y + y", "x*y + 2*y", "y"},                  // common factor free of x
        {"226*x*y^3 - 236*y^3 + 27120*x*y^2 - 28320*y^2", "113*x*y + 12*x - 118*y", "1"},
        {"226*x*y^3 - 236*y^3 + 27120*x*y^2 - 28320*y^2", "113*x*y^2 + 113*x*y - 118*y^2 - 118*y", "x*y - 118/113*y"},
    };
    for (const auto& c : two) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(poly_gcd_multivariate(P(c.a, XY), P(c.b, XY)), P(c.gcd, XY));
    }
    // Three variables: a gcd in x alone is lifted from one image.
    EXPECT_EQ(poly_gcd_multivariate(P("x*y + y", XYZ), P("x*z + z", XYZ)), P("x + 1", XYZ));
    // ... and one that involves y and z is found all the same.
    EXPECT_EQ(poly_gcd_multivariate(P("x + y", XYZ) * P("x + z", XYZ), P("x + y", XYZ) * P("x - z + 1", XYZ)),
              P("x + y", XYZ));
    EXPECT_EQ(poly_gcd_multivariate(P("2*x*z^2 + 2*y", XYZ) * P("x + z", XYZ), P("x*z^2 + y", XYZ) * P("4*y - z", XYZ)),
              P("x*z^2 + y", XYZ));
    // Zero operands and equal operands: monic, without the content factor.
    const PolyQ zero(XY, Rational(0));
    EXPECT_TRUE(poly_gcd_multivariate(zero, zero).is_zero());
    EXPECT_EQ(poly_gcd_multivariate(zero, P("2*x + 4*y", XY)), P("x + 2*y", XY));
    EXPECT_EQ(poly_gcd_multivariate(P("2*x + 4*y", XY), zero), P("x + 2*y", XY));
    EXPECT_EQ(poly_gcd_multivariate(P("2*x + 4*y", XY), P("2*x + 4*y", XY)), P("x + 2*y", XY));
    // A univariate first operand goes to the univariate gcd.
    EXPECT_EQ(poly_gcd_multivariate(P("x^2 - 1", {"x"}), P("x - 1", {"x"})), P("x - 1", {"x"}));
    try {
        poly_gcd_multivariate(P("x + y", XY), P("x + y", {"y", "x"}) + P("1", {"y", "x"}));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrIncompatible);
        EXPECT_STREQ(e.what(), "Poly: incompatible variables");
    }
}

TEST(MultivariateGcd, Specialize) {
    const PolyQ p = P("x^2*y + 3*y^2 + x", XY);
    EXPECT_EQ(specialize_variable(p, 1, Rational(2)), P("2*x^2 + 12 + x", {"x"}));
    EXPECT_EQ(specialize_variable(p, 0, Rational(-1)), P("y + 3*y^2 - 1", {"y"}));
    EXPECT_EQ(specialize_variable(P("x^3 + x", {"x"}), 0, Rational(2)), P("10", {"x"}));
    for (int k = 0; k < 20; ++k) {
        const Rational r = random_rational(4);
        EXPECT_TRUE(r.is_integer());
        EXPECT_GE(r, Rational(-8));
        EXPECT_LE(r, Rational(7));
    }
}

// a divides gcd(a f, a g) for random bivariate inputs; the cofactors divide out.
TEST(MultivariateGcd, CommonFactorDivides) {
    std::mt19937_64 rng(test::seed("CommonFactorDivides"));
    for (int k = 0; k < 4 * test::iterations(); ++k) {
        PolyQ a = test::random_poly(rng, XY, 3, 3, 8);
        if (a.total_degree() == 0) a = a + P("x + y", XY);
        const PolyQ f = test::random_poly(rng, XY, 3, 3, 8) + P("x^3", XY);
        const PolyQ g = test::random_poly(rng, XY, 3, 3, 8) + P("y^3", XY);
        const PolyQ af = a * f, ag = a * g;
        const PolyQ gcd = poly_gcd_multivariate(af, ag);
        SCOPED_TRACE(test::show(a) + test::show(f) + test::show(g));
        EXPECT_NO_THROW(exact_divide_multivariate(gcd, a));
        EXPECT_NO_THROW(exact_divide_multivariate(af, gcd));
        EXPECT_NO_THROW(exact_divide_multivariate(ag, gcd));
    }
}

// Inputs whose common factor is free of the first variable, or whose gcd with a
// derivative must still divide the polynomial.
TEST(MultivariateGcd, ContentAndDerivativeCases) {
    const std::vector<std::string> YZ{"y", "z"};
    EXPECT_EQ(poly_gcd_multivariate(P("z^2 - y^2*z", YZ), P("-6*y*z", YZ)), P("z", YZ));
    EXPECT_EQ(poly_gcd_multivariate(P("-6*y*z", YZ), P("z^2 - y^2*z", YZ)), P("z", YZ));
    const PolyQ f = P("3*x*y + 2", XY) * P("3*x*y + 2", XY) * P("4*x + 1", XY);
    const PolyQ df = f.derivative(0);
    const PolyQ g = poly_gcd_multivariate(f, df);
    EXPECT_EQ(g, P("x*y + 2/3", XY));
    EXPECT_EQ(poly_gcd_multivariate(df, f), g);
}

// For random g, a, b in two or three variables, gcd(g a, g b) is a multiple of g
// that divides both products, and agrees with the pseudo-remainder gcd up to a
// constant factor.
TEST(MultivariateGcd, RandomCommonFactor) {
    std::mt19937_64 rng(test::seed("RandomCommonFactor"));
    const std::vector<std::string> lists[] = {XY, XYZ};
    for (int k = 0; k < 20 * test::iterations(); ++k) {
        const auto& vs = lists[k % 2];
        PolyQ g = test::random_poly(rng, vs, 3, 3, 4);
        const PolyQ a = test::random_poly(rng, vs, 3, 3, 4);
        const PolyQ b = test::random_poly(rng, vs, 3, 3, 4);
        if (g.is_zero() || a.is_zero() || b.is_zero()) continue;
        const PolyQ ga = g * a, gb = g * b;
        SCOPED_TRACE(test::show(g) + " | " + test::show(a) + " | " + test::show(b));
        const PolyQ gcd = poly_gcd_multivariate(ga, gb);
        auto divides = [](const PolyQ& p, const PolyQ& d) {
            try {
                return d * exact_divide_multivariate(p, d) == p;
            } catch (const Error&) {
                return false;
            }
        };
        EXPECT_TRUE(divides(gcd, g));
        EXPECT_TRUE(divides(ga, gcd));
        EXPECT_TRUE(divides(gb, gcd));
        EXPECT_EQ(gcd.monic(), poly_gcd_recursive(ga, gb).monic()) << test::show(gcd) << " vs " << test::show(poly_gcd_recursive(ga, gb));
    }
}

}  // namespace
}  // namespace orvanel
