#pragma once
// Complete recombination of lifted modular factors by lattice reduction of
// their power sums (van Hoeij's knapsack method).

#include <vector>

#include "factor/zmod_poly.h"
#include "poly/nmod_poly.h"

namespace orvanel::factor_detail {

/// The irreducible factors over Z of the primitive square-free w (degree >= 2,
/// p not dividing lc(w), w square-free modulo p) from its monic irreducible
/// factors modulo p: primitive, positive leading coefficients, product equal
/// to w up to sign.
///
/// Proof of completeness: the 0/1 vectors of the true factors lie in a lattice
/// that starts as Z^r and is cut down, column batch by column batch, by LLL
/// reduction of the scaled power sums of the p-adic factors; a reduced basis
/// vector is dropped only when its Gram-Schmidt norm exceeds the proven norm
/// bound of those vectors. Once the remaining basis is the span of the
/// indicator vectors of a partition whose every block divides w exactly, each
/// block is irreducible. Precision is raised and further power sums added
/// until that holds. Work is bounded by the wall-clock limit (Error 304), by
/// kMaxRounds rounds and by kMaxColumnBits bits of precision per lattice
/// column (Error 300).
std::vector<zpoly::ZCoeffs> van_hoeij_factor(const zpoly::ZCoeffs& w, const std::vector<nmod::Coeffs>& factors,
                                             const nmod::Field& F);

}  // namespace orvanel::factor_detail
