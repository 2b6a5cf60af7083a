// The quadratic sieve: balanced semiprimes split and multiplied back, the
// edge cases it meets first (squares, small factors, a multiplier sharing a
// factor with n), agreement with the elliptic-curve method it replaces, and the
// GF(2) elimination on its own.
#include "test_seed.h"
#include <gtest/gtest.h>

#include <random>

#include "factor/factor_integer.h"
#include "factor/factor_integer_internal.h"
#include "kernel/int_util.h"

namespace orvanel {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

void expect_split(const mpz_class& n, const mpz_class& d) {
    EXPECT_TRUE(d > 1 && d < n) << d;
    if (d > 1) {
        EXPECT_TRUE(mpz_divisible_p(n.get_mpz_t(), d.get_mpz_t())) << d;
    }
}

// Pairs of primes of 10 to 25 digits (PARI/GP's nextprime of random numbers).
struct Pair {
    const char* p;
    const char* q;
};
constexpr Pair kPairs[] = {
    {"9665405647", "1502788019"},
    {"89519995837", "22094232887"},
    {"851105687459", "478197313927"},
    {"1290518292671", "3430428061349"},
    {"78198244648577", "81449302331569"},
    {"325030624870069", "541096210741187"},
    {"5417473075871621", "6328211838139757"},
    {"89629530289150627", "29995947410407267"},
    {"778966043781918709", "331837468752111037"},
    {"10473532502705217679", "1946138244625939571"},
    {"109606008091516040893", "41154875074045141067"},
    {"867221433106115613881", "486237712298455142629"},
    {"6132084481659885203989", "1348231429576746458257"},
    {"59723968545162132064517", "92611004765205598264669"},
    {"372799375661206441603477", "1078914742505937498133681"},
    {"7701105078036521307650447", "6168125613078952663562189"},
};

// The sieve on its own for products of 20 to 50 digits (up to 36 digits in
// sanitized builds), and the whole factorization up to 40 digits.
TEST(FactorIntegerSiqs, SemiprimesSplitAndFactorBack) {
    const detail::FactorDeadline deadline(60);
    for (const Pair& pair : kPairs) {
        const mpz_class p(pair.p), q(pair.q), n = p * q;
        if (kSanitized && mpz_sizeinbase(n.get_mpz_t(), 10) > 36) continue;
        SCOPED_TRACE(n.get_str());
        const mpz_class d = detail::siqs(n, deadline);
        EXPECT_TRUE(d == p || d == q) << d;
        if (mpz_sizeinbase(n.get_mpz_t(), 10) > 40) continue;
        const auto fs = factor_integer(n);
        ASSERT_EQ(fs.size(), 2u);
        EXPECT_EQ(fs[0].prime, std::min(p, q));
        EXPECT_EQ(fs[1].prime, std::max(p, q));
        EXPECT_TRUE(is_probable_prime(fs[0].prime) && is_probable_prime(fs[1].prime));
    }
}

TEST(FactorIntegerSiqs, EdgeCases) {
    const detail::FactorDeadline deadline(60);
    const mpz_class p("89519995837"), q("22094232887"), r("1290518292671");
    // A perfect square and a square times a prime.
    EXPECT_EQ(detail::siqs(r * r, deadline), r);
    expect_split(p * p * q, detail::siqs(p * p * q, deadline));
    // Small factors, among them the primes the multiplier is chosen from.
    for (unsigned long small : {3UL, 7UL, 43UL, 73UL, 997UL}) {
        const mpz_class n = p * q * small;
        SCOPED_TRACE(n.get_str());
        expect_split(n, detail::siqs(n, deadline));
    }
    // A factor just above the factor-base primes checked first, and three
    // primes.
    const std::vector<mpz_class> products = {mpz_class(1000003) * p * q, p * q * r};
    for (const mpz_class& n : products) {
        SCOPED_TRACE(n.get_str());
        expect_split(n, detail::siqs(n, deadline));
    }
    // Even numbers and numbers too small to sieve.
    EXPECT_EQ(detail::siqs(2 * p * q, deadline), 2);
    EXPECT_EQ(detail::siqs(3, deadline), 0);
    // No time: no factor, and no false one.
    const detail::FactorDeadline none(0);
    EXPECT_EQ(detail::siqs(mpz_class("59723968545162132064517") * mpz_class("92611004765205598264669"), none), 0);
}

// Random products of two primes of 9 to 15 digits: the sieve finds the same
// split as the elliptic-curve method, which the driver used before.
TEST(FactorIntegerSiqs, AgreesWithEllipticCurves) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    const detail::FactorDeadline deadline(60);
    for (int it = 0; it < (kSanitized ? 3 : 12); ++it) {
        mpz_class p = mpz_from_uint64(rng() >> (64 - 30 - rng() % 20)), q = mpz_from_uint64(rng() >> (64 - 30 - rng() % 20));
        mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
        mpz_nextprime(q.get_mpz_t(), q.get_mpz_t());
        if (p == q) continue;
        const mpz_class n = p * q;
        SCOPED_TRACE(n.get_str());
        const mpz_class a = detail::siqs(n, deadline), b = detail::ecm(n, deadline, 0);
        EXPECT_TRUE(a == p || a == q) << a;
        EXPECT_TRUE(b == p || b == q) << b;
    }
}

// Random sparse rows: every dependency is non-empty and sums to zero, and
// there are at least rows - columns of them.
TEST(FactorIntegerSiqs, Gf2Dependencies) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    for (std::uint32_t columns : {1u, 10u, 70u, 200u}) {
        const std::size_t nrows = columns + 5 + rng() % 10;
        std::vector<std::vector<std::uint32_t>> rows(nrows);
        for (auto& row : rows) {
            for (int k = 0; k < 6; ++k) row.push_back(static_cast<std::uint32_t>(rng() % columns));
            std::sort(row.begin(), row.end());
            row.erase(std::unique(row.begin(), row.end()), row.end());
        }
        rows[0] = rows[1];  // a repeated row
        const auto deps = detail::gf2_dependencies(rows, columns, 1000);
        EXPECT_GE(deps.size(), nrows - columns);
        for (const auto& dep : deps) {
            ASSERT_FALSE(dep.empty());
            std::vector<int> parity(columns, 0);
            for (std::uint32_t r : dep)
                for (std::uint32_t c : rows[r]) parity[c] ^= 1;
            EXPECT_EQ(std::count(parity.begin(), parity.end(), 1), 0);
        }
    }
}

}  // namespace
}  // namespace orvanel
