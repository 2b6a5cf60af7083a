#pragma once
// Evaluation of polynomials at rational points. Substitution and derivatives are
// members of Poly (poly.h).

#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Value of p with values[i] put in for variable i (rational_pow per non-zero
/// exponent; an exponent 0 is never raised). Error 102 "evaluate_polynomial:
/// values count != variables count" when the counts differ; Error 300 from
/// rational_pow passes through.
Rational evaluate_polynomial(const Poly<Rational>& p, const std::vector<Rational>& values);

}  // namespace orvanel
