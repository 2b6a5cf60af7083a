#pragma once
// Factorization in two variables by evaluation at integer points, univariate
// factorization and Lagrange interpolation of the factor images.

#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Factor list of f, searched in the variables named x and y (positions found
/// by name; 0 and 1 when a name is missing); other occurring variables are
/// carried along in the images. First splits off the content of f as a
/// polynomial in x and repeated factors (gcd with the derivative in x). Then,
/// for a square-free f primitive in x: images f(x, ..., y = a) at a = 0..39
/// that keep the degree in x and are square-free are factored (factor_poly in
/// two variables, where an irreducible image proves f irreducible, else
/// factor_multivariate); products of image factors, each times the leading
/// coefficient in x of its cofactor, are interpolated in y (up to degree 6, at
/// most 8 candidates per point and 2000 combinations per degree) and a
/// candidate whose primitive part divides f exactly is kept. Every factor
/// found is refined with factor_multivariate. [f] when nothing is found.
/// Errors of the univariate factorization and of the gcd pass through.
std::vector<PolyQ> factor_by_evaluation(const PolyQ& f, const std::string& x, const std::string& y);

}  // namespace orvanel
