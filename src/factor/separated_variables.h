#pragma once
// Factorization of products of univariate polynomials in different variables.

#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// The monic factors of f's restrictions to the coordinate axes (other
/// variables set to 0), factored with factor_poly, in variable order, when
/// their product is f; the same followed by the constant -1 when their
/// product is -f; otherwise [f] (also for fewer than two names). Errors of
/// factor_poly pass through.
std::vector<PolyQ> factor_separated_variables(const PolyQ& f);

}  // namespace orvanel
