#pragma once
// Orders of the classical groups over the finite field with q elements.
#include <gmpxx.h>

#include <cstdint>

namespace orvanel {

/// q^k.
mpz_class uint_power(std::uint64_t q, std::uint64_t k);

// Each order below is exact. q must be a prime power (a field with q elements
// exists), else Error 100 "<routine>: q must be a prime power"; an order of
// more than kMaxResultBits bits is refused up front with Error 300.

/// |GL(n, q)| = prod over i < n of (q^n - q^i); 1 for n = 0.
mpz_class general_linear_order(std::uint64_t n, std::uint64_t q);
/// |SL(n, q)| = |GL(n, q)| / (q - 1); 1 for n = 0 (the trivial group).
mpz_class special_linear_order(std::uint64_t n, std::uint64_t q);
/// |O(n, q)| for odd n = 2m + 1: q^(m^2) prod over i = 1..m of (q^(2i) - 1),
/// times 2 when q is odd (for even q the group is isomorphic to Sp(2m, q)).
/// Even n: Error 100 "orthogonal_order: only odd dimension supported (use
/// explicit ± type)".
mpz_class orthogonal_order(std::uint64_t n, std::uint64_t q);
/// |Sp(2n, q)| = q^(n^2) prod over i = 1..n of (q^(2i) - 1); n is half the dimension.
mpz_class symplectic_order(std::uint64_t n, std::uint64_t q);
/// |U(n, q)| = q^(n(n-1)/2) prod over i = 1..n of (q^i - (-1)^i).
mpz_class unitary_order(std::uint64_t n, std::uint64_t q);

}  // namespace orvanel
