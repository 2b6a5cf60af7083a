#pragma once
// Resultants and discriminants of univariate polynomials over Q.

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// Determinant of the Sylvester matrix (f's rows first): lc(f)^deg g times the
/// product of g at the roots of f. 0 when either is the zero polynomial; 1 for
/// two non-zero constants. Variable names are not compared. Error 400
/// "resultant requires univariate polynomials" unless each has one variable;
/// Error 300 when the degrees add up to more than 512 (the Sylvester order).
Rational poly_resultant(const PolyQ& f, const PolyQ& g);

/// Discriminant: 0 below degree 2, closed forms for degrees 2 and 3, else
/// (-1)^(n(n-1)/2) res(f, f') / lc(f). Error 400 "discriminant requires
/// univariate polynomial" unless f has one variable; Error 300 from
/// poly_resultant above degree 256.
Rational discriminant(const PolyQ& f);

}  // namespace orvanel
