#pragma once
// All complex roots of a rational univariate polynomial, each proven by a disk that holds it
// alone (poly/root_inclusion.h).
#include <complex>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Largest degree the numeric root routines below accept (the work grows with its square).
inline constexpr std::uint32_t kMaxNumericRootDegree = 2000;

/// Every complex root of f (in its first variable), once per multiplicity, in no particular
/// order: the root 0 exactly, then each square-free part of f (a modular gcd test skips the
/// decomposition for square-free f) solved by isolated_roots, after a scaling x = 2^s y when the
/// bounds of its root moduli reach past about 2^880 or below 2^-880. A real root has imaginary part
/// exactly 0 and every other root a non-zero one. Empty when some part's roots are not proven
/// (precision bound, or a root beyond the range of doubles). Error 300 above
/// kMaxNumericRootDegree; Error 304 from the wall-clock check.
std::optional<std::vector<std::complex<double>>> certified_polynomial_roots(const PolyQ& f);

/// certified_polynomial_roots as (real part, imaginary part), sorted by real part and then
/// imaginary part; no roots for a constant f.
std::optional<std::vector<std::pair<double, double>>> refined_polynomial_roots(const PolyQ& f);

}  // namespace orvanel
