#include <gtest/gtest.h>

#include <random>

#include "factor/factor_integer.h"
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
        {mpz_class("18446744073709551617"), "(274177,1)(67280421310721,1)"},  // 2^64 + 1
        {mpz_class("1000000016000000063"), "(1000000007,1)(1000000009,1)"},
        {pow2(127) - 1, "(170141183460469231731687303715884105727,1)"},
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
    // Two 64-bit primes: far beyond the step budget of Pollard's rho. The
    // composite must not come back as a prime.
    mpz_class p = pow2(64), q;
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    mpz_nextprime(q.get_mpz_t(), p.get_mpz_t());
    const mpz_class n = p * q;
    try {
        factor_integer(n);
        ADD_FAILURE() << "composite reported as factored";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrUnsupported);
        EXPECT_EQ(std::string(e.what()).rfind("factor_integer: ", 0), 0u);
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

TEST(FactorInteger, RandomProductsFactorBack) {
    const unsigned seed = std::random_device{}();
    std::cout << "seed " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 40 * factor_test::iterations(); ++it) {
        mpz_class n = 1;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int k = 0; k < count; ++k) {
            mpz_class p = mpz_from_uint64(rng() % (1ULL << (2 + rng() % 30)) + 2);
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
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
