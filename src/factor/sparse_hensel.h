#pragma once
// Hensel lifting of a factorization of a polynomial with few terms in many
// variables, whose cost follows the number of terms of the factors rather than
// the dense size of the polynomial shifted to the evaluation point. Modulo word
// primes the variables are brought in one at a time: the factors' coefficients
// in the variables brought in so far are taken to have the support they had
// at the previous stage, and are found by sparse interpolation from bivariate
// liftings at powers of a random point.

#include <optional>
#include <vector>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// Factors H_i of F (over [x, y1..ym], rational coefficients) with
/// F = prod H_i, leading coefficient lead[i] in x, and H_i(x, a) =
/// lead[i](a) * image[i], image[i] monic in x (lowest degree first). Every
/// coordinate of a must be nonzero, lead[i](a) nonzero, the images pairwise
/// coprime and F's leading coefficient the product of the lead[i]. Nothing
/// when an interpolation does not settle or the reconstructed factors do not
/// multiply back to F exactly: the caller then lifts another way.
/// Polls the clock (Error 304).
std::optional<std::vector<PolyQ>> sparse_hensel_lift(const PolyQ& F, const std::vector<PolyQ>& lead,
                                                     const std::vector<std::vector<Rational>>& image,
                                                     const std::vector<Rational>& a);

}  // namespace orvanel
