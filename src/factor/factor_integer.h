#pragma once
// Factorization of arbitrary-precision integers into prime powers.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace orvanel {

/// One prime power of a factorization.
struct IntegerFactor {
    mpz_class prime;
    int32_t exponent;
};

/// Primes tried first by trial division, in order (trial division then goes
/// on through the primes below kTrialDivisionBound).
inline constexpr unsigned long small_prime_table[26] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                                        43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101};

/// Trial division covers every prime below this bound.
inline constexpr unsigned long kTrialDivisionBound = 4096;

/// Wall-clock seconds one factorization may take before it gives up with
/// Error 400 (an armed per-thread wall-clock budget applies as well).
inline constexpr double kFactorIntegerSeconds = 30.0;

/// Largest number of decimal digits factor_integer and collect_prime_factors take.
inline constexpr std::size_t kMaxFactorIntegerDigits = 310000;

/// Largest part, in decimal digits, that factorization tests for primality or
/// splits once trial division and the perfect-power test are done with it: one
/// strong test of a 10000-digit number takes seconds already.
inline constexpr std::size_t kMaxSplitDigits = 10000;

/// Above this many bits is_probable_prime runs its own tests, which poll the
/// clock; below, one call of GMP's test takes well under a second.
inline constexpr std::size_t kPolledPrimalityBits = 6000;

/// True when n >= 2 and n is prime: proven for n < 2^64 (strong tests to seven
/// bases that admit no 64-bit composite); above, the Baillie-PSW test (a strong
/// test to base 2 and the strong Lucas test) and one more strong test, which
/// know no composite that passes them: GMP's test with 25 repetitions up to
/// kPolledPrimalityBits bits, beyond it the same tests polling the thread's
/// wall-clock budget (Error 304).
bool is_probable_prime(const mpz_class& n);

/// Prime powers of |n| in increasing order of prime, one entry per distinct
/// prime; 1 and -1 give []. Trial division, a perfect-power test, then each
/// composite left over is split: one-word numbers by Brent's rho in Montgomery
/// arithmetic and SQUFOF, larger ones by Brent's rho for small factors, then
/// up to about 60 digits a few elliptic curves and the self-initialising
/// quadratic sieve, beyond that the elliptic-curve method. Every factor found
/// is checked by division. Works from an explicit list (no recursion per factor).
/// A composite is never reported as prime. Errors: 100 "factor_integer: cannot
/// factor zero"; 300 "factor_integer: more than <kMaxFactorIntegerDigits>
/// digits" and 300 "factor_integer: a part of more than <kMaxSplitDigits> digits
/// has no prime factor below <kTrialDivisionBound>"; 400 "factor_integer: no
/// factor of <m> found within <s> seconds" when a composite resists past the
/// time bound; 304 when an armed wall-clock budget runs out (every loop polls).
std::vector<IntegerFactor> factor_integer(const mpz_class& n, double seconds = kFactorIntegerSeconds);

/// Adds the prime factors of n >= 1 to the map (prime -> exponent). Same
/// algorithm, time bound and errors as factor_integer.
void collect_prime_factors(mpz_class n, std::map<mpz_class, int32_t>& primes,
                           double seconds = kFactorIntegerSeconds);

/// A non-trivial factor of the composite n > 1 found by Brent's cycle search on
/// x -> x^2 + c (c = 1, 2, ... on failure) with batched gcds, for at most
/// kFactorIntegerSeconds; 2 for even n; 0 when nothing is found.
mpz_class pollard_rho(mpz_class n);

}  // namespace orvanel
