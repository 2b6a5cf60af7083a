#pragma once
// Exact division of sparse polynomials by a heap of quotient-times-divisor
// terms (internal to the polynomial area; poly_div.h is the public face).
//
// The remainder is never written out: a max-heap over packed exponent words
// yields the monomials of a - q*d in the order's descending sequence, adding
// up equal ones as they meet, so each step costs a few heap operations rather
// than a pass over the remainder. The steps, the quotient terms and the
// errors are exactly those of cancelling the remainder's leading term one at
// a time. Coefficients are first divided in integers (the dividend scaled to
// integers, the divisor made primitive), with word-size sums while they fit;
// a quotient coefficient that is not an integer proves the division inexact,
// and the division is then replayed in rationals so that the error raised is
// the one the step-by-step division raises.

#include <optional>

#include "kernel/resource_limits.h"
#include "poly/poly.h"

namespace orvanel::poly_detail {

/// The quotient a / d as exact_divide_multivariate defines it (same result,
/// same errors 200 and 303, at most 1000 * limits.max_reduction_steps steps).
/// Pre: equal variable lists, every vector as long as the list, d not zero,
/// a not zero, d's order code equal to a's. Empty when the order or the
/// exponents do not pack into words; the caller then divides term by term.
std::optional<Poly<Rational>> heap_exact_divide(const Poly<Rational>& a, const Poly<Rational>& d,
                                                const ResourceLimits& limits);

}  // namespace orvanel::poly_detail
