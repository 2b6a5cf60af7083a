/*
 * Computes Bernoulli numbers, harmonic numbers and binomial coefficients with GMP integers,
 * forming a fraction only at the end. Each function checks its index limit before doing any work,
 * which bounds the cost and keeps the later casts and small products in range.
 */
#include "simplify/bernoulli.h"

#include <string>
#include <vector>

#include "kernel/error.h"

namespace orvanel {

namespace {

// Sum of 1/i for i in [lo, hi) as p/q (unreduced), by binary splitting.
void harmonic_split(std::uint32_t lo, std::uint32_t hi, mpz_class& p, mpz_class& q) {
    // Needs 1 <= lo < hi; an empty range would recurse without end. For [1, 4) the halves give 1/1
    // and 5/6, which join to 11/6.
    if (hi - lo == 1) {
        p = 1;
        q = lo;
        return;
    }
    const std::uint32_t mid = lo + (hi - lo) / 2;
    mpz_class p2, q2;
    harmonic_split(lo, mid, p, q);
    harmonic_split(mid, hi, p2, q2);
    // p needs the old q, so q is updated after it.
    p = p * q2 + p2 * q;
    q *= q2;
}

}  // namespace

Rational bernoulli_number(std::int32_t n) {
    if (n > kMaxBernoulliIndex)
        throw Error(kErrLimit, "Bernoulli index exceeds maximum " + std::to_string(kMaxBernoulliIndex));
    // Negative indices leave here, so the parity test below sees only positive n and m is at least
    // 1.
    if (n < 0) return Rational::zero();
    if (n == 0) return Rational::one();
    if (n == 1) return Rational(mpz_class(-1), mpz_class(2));
    if (n % 2 == 1) return Rational::zero();
    // Tangent numbers T_1..T_m (m = n/2) by the in-place recurrence on integers; then
    // B_{2m} = (-1)^(m-1) * 2m * T_m / (2^(2m) * (2^(2m) - 1)).
    const std::size_t m = static_cast<std::size_t>(n / 2);
    // Slot 0 is never used, so t[k] holds T_k directly. For n = 4, t[2] starts at 1 and becomes 2;
    // then num = -8 and den = 16 * 15 = 240, giving -1/30.
    std::vector<mpz_class> t(m + 1);
    t[1] = 1;
    for (std::size_t k = 2; k <= m; ++k) t[k] = (k - 1) * t[k - 1];
    for (std::size_t k = 2; k <= m; ++k)
        for (std::size_t j = k; j <= m; ++j) {
            // j must ascend: t[j - 1] has to hold its value from this same pass. At j = k its
            // factor is 0, and t[k] is final after pass k.
            mpz_mul_ui(t[j].get_mpz_t(), t[j].get_mpz_t(), j - k + 2);
            mpz_addmul_ui(t[j].get_mpz_t(), t[j - 1].get_mpz_t(), j - k);
        }
    mpz_class num = t[m] * static_cast<unsigned long>(n);
    if (m % 2 == 0) num = -num;
    mpz_class pow2;
    mpz_ui_pow_ui(pow2.get_mpz_t(), 2, static_cast<unsigned long>(n));
    mpz_class den = pow2 * (pow2 - 1);
    return Rational(std::move(num), std::move(den));
}

Rational harmonic_number(std::int32_t n) {
    if (n > kMaxHarmonicIndex)
        throw Error(kErrLimit, "Harmonic index exceeds maximum " + std::to_string(kMaxHarmonicIndex));
    if (n < 1) return Rational::zero();
    mpz_class p, q;
    // The upper bound is exclusive, hence n + 1.
    harmonic_split(1, static_cast<std::uint32_t>(n) + 1, p, q);
    return Rational(std::move(p), std::move(q));
}

Rational binomial_as_rational(std::int32_t n, std::int32_t k) {
    if (n < 0) throw Error(kErrInvalidArgument, "binomial_as_rational: negative n");
    if (n > kMaxBinomialIndex)
        throw Error(kErrLimit, "Binomial index exceeds maximum " + std::to_string(kMaxBinomialIndex));
    // Both limits on n are checked first, so a bad n throws whatever k is.
    if (k < 0 || k > n) return Rational::zero();
    mpz_class r;
    mpz_bin_uiui(r.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
    return Rational(std::move(r), mpz_class(1));
}

}  // namespace orvanel
