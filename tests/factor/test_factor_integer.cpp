#include "test_seed.h"
#include <gtest/gtest.h>

#include <random>

#include "factor/factor_integer.h"
#include "factor/factor_integer_internal.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

std::string text(const std::vector<IntegerFactor>& fs) {
    std::string s;
    for (const auto& f : fs) s += "(" + f.prime.get_str() + "," + std::to_string(f.exponent) + ")";
    return s;
}

mpz_class pow2(unsigned long e) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, e);
    return r;
}

TEST(FactorInteger, KnownFactorizations) {
    struct Case {
        mpz_class n;
        const char* out;
    };
    const Case cases[] = {
        {1, ""},
        {-1, ""},
        {-12, "(2,2)(3,1)"},
        {360, "(2,3)(3,2)(5,1)"},
        {pow2(64), "(2,64)"},
        {103 * 107, "(103,1)(107,1)"},  // no factor in the trial table: Pollard's rho
        {103 * 103, "(103,2)"},
        // One word: primes on both sides of the word trial-division bound,
        // squares and cubes of primes above it, and the largest prime below 2^32 squared.
        {1021 * 1021 * 1031, "(1021,2)(1031,1)"},
        {mpz_class("1095912791"), "(1031,3)"},
        {mpz_class("1106558897"), "(1031,1)(1033,1)(1039,1)"},
        {mpz_class("4583112351585899"), "(1033,2)(4294967291,1)"},
        {mpz_class("18446744030759878681"), "(4294967291,2)"},
        {mpz_class("18446744073709551557"), "(18446744073709551557,1)"},  // largest prime below 2^64
        {mpz_class("18446744073709551615"), "(3,1)(5,1)(17,1)(257,1)(641,1)(65537,1)(6700417,1)"},
        {mpz_class("18446744073709551617"), "(274177,1)(67280421310721,1)"},  // 2^64 + 1
        {mpz_class("1000000016000000063"), "(1000000007,1)(1000000009,1)"},
        {pow2(127) - 1, "(170141183460469231731687303715884105727,1)"},
        // Beyond one word: a prime squared, a cube, and mixed powers.
        {mpz_class("5136992579") * mpz_class("5136992579"), "(5136992579,2)"},
        {mpz_class("1000000007") * mpz_class("1000000007") * mpz_class("1000000007"), "(1000000007,3)"},
        {mpz_class("4611686018427388039") * mpz_class("4611686018427388039") * 9 * 4099,
         "(3,2)(4099,1)(4611686018427388039,2)"},
        // 2^128 + 1 = 59649589127497217 * 5704689200685129054721.
        {pow2(128) + 1, "(59649589127497217,1)(5704689200685129054721,1)"},
        // Two 15-digit primes: beyond rho, split by the quadratic sieve.
        {mpz_class("273689889095899") * mpz_class("434648524945069"), "(273689889095899,1)(434648524945069,1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n.get_str());
        EXPECT_EQ(text(factor_integer(c.n)), c.out);
    }
}

TEST(FactorInteger, HugePrimePowerWithoutDeepRecursion) {
    const auto fs = factor_integer(pow2(100000) * 3);
    ASSERT_EQ(fs.size(), 2u);
    EXPECT_EQ(fs[0].prime, 2);
    EXPECT_EQ(fs[0].exponent, 100000);
    EXPECT_EQ(fs[1].prime, 3);
}

TEST(FactorInteger, Errors) {
    try {
        factor_integer(0);
        ADD_FAILURE() << "zero accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrInvalidArgument);
        EXPECT_STREQ(e.what(), "factor_integer: cannot factor zero");
    }
    // Two 90-bit primes: far beyond a 50 ms budget. The composite must not
    // come back as a prime.
    mpz_class p = pow2(90), q;
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    mpz_nextprime(q.get_mpz_t(), p.get_mpz_t());
    const mpz_class n = p * q;
    try {
        factor_integer(n, 0.05);
        ADD_FAILURE() << "composite reported as factored";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrUnsupported);
        EXPECT_EQ(std::string(e.what()), "factor_integer: no factor of " + n.get_str() + " found within 0.05 seconds");
    }
}

TEST(FactorInteger, ProbablePrime) {
    for (long v : {-7L, 0L, 1L, 4L, 101L * 103L}) EXPECT_FALSE(is_probable_prime(v)) << v;
    for (long v : {2L, 3L, 101L, 1000000007L}) EXPECT_TRUE(is_probable_prime(v)) << v;
    EXPECT_TRUE(is_probable_prime(pow2(127) - 1));
    EXPECT_EQ(pollard_rho(1000), 2);
    const mpz_class d = pollard_rho(10403);  // 101 * 103
    EXPECT_TRUE(d == 101 || d == 103);
}

// Strong pseudoprimes to several small bases, Carmichael numbers and primes next
// to them: the one-word test agrees with GMP's and with trial division.
TEST(FactorInteger, WordPrimalityHardCases) {
    const std::uint64_t composites[] = {561,          1105,           2047,           3215031751ULL,
                                        341550071728321ULL, 3825123056546413051ULL,
                                        4759123141ULL, 1122004669633ULL, 18446744030759878681ULL /* (2^32-5)^2 */};
    for (std::uint64_t n : composites) {
        if (n < 2) continue;
        EXPECT_FALSE(detail::is_prime_word(n)) << n;
        EXPECT_FALSE(is_probable_prime(mpz_from_uint64(n))) << n;
    }
    for (std::uint64_t n : {2ULL, 4294967291ULL, 18446744073709551557ULL, 4611686018427388039ULL})
        EXPECT_TRUE(detail::is_prime_word(n)) << n;
    std::mt19937_64 rng(5);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t n = rng() >> (rng() % 60);
        EXPECT_EQ(detail::is_prime_word(n), mpz_probab_prime_p(mpz_from_uint64(n).get_mpz_t(), 30) != 0) << n;
    }
}

