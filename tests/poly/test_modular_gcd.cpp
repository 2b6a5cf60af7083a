#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/int_util.h"
#include "poly/modular_gcd.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/word_mod.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;

const std::vector<std::string> X{"x"};

PolyQ scaled(const PolyQ& f, const mpz_class& num, const mpz_class& den) { return f * Rational(num, den); }

mpz_class pow2(unsigned e) {
    mpz_class z;
    mpz_ui_pow_ui(z.get_mpz_t(), 2, e);
    return z;
}

TEST(ModularGcd, KnownResults) {
    const mpz_class big = pow2(300);
    const PolyQ common = scaled(P("x + 1", X), big, 1);
    // Wide coefficients select the modular method; the common factor keeps its content.
    EXPECT_EQ(poly_gcd_auto(common * P("x + 2", X), common * P("x + 3", X)), common);
    EXPECT_EQ(poly_gcd_modular(common * P("x + 2", X), common * P("x + 3", X)), common);
    // Denominators of 301 bits: primitive parts x + 1 and x + 2 are coprime.
    EXPECT_EQ(poly_gcd_auto(scaled(P("x + 1", X), 1, big), scaled(P("x + 2", X), 1, big)), P("1", X));
    // Non-monic primitive gcd 3x + 2 with coefficients beyond 64 bits everywhere.
    const PolyQ g = P("3*x^2 + 2", X);
    const PolyQ f1 = g * (P("x^3 + 7", X) + scaled(P("x", X), pow2(200) + 1, 1));
    const PolyQ f2 = g * (P("5*x^2 - 1", X) + scaled(P("1", X), pow2(280) - 3, 1));
    EXPECT_EQ(poly_gcd_modular(f1, f2), poly_gcd(f1, f2));
    EXPECT_EQ(poly_gcd_modular(f1, f2), g.monic());
    // A gcd with a coefficient wider than the usual bound cap.
    const PolyQ wide = scaled(P("x", X), pow2(9000), 1) + P("1", X);
    EXPECT_EQ(poly_gcd_auto(wide * P("x + 2", X), wide * P("x - 3", X)), wide.monic());
    // Zero operands follow poly_gcd.
    EXPECT_EQ(poly_gcd_auto(PolyQ(X, Rational(0)), PolyQ(X, Rational(0))).size(), 0u);
    EXPECT_EQ(poly_gcd_auto(PolyQ(X, Rational(0)), f1), f1.monic());
    EXPECT_EQ(poly_gcd_auto(f2, PolyQ(X, Rational(0))), f2.monic());
}

TEST(ModularGcd, SparseImages) {
    SparseModPoly a, b;
    ASSERT_TRUE(reduce_mod_p(P("x^2 - 1", X), mpz_class(7), a));
    ASSERT_TRUE(reduce_mod_p(P("x - 1", X), mpz_class(7), b));
    const SparseModPoly g = sparse_gcd_mod_p(a, b, 7);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].degree, 1);
    EXPECT_EQ(g[0].residue, 1);
    EXPECT_EQ(g[1].degree, 0);
    EXPECT_EQ(g[1].residue, 6);
    // Coefficients wider than 64 bits reduce; fractions and bad moduli do not.
    SparseModPoly wide;
    ASSERT_TRUE(reduce_mod_p(scaled(P("x + 1", X), pow2(100) + 3, 1), mpz_class(7), wide));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].residue, 5);  // 2^100 + 3 = 2 + 3 mod 7
    EXPECT_FALSE(reduce_mod_p(P("1/2*x", X), mpz_class(7), wide));
    EXPECT_FALSE(reduce_mod_p(P("x", X), mpz_class(0), wide));
    EXPECT_FALSE(reduce_mod_p(P("x", X), pow2(70), wide));
}

// The modular method and Euclid agree, and a divides gcd(a f, a g).
TEST(ModularGcd, AgreesWithEuclidOnRandomInputs) {
    std::mt19937_64 rng(test::seed("AgreesWithEuclidOnRandomInputs"));
    for (int k = 0; k < 6 * test::iterations(); ++k) {
        const int bits = k % 2 ? 60 : 20;
        PolyQ a = test::random_poly(rng, X, 5, 6, bits);
        if (a.total_degree() == 0) a = a + P("x", X);
        const PolyQ f = test::random_poly(rng, X, 6, 8, bits, 3);
        const PolyQ g = test::random_poly(rng, X, 6, 8, bits, 3);
        const PolyQ af = scaled(a * f, pow2(270) + 1, 1), ag = a * g;
        const PolyQ modular = poly_gcd_modular(af, ag);
        EXPECT_EQ(modular, poly_gcd(af, ag)) << test::show(af) << test::show(ag);
        EXPECT_EQ(poly_gcd_auto(af, ag), modular);
        if (!modular.is_zero()) {
            EXPECT_TRUE(poly_divmod(modular, a).second.is_zero()) << test::show(a);
        }
    }
}

// The first primes the method draws, made to fail on purpose: a prime that
// divides a leading coefficient, a prime whose image has too high a degree
// after a good one (skipped), and before any good one (the lift restarts).
TEST(ModularGcd, BadAndUnluckyPrimes) {
    const mpz_class p0 = mpz_from_uint64(wordmod::word_prime(0)), p1 = mpz_from_uint64(wordmod::word_prime(1));
    const PolyQ a = P("3*x^2 - 5*x + 7", X), f = P("x^3 + 2*x + 11", X), h = P("x^2 + 1", X);
    // f and f + p h agree modulo p, so modulo p the images share f too.
    const PolyQ f0 = f + scaled(h, p0, 1), f1 = f + scaled(h, p1, 1);
    const PolyQ expected = poly_gcd(a * f, a * f0);
    EXPECT_EQ(expected, poly_gcd(a * f1, a * f));
    EXPECT_EQ(poly_gcd_modular(a * f, a * f0), expected);  // restart after prime 0
    EXPECT_EQ(poly_gcd_modular(a * f, a * f1), expected);  // prime 1 skipped
    // Leading coefficient p0 * p1: both first primes are skipped.
    const PolyQ lead = scaled(P("x^4", X), p0 * p1, 1) + P("x + 1", X);
    EXPECT_EQ(poly_gcd_modular(a * lead, a * f), poly_gcd(a * lead, a * f));
    EXPECT_EQ(poly_gcd_auto(a * lead, a * f).total_degree(), 2u);
}

std::filesystem::path data_file(const char* name) {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR"))
        return std::filesystem::path(root) / "tests" / "poly" / "data" / name;
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

// Degree 150 and 151, 140-bit coefficients, a common factor of degree 80 and
// contents 3 and 6, against PARI/GP's gcd.
TEST(ModularGcd, AgreesWithPeer) {
    std::ifstream in(data_file("gcd_pari.txt"));
    ASSERT_TRUE(in) << data_file("gcd_pari.txt");
    std::string comment, f, g, gcd;
    std::getline(in, comment);
    std::getline(in, f);
    std::getline(in, g);
    std::getline(in, gcd);
    const PolyQ ours = poly_gcd_auto(P(f, X), P(g, X));
    EXPECT_EQ(ours.monic(), P(gcd, X).monic());
    EXPECT_EQ(ours.leading_coefficient(), Rational(3));  // gcd of the contents' numerators
}

}  // namespace
}  // namespace orvanel
