#pragma once
// Factorization of polynomials in two or more variables over Q.

#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Factor list of f: factor_multivariate(f) when two or more variables occur in
/// f (some term has a positive exponent there), else factor_poly(f). The copies
/// of a repeated factor are equal entries, as in factor_multivariate.
std::vector<PolyQ> factor_dispatch(const PolyQ& f);

/// Factor list of f: entries whose product equals f exactly, constants
/// included; a factor of multiplicity k stands k times as one polynomial
/// (equal entries; a constant that a strategy folded into one copy moves to the
/// constant entry, the last one or a new one at the end); a constant entry may
/// carry a constant factor. [f] (a copy) when nothing splits. Strategies in
/// order: bivariate quadratic (two names, degree 2), separated variables,
/// quadric (degree 2), the homogeneous two-variable case through f(t, 1), the
/// homogeneous case in three or more variables through dehomogenisation in
/// the last variable, then evaluation and recombination in the first and last
/// occurring variables (evaluation_search.h). A
/// polynomial in which fewer than two variables occur goes to factor_poly.
/// Every strategy's result is checked by multiplication; errors of the
/// univariate factorization (Error 300 above its degree limit) pass through.
/// Error 300 of the Hensel lifting (its limits) stands when the evaluation
/// search then finds no split: f is not known to be irreducible.
std::vector<PolyQ> factor_multivariate(const PolyQ& f);

}  // namespace orvanel