// Montgomery arithmetic in n limbs (the fixed one- to four-limb kernels and the
// general one) against plain GMP, with moduli close to a limb boundary, where
// carries out of the top limb happen.
TEST(FactorInteger, MontgomeryLimbArithmeticMatchesGmp) {
    std::mt19937_64 rng(11);
    gmp_randclass random(gmp_randinit_default);
    random.seed(17);
    for (unsigned limbs = 1; limbs <= 6; ++limbs) {
        for (int trial = 0; trial < 4; ++trial) {
            mpz_class n;
            if (trial < 2)
                n = (mpz_class(1) << (64 * limbs)) - 1 - 2 * mpz_class(static_cast<unsigned long>(rng() % 1000));
            else
                n = mpz_class(random.get_z_bits(64 * limbs)) | 1;
            if (mpz_size(n.get_mpz_t()) != limbs) continue;
            SCOPED_TRACE(n.get_str());
            const detail::MontMpn m(n);
            std::vector<mp_limb_t> a(limbs), b(limbs), r(limbs);
            for (int k = 0; k < 50; ++k) {
                const mpz_class x = k == 0 ? n - 1 : mpz_class(random.get_z_range(n));
                const mpz_class y = k == 0 ? n - 1 : mpz_class(random.get_z_range(n));
                m.to(a.data(), x);
                m.to(b.data(), y);
                m.mul(r.data(), a.data(), b.data());
                EXPECT_EQ(m.from(r.data()), x * y % n);
                m.sqr(r.data(), a.data());
                EXPECT_EQ(m.from(r.data()), x * x % n);
                m.add(r.data(), a.data(), b.data());
                EXPECT_EQ(m.from(r.data()), (x + y) % n);
                m.sub(r.data(), a.data(), b.data());
                EXPECT_EQ(m.from(r.data()), ((x - y) % n + n) % n);
                m.mul(a.data(), a.data(), a.data());  // aliasing: r = a = b
                EXPECT_EQ(m.from(a.data()), x * x % n);
            }
        }
    }
}

// Each splitting method on its own returns a proper divisor.
TEST(FactorInteger, SplittingMethods) {
    const detail::FactorDeadline deadline(10);
    for (std::uint64_t n : {10403ULL, 999999000001ULL * 3ULL, 2305842932978024483ULL /* 1073741789 * 2147483647 */,
                            1000000016000000063ULL}) {
        SCOPED_TRACE(n);
        const std::uint64_t s = detail::squfof(n);
        if (n < (1ULL << 62)) {
            ASSERT_NE(s, 0u);
            EXPECT_TRUE(s > 1 && s < n && n % s == 0);
        }
        const std::uint64_t w = detail::split_word(n, deadline);
        ASSERT_NE(w, 0u);
        EXPECT_TRUE(w > 1 && w < n && n % w == 0);
    }
    const mpz_class p10 = mpz_class("1000000007"), p39("100000000000000000000000000000000000133");
    const mpz_class d = detail::brent_rho(p10 * p39, 1u << 20, deadline);
    EXPECT_TRUE(d == p10 || d == p39) << d;
    const mpz_class big = mpz_class("1000000000000000000117") * p39 * mpz_class("999999999989");
    const mpz_class e = detail::ecm(big, deadline, 0);
    EXPECT_TRUE(e > 1 && e < big && mpz_divisible_p(big.get_mpz_t(), e.get_mpz_t())) << e;
}

TEST(FactorInteger, RandomProductsFactorBack) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::cout << "seed " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 40 * factor_test::iterations(); ++it) {
        mpz_class n = 1;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int k = 0; k < count; ++k) {
            // Mostly rho-sized primes, now and then one of up to 50 bits (ECM),
            // sometimes repeated.
            const unsigned bits = rng() % 8 == 0 ? 33 + rng() % 18 : 2 + rng() % 30;
            mpz_class p = mpz_from_uint64(rng() % (1ULL << bits) + 2);
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
            const unsigned long e = rng() % 6 == 0 ? 2 + rng() % 3 : 1;
            mpz_pow_ui(p.get_mpz_t(), p.get_mpz_t(), e);
            n *= p;
        }
        SCOPED_TRACE(n.get_str());
        const auto fs = factor_integer(-n);
        mpz_class back = 1;
        for (std::size_t i = 0; i < fs.size(); ++i) {
            EXPECT_TRUE(is_probable_prime(fs[i].prime));
            if (i > 0) {
                EXPECT_LT(fs[i - 1].prime, fs[i].prime);
            }
            mpz_class pk;
            mpz_pow_ui(pk.get_mpz_t(), fs[i].prime.get_mpz_t(), static_cast<unsigned long>(fs[i].exponent));
            back *= pk;
        }
        EXPECT_EQ(back, n);
    }
}

}  // namespace
}  // namespace orvanel
