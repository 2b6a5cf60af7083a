#pragma once
// Factorization of x^n - 1 and x^n + 1 into cyclotomic polynomials.

#include <cstdint>
#include <optional>
#include <vector>

#include "factor/zmod_poly.h"

namespace orvanel::factor_detail {

/// The cyclotomic polynomial Phi_d (d >= 1), integer coefficients lowest first.
zpoly::ZCoeffs cyclotomic(uint32_t d);

/// When w (integer coefficients, lowest first) is x^n - 1 or x^n + 1 times
/// an integer constant, n >= 1: its cyclotomic factors Phi_d, irreducible
/// over Q, for d | n (minus) or d | 2n with d not dividing n (plus), by
/// increasing d. Nothing for any other polynomial.
std::optional<std::vector<zpoly::ZCoeffs>> cyclotomic_factors(const zpoly::ZCoeffs& w);

}  // namespace orvanel::factor_detail
