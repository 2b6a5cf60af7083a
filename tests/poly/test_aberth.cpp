#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "poly/aberth.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using Complex = std::complex<double>;

const std::vector<std::string> X{"x"};

// Every expected root is matched by a distinct computed root within tol.
void expect_roots(const std::vector<Complex>& got, std::vector<Complex> want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (const Complex& z : got) {
        auto best = want.begin();
        for (auto it = want.begin(); it != want.end(); ++it)
            if (std::abs(*it - z) < std::abs(*best - z)) best = it;
        EXPECT_LT(std::abs(*best - z), tol) << z;
        want.erase(best);
    }
}

TEST(Aberth, KnownRoots) {
    const double s = std::sqrt(3.0) / 2;
    const auto cube = poly_roots_numeric(P("x^3 - 1", X));
    expect_roots(cube, {{1, 0}, {-0.5, s}, {-0.5, -s}}, 1e-14);
    const auto again = poly_roots_numeric(P("x^3 - 1", X));
    for (std::size_t i = 0; i < cube.size(); ++i) {  // bit-identical on every call
        EXPECT_EQ(cube[i].real(), again[i].real());
        EXPECT_EQ(cube[i].imag(), again[i].imag());
    }
    expect_roots(poly_roots_numeric(P("x^2 + 1", X)), {{0, 1}, {0, -1}}, 1e-14);
    expect_roots(polynomial_roots_numeric({4, 2}), {{-0.5, 0}}, 1e-15);
    expect_roots(poly_roots_numeric(P("x^2 - 2*x + 1", X)), {{1, 0}, {1, 0}}, 1e-6);
    const double c = std::cbrt(2.0);
    const auto a = poly_roots_numeric(P("2*x^3 - 4", X));
    expect_roots(a, {{c, 0}, {-c / 2, c * s}, {-c / 2, -c * s}}, 1e-14);
    EXPECT_EQ(a, poly_roots_numeric(P("x^3 - 2", X)));
    EXPECT_TRUE(polynomial_roots_numeric({}).empty());
    EXPECT_TRUE(polynomial_roots_numeric({3}).empty());
    EXPECT_TRUE(poly_roots_numeric(PolyQ(X, Rational(0))).empty());
}

// Regression: an iterate thrown far out used to overflow Horner's rule, and the
// NaN spread to every root. These coefficients (fixed generator) did that at degree 200.
TEST(Aberth, FarIteratesStayFinite) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> pick(-1.0, 1.0);
    std::vector<double> c(201);
    for (auto& x : c) x = pick(rng);
    c[0] = 1.0;
    for (const Complex& z : polynomial_roots_numeric(c)) {
        ASSERT_TRUE(std::isfinite(z.real()) && std::isfinite(z.imag())) << z;
        Complex p = 0.0;
        double scale = 0.0;
        for (const double a : c) {
            p = p * z + a;
            scale = scale * std::abs(z) + std::abs(a);
        }
        EXPECT_LT(std::abs(p) / scale, 1e-12) << z;
    }
}

// Roots of products of known linear and quadratic factors.
TEST(Aberth, RandomFactoredPolynomials) {
    std::mt19937_64 rng(test::seed("RandomFactoredPolynomials"));
    std::uniform_int_distribution<int> pick(-9, 9);
    for (int k = 0; k < 10 * test::iterations(); ++k) {
        PolyQ f(X, Rational(1));
        std::vector<Complex> want;
        for (int i = 0; i < 6; ++i) {
            const int r = pick(rng) * 10 + i;  // distinct integer roots
            f = f * (P("x", X) - PolyQ(X, Rational(r)));
            want.emplace_back(r, 0);
        }
        // Roots that crowd together (90, 91, ..., 95) are ill-conditioned in double
        // precision: allow the forward error their condition number implies.
        std::vector<double> a{1.0};  // coefficients of the product, highest first
        for (const Complex& r : want) {
            a.push_back(0.0);
            for (std::size_t j = a.size() - 1; j > 0; --j) a[j] -= r.real() * a[j - 1];
        }
        double cond = 0;
        for (const Complex& r : want) {
            double scale = 0, derivative = 1;
            for (const double c : a) scale = scale * std::abs(r.real()) + std::abs(c);
            for (const Complex& s : want)
                if (s != r) derivative *= std::abs(r.real() - s.real());
            cond = std::max(cond, scale / derivative);
        }
        expect_roots(poly_roots_numeric(f), want, std::max(1e-8, 1e-13 * cond));
    }
}

}  // namespace
}  // namespace orvanel
