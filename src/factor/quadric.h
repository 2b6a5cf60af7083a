#pragma once
// Splitting of quadratic polynomials into linear factors through the
// reduction of their quadratic form to a sum of squares.

#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// [o, w] with o * w = f and both linear, or [f] when f does not split over
/// Q or is not of total degree 2 in two or more names. Algorithm: Lagrange's
/// reduction of the form in (1, x1, ..., xn) by completing squares; a split
/// exists when one square remains, or two whose weights have a negative
/// ratio that is a rational square. Confirmed by exact division. Raises nothing.
std::vector<PolyQ> factor_quadric(const PolyQ& f);

}  // namespace orvanel
