#pragma once
// The adjugate of an integer matrix from its inverses modulo word-size primes
// (Gauss-Jordan elimination of [B | I] modulo each prime, then Chinese
// remaindering up to a bound on the cofactors): the engine of the
// multimodular inverse.
#include <gmpxx.h>

#include "linalg/matrix.h"

namespace orvanel::detail {

/// adj B = det B * B^-1 for a square integer matrix B with det B = det != 0,
/// every entry bounded by 2^bound_bits (a bound on the minors of order n - 1).
/// Primes dividing det are passed over. Pre: B square, det == det B != 0.
IntMatrix adjugate_by_images(const IntMatrix& b, const mpz_class& det, double bound_bits);

}  // namespace orvanel::detail
