#pragma once
// Whether an element looks like a zero divisor modulo an ideal, read off one
// word-prime image: a cheap test ahead of the exact quotient over Q, for
// callers to whom a wrong "yes" costs only time (they then take a longer
// route that does not rest on the test).

#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// With G a Gröbner basis of an ideal E (not the unit ideal) over one variable
/// list and h over the same names: whether h is a zero divisor modulo the
/// image of E modulo a fixed word prime p, that is whether
/// (E ∩ (h)) mod p leaves h·E mod p. For all but finitely many primes this is
/// whether h is a zero divisor modulo E. Empty when p divides a denominator or
/// a leading coefficient, or the images pass the pair limit.
std::optional<bool> zero_divisor_modulo_prime(const std::vector<PolyQ>& G, const PolyQ& h);

}  // namespace orvanel
