#pragma once
// Square-free decomposition of univariate polynomials over Q.

#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// A factor and its multiplicity.
struct PolyFactor {
    PolyQ factor;
    int32_t multiplicity;
};

/// Square-free parts of f in the first variable, grouped by multiplicity in
/// increasing order (Yun-style gcd and division passes): primitive factors
/// whose powers multiply to the primitive part of f up to a constant; the
/// content of f is not included. Zero gives []; a constant c gives [(c, 1)];
/// a polynomial with zero derivative gives [(primitive part, 1)].
std::vector<PolyFactor> square_free_decomposition(const PolyQ& f);

/// True when gcd(f, f') is constant; true for constants, false for a
/// non-constant polynomial whose derivative in the first variable is zero.
bool is_square_free(const PolyQ& f);

}  // namespace orvanel
