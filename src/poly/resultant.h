#pragma once
// Resultants and discriminants of univariate polynomials over Q.

#include <cstdint>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// Degree sum poly_resultant takes unless told otherwise.
inline constexpr std::uint64_t kResultantDegreeSum = 512;

/// Determinant of the Sylvester matrix (f's rows first): lc(f)^deg g times the
/// product of g at the roots of f. 0 when either is the zero polynomial; 1 for
/// two non-zero constants. Variable names are not compared. Error 400
/// "resultant requires univariate polynomials" unless each has one variable;
/// Error 300 when the degrees add up to more than max_degree_sum (the order of
/// the Sylvester matrix). Computed from images modulo word primes, polling the
/// clock (Error 304 past the calling thread's limit).
Rational poly_resultant(const PolyQ& f, const PolyQ& g, std::uint64_t max_degree_sum = kResultantDegreeSum);

/// Discriminant: 0 below degree 2, closed forms for degrees 2 and 3, else
/// (-1)^(n(n-1)/2) res(f, f') / lc(f). Error 400 "discriminant requires
/// univariate polynomial" unless f has one variable; Error 300 from
/// poly_resultant when 2n - 1 exceeds max_degree_sum (above degree 256 by default).
Rational discriminant(const PolyQ& f, std::uint64_t max_degree_sum = kResultantDegreeSum);

}  // namespace orvanel
