#pragma once
// The acceptance tests of decompositions: a list of components intersects to
// the ideal, a component is primary, an ideal is prime. Each answer is proven:
// true means the property holds (dimension_reduction.h says how), false that it
// fails or could not be shown.

#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// True when the intersection of the components equals the ideal of G (both
/// inclusions checked on reduced bases). False for an empty list, and when an
/// Error other than the wall-clock limit (304, which passes) stops the test.
bool intersection_equals(const IdealGenerators& G, const std::vector<IdealGenerators>& components);

/// True when Q is a primary ideal: its radical is prime and every zero divisor
/// modulo Q lies in it. The zero ideal is primary, the unit ideal is not.
/// Errors other than 304 give false.
bool is_primary(const IdealGenerators& Q);

/// True when P is a prime ideal (the zero ideal is, the unit ideal is not).
/// Errors other than 304 give false.
bool is_prime_ideal(const IdealGenerators& P);

/// The test polynomials over a variable list (x_0, ..., x_{m-1}): the
/// variables, then x_i - x_j and x_i + x_j for i < j (i outer, difference
/// first). Splitting routines try them in this order.
std::vector<PolyQ> test_polynomials(const std::vector<std::string>& vars);

}  // namespace orvanel
