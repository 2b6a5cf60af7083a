#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "poly/root_inclusion.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using Complex = std::complex<double>;

PolyQ inclusion_poly(const std::string& text) { return test::P(text, {"x"}); }

// Each value substituted back: |p(z)| is no larger than the change of p across the accepted
// distance 2^-46 |z| (a first-order bound through |p'(z)|, with room for rounding).
void expect_included_roots(const std::string& text, std::size_t count) {
    const PolyQ f = inclusion_poly(text);
    const auto roots = isolated_roots(f);
    ASSERT_TRUE(roots.has_value()) << text;
    ASSERT_EQ(roots->size(), count) << text;
    const PolyQ df = f.derivative();
    for (const Complex& z : *roots) {
        std::complex<long double> v = 0, d = 0, zl(z.real(), z.imag());
        for (const auto& t : f.terms())
            v += static_cast<long double>(t.coefficient.to_double()) * std::pow(zl, static_cast<int>(t.exponents.get(0)));
        for (const auto& t : df.terms())
            d += static_cast<long double>(t.coefficient.to_double()) * std::pow(zl, static_cast<int>(t.exponents.get(0)));
        EXPECT_LE(std::abs(v), std::abs(d) * 0x1p-44 * std::max(1.0, std::abs(z)) + 1e-12) << text << " at " << z;
    }
}

// The close pairs of real roots 1/a +- about a^(-n/2) / a of x^n - 2 (a x - 1)^2 (they print
// alike but are told apart by their disks; at degree 300 the pair, 2^-740 apart, was long
// approached from both sides of the axis and never separated), real roots of odd and even
// polynomials, and conjugates.
TEST(RootInclusion, SquareFreePolynomials) {
    const struct {
        const char* text;
        double centre;
    } mignotte[] = {{"x^20 - 20000*x^2 + 400*x - 2", 0.01}, {"x^300 - 1800*x^2 + 120*x - 2", 1.0 / 30}};
    for (const auto& c : mignotte) {
        const auto roots = isolated_roots(inclusion_poly(c.text));
        ASSERT_TRUE(roots.has_value()) << c.text;
        int near = 0, real = 0;
        for (const Complex& z : *roots) {
            real += z.imag() == 0.0;
            if (std::abs(z - Complex(c.centre, 0)) < 1e-15) {
                ++near;
                EXPECT_EQ(z.imag(), 0.0);
            }
        }
        EXPECT_EQ(near, 2) << c.text;
        EXPECT_EQ(real, 4) << c.text;  // and one beside -1 and 1
    }

    const auto quartic = isolated_roots(inclusion_poly("x^4 + 1"));  // even: no root on an axis
    ASSERT_TRUE(quartic.has_value());
    for (const Complex& z : *quartic) {
        EXPECT_NEAR(std::abs(z.real()), std::sqrt(0.5), 1e-15);
        EXPECT_NE(std::count(quartic->begin(), quartic->end(), std::conj(z)), 0) << z;  // exact conjugates
    }
    const auto odd = isolated_roots(inclusion_poly("x^3 + 4*x"));  // 0 and +-2i exactly
    ASSERT_TRUE(odd.has_value());
    std::vector<Complex> want = {Complex(0, 0), Complex(0, 2), Complex(0, -2)};
    for (const Complex& z : *odd) EXPECT_NE(std::find(want.begin(), want.end(), z), want.end()) << z;

    const char* cases[] = {"x - 1/3", "2*x^2 - 3", "x^5 - x + 1", "10000000000000000000000000000000000000000*x^3 - 7", "x^3 - 100000000000000000000000000000000000000000000000000000000000000000000000000000000",
                           "x^7 + 3*x^6 - 11*x^2 + 1/5"};
    const std::size_t degrees[] = {1, 2, 5, 3, 3, 7};
    for (std::size_t k = 0; k < std::size(cases); ++k) expect_included_roots(cases[k], degrees[k]);
}

// What the disks cannot prove, or doubles cannot carry, is refused rather than guessed.
TEST(RootInclusion, RefusesWhatItCannotProve) {
    EXPECT_FALSE(isolated_roots(inclusion_poly("x^2 - 2*x + 1")).has_value());  // a double root
    EXPECT_FALSE(isolated_roots(inclusion_poly("x^3")).has_value());
    EXPECT_FALSE(isolated_roots(inclusion_poly("x^2 - 1" + std::string(800, '0'))).has_value());   // roots near 10^400
    EXPECT_FALSE(isolated_roots(inclusion_poly("1" + std::string(800, '0') + "*x^2 - 1")).has_value());
    EXPECT_FALSE(isolated_roots(inclusion_poly("5")).has_value());
}

}  // namespace
}  // namespace orvanel
