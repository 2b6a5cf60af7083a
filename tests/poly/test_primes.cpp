/*
 * Checks the primality test, the random prime and integer generators and the symmetric Chinese
 * remainder against independent references: trial division, GMP's probable-prime test and numbers
 * rebuilt from their own residues. The remainder round trip draws its moduli from random_prime, so
 * a fault in that generator can surface there too. The random loops scale with test::iterations().
 */
#include <gtest/gtest.h>

#include "kernel/error.h"
#include "poly/primes.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

// Trial division, the oracle of the primality test on small values.
bool is_prime_slow(std::uint64_t n) {
    if (n < 2) return false;
    // Stopping at the square root is enough, since a composite n has a divisor d with d * d <= n.
    // The product cannot wrap here because the caller stays below 20000.
    for (std::uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

TEST(Primes, MillerRabinKnownValues) {
    struct Case { std::uint64_t n; bool prime; };
    const Case cases[] = {
        {0, false}, {1, false}, {2, true}, {3, true}, {5, true}, {7, true}, {25, false},
        {2047, false},                          // strong pseudoprime to base 2
        {4033, false},                          // strong pseudoprime to bases 2 and 325
        {3215031751ULL, false},                 // strong pseudoprime to bases 2, 3, 5, 7
        {(1ULL << 61) - 1, true},               // Mersenne prime
        {18446744073709551557ULL, true},        // largest 64-bit prime
        {18446744073709551615ULL, false},
        {4294967291ULL * 4294967279ULL, false}, // product of two 32-bit primes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(is_prime_u64(c.n), c.prime);
    }
    for (std::uint64_t n = 0; n < 20000; ++n) ASSERT_EQ(is_prime_u64(n), is_prime_slow(n)) << n;
}

TEST(Primes, RandomPrimeSizes) {
    EXPECT_EQ(random_prime(0), 2);
    EXPECT_EQ(random_prime(1), 2);
    EXPECT_EQ(random_prime(2), 3);
    for (int k = 0; k < 5 * test::iterations(); ++k) {
        for (const std::uint32_t bits : {30u, 64u, 100u, 300u}) {
            const mpz_class p = random_prime(bits);
            // Requested sizes are capped at 256 bits, so asking for 300 must give a prime of
            // exactly 256.
            const std::uint32_t expect = std::min(bits, 256u);
            EXPECT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), expect);
            EXPECT_NE(mpz_probab_prime_p(p.get_mpz_t(), 30), 0) << p.get_str();
        }
    }
    EXPECT_EQ(random_integer_bits(0), 0);
    EXPECT_EQ(random_integer_bits(1), 1);
    for (const std::uint32_t n : {2u, 63u, 64u, 65u, 200u})
        EXPECT_EQ(mpz_sizeinbase(random_integer_bits(n).get_mpz_t(), 2), n);
}

TEST(Primes, ChineseRemainderSymmetric) {
    const std::vector<mpz_class> m57{5, 7};
    // With modulus 35, 17 stays because 2 * 17 <= 35, while residues 4 and 6 belong to 34, which
    // folds to 34 - 35 = -1.
    EXPECT_EQ(chinese_remainder_symmetric({2, 3}, m57), 17);
    EXPECT_EQ(chinese_remainder_symmetric({4, 6}, m57), -1);
    EXPECT_EQ(chinese_remainder_symmetric({}, {}), 0);
    EXPECT_THROW(chinese_remainder_symmetric({1}, m57), Error);

    // Random values in the symmetric range come back exactly from their residues.
    std::mt19937_64 rng(test::seed("ChineseRemainderSymmetric"));
    for (int k = 0; k < 50 * test::iterations(); ++k) {
        std::vector<mpz_class> moduli;
        mpz_class M = 1;
        for (int i = 0; i < 6; ++i) {
            mpz_class p;
            // Repeats are redrawn because the moduli must be pairwise coprime for the residues to
            // fix x modulo M.
            do p = random_prime(30); while (std::find(moduli.begin(), moduli.end(), p) != moduli.end());
            moduli.push_back(p);
            M *= p;
        }
        mpz_class x = random_integer_bits(150) % M;
        if (rng() & 1) x = -x;
        if (2 * x > M) x -= M;
        if (2 * x <= -M) x += M;
        std::vector<std::int64_t> residues;
        // Floor division keeps the residue in 0..p-1 for negative x as well: -1 modulo 5 gives 4.
        for (const auto& p : moduli) residues.push_back(static_cast<std::int64_t>(mpz_fdiv_ui(x.get_mpz_t(), p.get_ui())));
        EXPECT_EQ(chinese_remainder_symmetric(residues, moduli), x);
    }
}

}  // namespace
}  // namespace orvanel
