#pragma once
// Splitting of quadratics in two variables by a search over divisors of the
// coefficients.

#include <vector>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// Candidates for a coefficient whose product with a partner must give r: [0]
/// for r = 0; otherwise, per positive divisor d of |num(r)| ascending,
/// d/den(r) then -d/den(r). Error 300 when |num(r)| is beyond the divisor
/// search (see positive_divisors).
std::vector<Rational> divisor_candidates(const Rational& r);

/// f = A x^2 + B xy + C y^2 + D x + E y + F (x, y the two names of f's list)
/// as [A * monic(P1), monic(P2)] with P1, P2 linear and P1 * P2 = f, found
/// by trying coefficients among divisor_candidates of A, C and F; [f] when
/// f is not of that shape (A = 0 included) or no pair is found. The product
/// is checked before a pair is returned. Raises nothing.
std::vector<PolyQ> factor_bivariate_quadratic(const PolyQ& f);

}  // namespace orvanel
