// Primality and factorization of long integers: the probable-prime tests that
// poll the clock against a sieve, peer data and GMP, the size limits of
// factorization, and the polls that end work on huge numbers at a deadline.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <random>
#include <vector>

#include "factor/factor_integer.h"
#include "factor/factor_integer_internal.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

mpz_class mersenne(unsigned long p) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, p);
    return r - 1;
}

mpz_class power_of_ten(unsigned long e) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
    return r;
}

double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Every number below 10^5 against a sieve, and the composites below 10^5 that pass
// one half of the Baillie-PSW test (computed by SymPy's is_strong_lucas_prp and
// mr(n, [2])): each passes its own test and fails the other.
TEST(ProbablePrime, PolledTestsAgreeWithASieveAndPeerPseudoprimes) {
    constexpr unsigned kLimit = 100000;
    std::vector<bool> prime(kLimit, true);
    prime[0] = prime[1] = false;
    for (unsigned p = 2; p * p < kLimit; ++p)
        if (prime[p])
            for (unsigned q = p * p; q < kLimit; q += p) prime[q] = false;
    for (unsigned n = 0; n < kLimit; ++n) ASSERT_EQ(detail::polled_probable_prime(n), prime[n]) << n;

    const unsigned lucas_pseudoprimes[] = {5459, 5777, 10877, 16109, 18971, 22499,
                                           24569, 25199, 40309, 58519, 75077, 97439};
    const unsigned base2_pseudoprimes[] = {2047,  3277,  4033,  4681,  8321,  15841, 29341, 42799,
                                           49141, 52633, 65281, 74665, 80581, 85489, 88357, 90751};
    for (unsigned n : lucas_pseudoprimes) {
        EXPECT_TRUE(detail::strong_lucas_probable_prime(n)) << n;
        EXPECT_FALSE(detail::strong_probable_prime(n, 2)) << n;
    }
    for (unsigned n : base2_pseudoprimes) {
        EXPECT_TRUE(detail::strong_probable_prime(n, 2)) << n;
        EXPECT_FALSE(detail::strong_lucas_probable_prime(n)) << n;
    }
    // Exactly these composites below 10^5 pass one test.
    unsigned lucas_count = 0, base2_count = 0;
    for (unsigned n = 3; n < kLimit; n += 2) {
        if (prime[n]) continue;
        lucas_count += detail::strong_lucas_probable_prime(n);
        base2_count += detail::strong_probable_prime(n, 2);
    }
    EXPECT_EQ(lucas_count, std::size(lucas_pseudoprimes));
    EXPECT_EQ(base2_count, std::size(base2_pseudoprimes));
}

// The interruptible modular power against GMP's, for moduli of one limb to
// thousands of bits, odd and even, the trivial cases included.
TEST(ProbablePrime, PolledPowerMatchesGmp) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(23);
    for (unsigned long bits : {1UL, 2UL, 63UL, 64UL, 65UL, 300UL, 1000UL, 4500UL}) {
        for (int trial = 0; trial < 6; ++trial) {
            mpz_class n = random.get_z_bits(bits);
            mpz_setbit(n.get_mpz_t(), bits - 1);
            const mpz_class base = trial == 0 ? mpz_class(0) : mpz_class(random.get_z_bits(bits + 40));
            const mpz_class exponent = trial == 1 ? mpz_class(0) : mpz_class(random.get_z_bits(bits));
            SCOPED_TRACE(n.get_str() + " " + base.get_str() + " " + exponent.get_str());
            mpz_class expected;
            mpz_powm(expected.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), n.get_mpz_t());
            EXPECT_EQ(detail::polled_power(base, exponent, detail::BarrettModulus(n)), expected);
        }
    }
}

