#pragma once
// Content, primitive part, Euclidean gcd and the extended Euclidean algorithm.

#include <gmpxx.h>

#include "poly/poly.h"

namespace orvanel {

/// Non-negative gcd of two integers.
mpz_class integer_gcd(const mpz_class& a, const mpz_class& b);

/// gcd of two polynomials in the first variable (equal variable lists): Euclid
/// on primitive remainders, made monic, then times the integer gcd of the
/// numerators of the two contents (gcd(6x+6, 4x+4) = 2x+2, gcd(2x+1, 4x+2) =
/// x+1/2). gcd(0, 0) = 0, gcd(0, b) = monic(b), gcd(a, 0) = monic(a).
/// Errors of poly_divmod pass through.
Poly<Rational> poly_gcd(Poly<Rational> a, Poly<Rational> b);

/// Cofactors and gcd with s*a + t*b = g; fields in the order t, s, g.
struct ExtendedGcdResult {
    Poly<Rational> t;  // cofactor of b
    Poly<Rational> s;  // cofactor of a
    Poly<Rational> g;  // gcd, monic unless b = 0
};

/// Extended Euclid on polynomials in the first variable. b = 0 gives (0, 1, a)
/// with a unchanged; otherwise g is made monic and s, t scaled alike. Iterative
/// (no recursion depth limit); errors of poly_divmod pass through.
ExtendedGcdResult poly_extended_gcd(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace orvanel
