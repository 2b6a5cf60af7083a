#pragma once
// A large divisor of the determinant of an integer matrix, from the exact
// solution of one linear system with a random right-hand side: its common
// denominator is, with high probability, the largest invariant factor of the
// matrix, so that det / divisor is small and needs few primes.
#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "linalg/matrix.h"

namespace orvanel::detail {

/// Square integer matrices of at least this order look for a divisor first
/// (measured: about even from 20 to 50 on two- and ten-digit entries).
inline constexpr std::size_t kDeterminantDivisorMinDimension = 32;

/// A positive d with d | det B, found by solving B x = c for a random integer c
/// (seeded by seed) by p-adic lifting modulo one word prime and rational
/// reconstruction; d is the common denominator of x, which is proven by
/// checking B (d x) = d c exactly in integers. Empty when B is singular modulo
/// the primes tried (det B may be 0), an entry has 40 bits or more, or the
/// reconstruction does not check; the caller then relies on the Hadamard
/// bound alone. Pre: B square, at least 1 x 1.
std::optional<mpz_class> determinant_divisor(const IntMatrix& b, std::uint64_t seed);

/// x = numerators / denominator (lowest terms, denominator > 0).
struct PadicSolution {
    std::vector<mpz_class> numerators;
    mpz_class denominator;
};

/// The solution of B x = c by p-adic lifting modulo one word prime and rational
/// reconstruction, proven by checking B numerators = denominator c exactly.
/// Empty when B is singular modulo the primes tried, an entry of B has 40 bits
/// or more, |c_i| reaches 2^c_bits or c_bits exceeds 40, or the reconstruction
/// does not check. Pre: B square.
std::optional<PadicSolution> solve_padic(const IntMatrix& b, const std::vector<std::int64_t>& c, int c_bits);

}  // namespace orvanel::detail
