#pragma once
// Ideals of an order as Z-lattices: Hermite rows of coordinates on the order's
// basis (upper triangular, see zmatrix.h).

#include <cstdint>

#include "numtheory/maximal_order.h"

namespace orvanel::nt {

/// The product A*B. Both contain their norms (times O), so the product contains
/// normA*normB*O, which bounds the Hermite reduction.
ZMat ideal_multiply(const OrderBasis& O, const ZMat& A, const mpz_class& normA, const ZMat& B, const mpz_class& normB);
/// True when the element with coordinates x lies in the lattice I.
bool ideal_contains(const ZMat& I, const ZVec& x);
/// The largest k <= cap with x in P^k (P of norm `norm`); x non-zero.
int32_t ideal_valuation(const OrderBasis& O, const ZMat& P, const mpz_class& norm, const ZVec& x, int32_t cap);

}  // namespace orvanel::nt
