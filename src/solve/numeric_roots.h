#pragma once
// All complex roots of a rational univariate polynomial, refined beyond double
// precision from its exact coefficients.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Largest degree refined_polynomial_roots accepts.
inline constexpr std::uint32_t kMaxNumericRootDegree = 500;

/// Every complex root of f (in its first variable; degree >= 1), once per multiplicity, as
/// (real part, imaginary part), sorted by real part and then imaginary part. Each square-free
/// factor of f is solved on its own: Aberth-Ehrlich in double precision for starting values,
/// then simultaneous Aberth-Ehrlich sweeps on the exact coefficients in MPFR until every
/// correction is below 2^-(bits/2) relative (bits = 128 plus the coefficient size). A root whose
/// factor changes sign across a tiny real interval around its real part is real and is given
/// with imaginary part exactly 0; every other root keeps its computed imaginary part.
/// Empty when the refinement does not converge within its sweep budget, or when a root lies
/// beyond the range of doubles (it would read as 0 or infinity). Error 300 above
/// kMaxNumericRootDegree; Error 304 from the wall-clock check.
std::optional<std::vector<std::pair<double, double>>> refined_polynomial_roots(const PolyQ& f);

}  // namespace orvanel
