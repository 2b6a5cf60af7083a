#pragma once
// gcd of multivariate polynomials over Q by evaluation at random points and
// interpolation, each candidate checked by division at random points.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// Uniform integer in [-2^(b-1), 2^(b-1) - 1] from the thread's MT19937-64
/// (seeded from the system's random device on first use). Pre: 1 <= b <= 63.
Rational random_rational(std::uint32_t b);

/// p with v put in for the variable at index i and that variable removed from
/// the list (for one or no variable the list is kept and the result constant).
PolyQ specialize_variable(const PolyQ& p, std::size_t i, const Rational& v);

/// True when D divides P at three random points for the variables 1..n-1
/// (univariate division of the images in the first variable).
bool divides_at_random_points(std::size_t n, const PolyQ& P, const PolyQ& D);

/// Per variable, an upper bound on the degree of gcd(O, N) read from the
/// univariate gcds at random points of 6, 8 and 10 bits. Pre: n >= 2.
std::vector<std::uint32_t> gcd_degree_bounds(const PolyQ& O, const PolyQ& N);

/// gcd of A and B over a common variable list, up to a constant factor, from
/// contents and primitive pseudo-remainder sequences (the fallback of
/// poly_gcd_multivariate). The result is primitive; gcd(0, 0) = 0.
PolyQ poly_gcd_recursive(const PolyQ& A, const PolyQ& B);

/// gcd of A and B over their common variable list: monic primitive gcd times the
/// integer gcd of the numerators of the two contents. gcd(0, 0) = 0, gcd(0, B)
/// = monic(B), gcd(A, 0) = gcd(A, A) = monic(A). A in at most one variable goes
/// to poly_gcd. A candidate that fails the division test is replaced by the gcd
/// from contents and primitive pseudo-remainder sequences. Error 102 "Poly: incompatible variables" for different lists.
PolyQ poly_gcd_multivariate(PolyQ A, PolyQ B);

}  // namespace orvanel
