/*
 * Compares exact rational Bernoulli numbers, harmonic numbers and binomial coefficients with known
 * values, with identities that tie neighbouring values together, and with their index limits. The
 * identities cover index ranges that the short tables only sample. All comparisons are between
 * Rationals, so no tolerance is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "simplify/bernoulli.h"

namespace orvanel {
namespace {

Rational q(long n, long d = 1) { return Rational(mpz_class(n), mpz_class(d)); }

TEST(Bernoulli, KnownValues) {
    struct Case { std::int32_t n; Rational want; };
    // B_1 is -1/2 in this convention, odd indices from 3 on give 0, and so does a negative index.
    const Case cases[] = {
        {0, q(1)},    {1, q(-1, 2)},  {2, q(1, 6)},     {3, q(0)},         {4, q(-1, 30)},
        {5, q(0)},    {6, q(1, 42)},  {8, q(-1, 30)},   {10, q(5, 66)},    {12, q(-691, 2730)},
        {14, q(7, 6)}, {-2, q(0)},    {20, q(-174611, 330)},
    };
    for (const Case& c : cases) EXPECT_EQ(bernoulli_number(c.n), c.want) << c.n;
}

// The defining recurrence sum_{k<m+1} C(m+1,k) B_k = 0 for m >= 1, checked independently of
// the algorithm used, together with the binomial coefficients it needs.
TEST(Bernoulli, SatisfiesDefiningRecurrence) {
    // For m = 2 the sum is 1*1 + 3*(-1/2) + 3*(1/6) = 0. m = 0 is left out because its only term
    // is B_0 = 1.
    for (std::int32_t m = 1; m <= 40; ++m) {
        Rational s;
        for (std::int32_t k = 0; k <= m; ++k) s += binomial_as_rational(m + 1, k) * bernoulli_number(k);
        EXPECT_TRUE(s.is_zero()) << m;
    }
}

TEST(Bernoulli, HarmonicAndBinomial) {
    struct HCase { std::int32_t n; Rational want; };
    const HCase h[] = {{0, q(0)}, {1, q(1)}, {2, q(3, 2)}, {4, q(25, 12)}, {5, q(137, 60)}, {-5, q(0)},
                       {10, q(7381, 2520)}};
    for (const HCase& c : h) EXPECT_EQ(harmonic_number(c.n), c.want) << c.n;
    // H_n - H_{n-1} = 1/n across the binary-splitting boundaries.
    for (std::int32_t n = 1; n <= 70; ++n)
        EXPECT_EQ(harmonic_number(n) - harmonic_number(n - 1), q(1, n)) << n;

    struct BCase { std::int32_t n, k; long want; };
    // A k outside 0..n gives 0 and is not an error, as {5, 6} and {5, -1} show.
    const BCase b[] = {{5, 2, 10}, {4, 0, 1}, {4, 4, 1}, {5, 6, 0}, {5, -1, 0}, {30, 15, 155117520}};
    for (const BCase& c : b) EXPECT_EQ(binomial_as_rational(c.n, c.k), q(c.want)) << c.n << "," << c.k;
}

TEST(Bernoulli, IndicesBeyondLimitsRaise300) {
    const auto code = [](auto f) {
        try {
            f();
        } catch (const Error& e) {
            return e.code();
        }
        // Reached only when f returns normally, so a call that fails to throw shows up as 0
        // against kErrLimit.
        return 0;
    };
    // Adding 2 keeps the parity of the limit; Bernoulli numbers of odd index above 1 are simply 0.
    EXPECT_EQ(code([] { bernoulli_number(kMaxBernoulliIndex + 2); }), kErrLimit);
    EXPECT_EQ(code([] { harmonic_number(kMaxHarmonicIndex + 1); }), kErrLimit);
    EXPECT_EQ(code([] { binomial_as_rational(kMaxBinomialIndex + 1, 3); }), kErrLimit);
    // The limits are inclusive: the largest index itself must still be computed.
    EXPECT_NO_THROW(bernoulli_number(kMaxBernoulliIndex));
    EXPECT_NO_THROW(harmonic_number(kMaxHarmonicIndex));
}

}  // namespace
}  // namespace orvanel
