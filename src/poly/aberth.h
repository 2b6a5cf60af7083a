#pragma once
// All complex roots of a univariate polynomial in double precision by the
// Aberth-Ehrlich simultaneous iteration.

#include <complex>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Roots of c[0] x^n + ... + c[n] (c[0] != 0): exactly n values (none for
/// n <= 0), each root once per multiplicity, unsorted, in the order of the
/// starting points. Deterministic: the starting angles come from mt19937
/// seeded with 42 on every call. At most 300 sweeps, stopping when the largest
/// correction is below 1e-14; no flag reports a missed tolerance. Iterates whose
/// powers overflow take the Newton ratio from the reversed polynomial.
std::vector<std::complex<double>> polynomial_roots_numeric(const std::vector<double>& c);

/// Roots of the univariate f (exponents of its first variable; no check).
/// Error 300 from Rational::to_double for coefficients beyond double range.
std::vector<std::complex<double>> poly_roots_numeric(const PolyQ& f);

}  // namespace orvanel
