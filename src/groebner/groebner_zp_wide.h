#pragma once
// Reduced Gröbner bases over Z/p under the lexicographic order for any prime
// p below 2^62: plain Buchberger on Poly<ModularIntRT>, whose residue products
// are formed in 128-bit arithmetic. The word-prime engines (buchberger_zp.h)
// are faster and serve p below 2^31; this one serves the larger primes.
#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Largest prime the wide path accepts (exclusive).
inline constexpr std::int64_t kWidePrimeBound = std::int64_t{1} << 62;

/// The reduced lexicographic Gröbner basis (monic elements, the largest leading
/// monomial first, as every basis result) of the ideal of `generators`, all over one variable list and
/// one modulus p; zero generators are ignored, the zero ideal gives the empty
/// basis. Every S-pair of the answer is checked to reduce to zero before it is
/// returned. Errors: 100 for a modulus that is not a prime below 2^62; 102
/// for different variable lists or moduli; 300 past 200000 pairs, 2^20
/// terms in one polynomial or an exponent of 65536; 304 past the wall-clock limit.
std::vector<PolyP> groebner_basis_zp_wide(std::vector<PolyP> generators);

}  // namespace orvanel
