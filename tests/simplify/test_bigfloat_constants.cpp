#include "test_seed.h"
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "simplify/bigfloat_constants.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

std::string data_dir() {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR")) return std::string(root) + "/tests/simplify/data";
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/data";
}

// |got - want| <= 2^-bits |want| (absolute when want is 0).
bool close(const BigFloat& got, const BigFloat& want, int bits) {
    BigFloat tol = want.is_zero() ? BigFloat(1, 64) : abs(want);
    mpfr_mul_2si(tol.mpfr_value(), tol.mpfr_value(), -bits, MPFR_RNDN);
    return abs(got - want) <= tol;
}

// Every digit of the stored values: 1000 significant digits at 3340 bits, through
// the evaluator (which picks the fast paths for numeric arguments).
TEST(BigFloatConstants, ThousandDigitReferences) {
    Context ctx;
    std::ifstream in(data_dir() + "/constants_reference.txt");
    ASSERT_TRUE(in) << data_dir();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar = line.find('|');
        const std::string text = line.substr(0, bar - 1), value = line.substr(bar + 2);
        SCOPED_TRACE(text);
        const BigFloat want(value, 3400);
        const BigFloat got = evaluate_bigfloat(testing::parse_text(ctx, text), {}, 3340);
        EXPECT_EQ(got.precision(), 3340u);
        EXPECT_TRUE(close(got, want, 3310)) << got.to_string(60);
    }
}

// The fast Gamma against MPFR's general routine, which it replaces, on random
// rationals on both sides of 0 and with denominators that take every branch.
TEST(BigFloatConstants, GammaAgreesWithMpfrOnRandomRationals) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::cout << "seed " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 60; ++it) {
        const long den = 1 + static_cast<long>(rng() % 40);
        const long num = static_cast<long>(rng() % 1200) - 600;
        const Rational x{mpz_class(num), mpz_class(den)};
        if (x.is_integer() && sgn(x.num()) <= 0) continue;  // poles
        const std::uint64_t bits = 64 + rng() % 400;
        SCOPED_TRACE(x.num().get_str() + "/" + x.den().get_str() + " at " + std::to_string(bits));
        MpfrNum v(bits + 64), want(bits + 32);
        mpfr_set_si(v, num, MPFR_RNDN);
        mpfr_div_si(v, v, den, MPFR_RNDN);
        mpfr_gamma(want, v, MPFR_RNDN);
        const BigFloat got = bigfloat_gamma_rational(x, bits);
        EXPECT_EQ(got.precision(), bits);
        EXPECT_TRUE(close(got, mpfr_to_bigfloat(want, bits + 32), static_cast<int>(bits) - 2)) << got.to_string(40);
    }
}

TEST(BigFloatConstants, PolesAndIntegers) {
    EXPECT_TRUE(std::isinf(bigfloat_gamma_rational(Rational(0), 100).to_double()));
    EXPECT_TRUE(std::isnan(bigfloat_gamma_rational(Rational(-3), 100).to_double()));
    EXPECT_EQ(bigfloat_gamma_rational(Rational(7), 100).to_double(), 720.0);
    EXPECT_TRUE(std::isinf(bigfloat_zeta_integer(1, 100).to_double()));
    EXPECT_EQ(bigfloat_zeta_integer(0, 100).to_double(), -0.5);
    EXPECT_EQ(bigfloat_zeta_integer(-2, 100).to_double(), 0.0);
    // Far from 0 the recurrence is not used; MPFR's general routine answers.
    const Rational far(mpz_class(1000001), mpz_class(2));
    MpfrNum v(200), want(200);
    mpfr_set_ui(v, 1000001, MPFR_RNDN);
    mpfr_div_ui(v, v, 2, MPFR_RNDN);
    mpfr_gamma(want, v, MPFR_RNDN);
    EXPECT_TRUE(close(bigfloat_gamma_rational(far, 150), mpfr_to_bigfloat(want, 200), 148));
}

// The exchange with MPFR copies limbs: exact at every precision, for special
// values and for exponents far outside the double range.
TEST(BigFloatConstants, MpfrExchangeIsExact) {
    for (std::uint64_t bits : {1u, 2u, 53u, 64u, 65u, 1000u, 33229u}) {
        SCOPED_TRACE(bits);
        BigFloat x = bigfloat_pi(bits);
        MpfrNum m(2);
        mpfr_set_ui(m, 3, MPFR_RNDN);
        mpfr_mul_2si(m, m, 5000000, MPFR_RNDN);  // overwritten below: precision and value follow x
        bigfloat_to_mpfr(m, x);
        EXPECT_EQ(mpfr_get_prec(m), static_cast<mpfr_prec_t>(bits < 2 ? 2 : bits));
        EXPECT_TRUE(mpfr_to_bigfloat(m, bits) == x);
        mpfr_mul_2si(m, m, 3000000, MPFR_RNDN);
        const BigFloat huge = mpfr_to_bigfloat(m, bits);
        MpfrNum back(2);
        bigfloat_to_mpfr(back, huge);
        EXPECT_EQ(mpfr_get_exp(back), mpfr_get_exp(m));
        EXPECT_TRUE(mpfr_equal_p(back, m));
    }
    MpfrNum special(64);
    mpfr_set_nan(special);
    EXPECT_TRUE(std::isnan(mpfr_to_bigfloat(special, 64).to_double()));
    mpfr_set_inf(special, -1);
    EXPECT_EQ(mpfr_to_bigfloat(special, 64).to_double(), -INFINITY);
    mpfr_set_zero(special, -1);
    EXPECT_TRUE(std::signbit(mpfr_to_bigfloat(special, 64).to_double()));
}

}  // namespace
}  // namespace orvanel
