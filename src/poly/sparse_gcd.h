#pragma once
// gcd of multivariate polynomials with few terms in many variables, whose cost
// follows the number of terms of the gcd rather than the dense size: images
// modulo word primes in the first variable, the other variables brought in one
// at a time by sparse interpolation on the support found so far.

#include <optional>

#include "poly/poly.h"

namespace orvanel {

/// gcd of the parts of A and B that are primitive in the first variable (the
/// factors free of it are not seen): primitive, integer coefficients, positive
/// leading coefficient, its exact division of A and of B checked. A constant 1
/// when the images show no common factor of positive degree in the first
/// variable. Nothing when the interpolation does not settle (unlucky points, a
/// support past the term limit, a candidate that fails the division); the caller
/// then goes another way. Pre: A and B non-zero over one variable list.
/// Polls the clock (Error 304).
std::optional<PolyQ> sparse_gcd(const PolyQ& A, const PolyQ& B);

/// sparse_gcd(A, dA/dx) for the first variable x, the derivative's images taken
/// from A's; with `cofactor`, the exact quotient of A's primitive part by the gcd
/// goes there.
std::optional<PolyQ> sparse_gcd_with_derivative(const PolyQ& A, PolyQ* cofactor = nullptr);

/// The whole gcd of A and B (contents included), primitive with a positive
/// leading coefficient, from sparse_gcd in each variable and the gcd of the
/// contents; nothing where a sparse_gcd gives nothing. Pre: one variable list.
std::optional<PolyQ> sparse_gcd_full(const PolyQ& A, const PolyQ& B);

}  // namespace orvanel
