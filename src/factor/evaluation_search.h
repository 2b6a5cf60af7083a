#pragma once
// Factorization in two variables by evaluation at integer points, univariate
// factorization and Lagrange interpolation of the factor images.

#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Factor list of f in the variables named x and y (positions found by name;
/// 0 and 1 when a name is missing). First splits off the content of f as a
/// polynomial in x and repeated factors (gcd with the derivative in x). Then,
/// for a square-free f primitive in x: images f(x, a) at a = 0..39 that keep
/// the degree in x and are square-free are factored with factor_poly; an
/// irreducible image proves f irreducible; products of image factors, scaled
/// to the leading coefficient of f at the point, are interpolated in y (up to
/// degree 6, at most 8 candidates per point and 2000 combinations per degree)
/// and a candidate that divides f exactly is kept. Every factor found is
/// refined with factor_multivariate. [f] when nothing is found. Errors of the
/// univariate factorization and of the gcd pass through.
std::vector<PolyQ> factor_by_evaluation(const PolyQ& f, const std::string& x, const std::string& y);

}  // namespace orvanel