// Numbers of thousands of bits: Mersenne primes, their products and a square, the
// polled tests against GMP's own test.
TEST(ProbablePrime, LongNumbersAgreeWithGmp) {
    const mpz_class m3217 = mersenne(3217), m4253 = mersenne(4253), m4423 = mersenne(4423);
    struct Case {
        mpz_class n;
        bool prime;
    };
    const Case cases[] = {
        {m4253, true}, {m4423, true}, {m4423 + 2, false}, {m4253 * m4253, false}, {m3217 * 7919, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mpz_sizeinbase(c.n.get_mpz_t(), 2));
        ASSERT_EQ(mpz_probab_prime_p(c.n.get_mpz_t(), 25) != 0, c.prime);
        EXPECT_EQ(detail::polled_probable_prime(c.n), c.prime);
    }
    // Past kPolledPrimalityBits, is_probable_prime itself takes the polled way.
    const mpz_class product = m3217 * m4253;
    ASSERT_GT(mpz_sizeinbase(product.get_mpz_t(), 2), kPolledPrimalityBits);
    EXPECT_FALSE(is_probable_prime(product));
}

// A strong test of a 44497-bit prime takes about a minute in one GMP call: under a
// 200 ms limit the test ends with Error 304 after a few products.
TEST(ProbablePrime, LongPrimalityTestPollsTheClock) {
    const mpz_class n = mersenne(44497);
    const double start = thread_cpu_seconds();
    try {
        const ScopedWallClockLimit limit(200);
        (void)is_probable_prime(n);
        ADD_FAILURE() << "no Error 304";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
    }
    EXPECT_LT(thread_cpu_seconds() - start, 3.0);
}

// The elliptic-curve method on a 20902-bit number: a curve's first stage takes
// seconds there, so the deadline is read within it.
TEST(ProbablePrime, SplittingLongNumbersStopsAtTheDeadline) {
    const mpz_class n = mersenne(9689) * mersenne(11213);
    const double start = thread_cpu_seconds();
    EXPECT_EQ(detail::ecm(n, detail::FactorDeadline(0.2), 0), 0);
    EXPECT_LT(thread_cpu_seconds() - start, 3.0);
    const double again = thread_cpu_seconds();
    EXPECT_EQ(detail::brent_rho(n, ~std::uint64_t{0}, detail::FactorDeadline(0.2)), 0);
    EXPECT_LT(thread_cpu_seconds() - again, 3.0);
}

// Parts too long to test or split are refused by their size, after trial division
// and the perfect-power test have had their turn.
TEST(ProbablePrime, FactorizationSizeLimits) {
    const auto refusal = [](const mpz_class& n) -> std::string {
        try {
            (void)factor_integer(n);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
            return e.what();
        }
        return "factored";
    };
    EXPECT_EQ(refusal(power_of_ten(310000)), "factor_integer: more than 310000 digits");
    // Every integer an integer-valued text reaches (1 million bits) is taken: 2^999999.
    EXPECT_EQ(refusal(mpz_class(1) << 999999), "factored");
    EXPECT_EQ(refusal(power_of_ten(20000) - 1),
              "factor_integer: a part of more than 10000 digits has no prime factor below 4096");
    EXPECT_EQ(refusal(power_of_ten(99999) * 7 + 1),
              "factor_integer: a part of more than 10000 digits has no prime factor below 4096");
    // 2^100000 * 3 (30103 digits) splits by trial division; M4423^8 (10652 digits) is a perfect power
    // of a prime.
    const std::vector<IntegerFactor> smooth = factor_integer(mpz_class(3) << 100000);
    ASSERT_EQ(smooth.size(), 2u);
    EXPECT_EQ(smooth[0].exponent, 100000);
    mpz_class power;
    mpz_pow_ui(power.get_mpz_t(), mersenne(4423).get_mpz_t(), 8);
    const std::vector<IntegerFactor> root = factor_integer(power);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].prime, mersenne(4423));
    EXPECT_EQ(root[0].exponent, 8);
}

}  // namespace
}  // namespace orvanel
