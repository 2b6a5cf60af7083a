/*
 * Checks content, primitive part, plain gcd and extended gcd of polynomials with rational
 * coefficients. Tables of small cases fix the exact answers, scale and sign included, with the
 * empty text standing for the zero polynomial. The random test then plants a common factor and
 * ties the two gcd functions together through division, the Bezout identity and monic().
 */
#include <gtest/gtest.h>

#include <random>

#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using test::vars;

Rational q(int n, int d = 1) { return Rational(mpz_class(n), mpz_class(d)); }

TEST(PolyContent, ContentAndPrimitivePart) {
    const auto x = vars({"x"});
    struct Case {
        const char* p;
        Rational content;
        const char* primitive;
    };
    // The content is positive, so a sign stays in the primitive part. For 2/3*x + 4/9 it is gcd(2,
    // 4) over lcm(3, 9) = 2/9, which leaves 3*x + 2.
    const Case cases[] = {
        {"2/3*x + 4/9", q(2, 9), "3*x + 2"},
        {"-2*x - 4", q(2), "-x - 2"},
        {"6*x^2 + 10", q(2), "3*x^2 + 5"},
        {"x + 1", q(1), "x + 1"},
        {"", q(0), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(P(c.p, x).content(), c.content);
        EXPECT_EQ(P(c.p, x).primitive_part(), P(c.primitive, x));
    }
    EXPECT_EQ(integer_gcd(mpz_class(-12), mpz_class(18)), 6);
    EXPECT_EQ(integer_gcd(mpz_class(0), mpz_class(0)), 0);
}

TEST(PolyGcd, KnownGcds) {
    const auto x = vars({"x"});
    struct Case {
        const char *a, *b, *g;
    };
    // The rows fix the scale too: contents 6 and 4 leave gcd(6, 4) = 2 on x + 1, contents 2 and 3
    // leave 1, and beside a zero operand the other one comes back monic.
    const Case cases[] = {
        {"", "", ""},
        {"", "2*x + 2", "x + 1"},
        {"2*x + 2", "", "x + 1"},
        {"6*x + 6", "4*x + 4", "2*x + 2"},
        {"2*x + 2", "3*x + 3", "x + 1"},
        {"x^2 - 1", "x^2 - 2*x + 1", "x - 1"},
        {"2*x + 1", "4*x + 2", "x + 1/2"},
        {"1/2*x + 1/2", "1/2*x + 1/2", "x + 1"},
        {"x^2 + 1", "x + 1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " , " + c.b);
        EXPECT_EQ(poly_gcd(P(c.a, x), P(c.b, x)), P(c.g, x));
    }
}

TEST(PolyGcd, ExtendedKnownResults) {
    const auto x = vars({"x"});
    // The cofactor t belongs to b and s to a: s*a + t*b = g, as in -1*x + 1*(x + 1) = 1.
    struct Case {
        const char *a, *b, *t, *s, *g;
    };
    const Case cases[] = {
        {"2*x", "", "", "1", "2*x"},
        {"x^2 - 1", "x - 1", "1", "", "x - 1"},
        {"2*x", "4", "1/4", "", "1"},
        {"x", "x + 1", "1", "-1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " , " + c.b);
        const auto r = poly_extended_gcd(P(c.a, x), P(c.b, x));
        EXPECT_EQ(r.t, P(c.t, x));
        EXPECT_EQ(r.s, P(c.s, x));
        EXPECT_EQ(r.g, P(c.g, x));
    }
}

// gcd(a*f, b*f) is a multiple of f and divides both; the Bezout identity holds
// and its g agrees with the Euclidean gcd up to the unit.
TEST(PolyGcd, RandomCommonFactors) {
    std::mt19937_64 rng(test::seed("PolyGcd.RandomCommonFactors"));
    const auto x = vars({"x"});
    for (int it = 0; it < 10 * test::iterations(); ++it) {
        const auto f = test::random_poly(rng, x, 4, 5, 12, 3);
        const auto a = test::random_poly(rng, x, 5, 7, 12, 3);
        const auto b = test::random_poly(rng, x, 5, 7, 12, 3);
        // A zero f could not be a divisor below, and a zero operand would break the last check:
        // the extended gcd of 2*x and 0 is 2*x, not monic.
        if (f.is_zero() || a.is_zero() || b.is_zero()) continue;
        const auto af = a * f, bf = b * f;
        const auto g = poly_gcd(af, bf);
        // Equality with f would be too strict, since a and b may share a factor of their own.
        EXPECT_TRUE(poly_divmod(g, f).second.is_zero()) << test::show(g) << " / " << test::show(f);
        EXPECT_TRUE(poly_divmod(af, g).second.is_zero());
        EXPECT_TRUE(poly_divmod(bf, g).second.is_zero());
        const auto e = poly_extended_gcd(af, bf);
        EXPECT_EQ(e.s * af + e.t * bf, e.g);
        EXPECT_EQ(e.g, g.monic());
    }
}

}  // namespace
}  // namespace orvanel
