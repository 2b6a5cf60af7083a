#pragma once
// Lattice basis reduction for the recombination of modular factors.

#include <vector>

#include <gmpxx.h>

namespace orvanel::factor_detail {

using IntRow = std::vector<mpz_class>;

/// LLL-reduces the lattice spanned by `rows` (all of one length) in place,
/// delta 0.99, eta 0.51. Linearly dependent input leaves zero rows, which are
/// removed; the remaining rows are a reduced basis of the same lattice.
/// Error 200 when the reduction reports a failure.
void lll_reduce(std::vector<IntRow>& rows);

/// Squared Gram-Schmidt norms of the rows, in row order (long double).
std::vector<long double> gram_schmidt_norms(const std::vector<IntRow>& rows);

}  // namespace orvanel::factor_detail
