#pragma once
// Factorization of arbitrary-precision integers into prime powers.

#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <vector>

namespace orvanel {

/// One prime power of a factorization.
struct IntegerFactor {
    mpz_class prime;
    int32_t exponent;
};

/// Primes tried by trial division, in order.
inline constexpr unsigned long small_prime_table[26] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                                        43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101};

/// Steps Pollard's rho takes in all (across restarts) before it gives up.
inline constexpr int32_t kPollardRhoMaxSteps = 100000;

/// True when n >= 2 and GMP's probabilistic test (25 repetitions) does not
/// find n composite.
bool is_probable_prime(const mpz_class& n);

/// Prime powers of |n| in increasing order of prime, one entry per distinct
/// prime; 1 and -1 give []. Trial division by small_prime_table, a probable-
/// prime test and Pollard's rho; works from an explicit list (no recursion per
/// factor). Errors: 100 "factor_integer: cannot factor zero"; 400
/// "factor_integer: no factor of <m> found by Pollard's rho" when a composite
/// resists kPollardRhoMaxSteps steps (a composite is never reported as prime).
std::vector<IntegerFactor> factor_integer(const mpz_class& n);

/// Adds the prime factors of n >= 1 to the map (prime -> exponent). Same
/// algorithm and Error 400 as factor_integer.
void collect_prime_factors(mpz_class n, std::map<mpz_class, int32_t>& primes);

/// A non-trivial factor of the composite n found by Floyd's cycle search on
/// x -> x^2 + c (c = 1, 2, ... on failure), at most kPollardRhoMaxSteps steps
/// in all; 2 for even n; 0 when nothing is found. Pre: n > 1.
mpz_class pollard_rho(mpz_class n);

}  // namespace orvanel
