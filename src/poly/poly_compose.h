#pragma once
// Substitution of a polynomial for one variable of a polynomial.

#include <cstddef>
#include <cstdint>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// p with the variable at index replaced by value, over union_variables(p, value) (the
/// replaced name stays in the list; its exponents are those value brings). Horner's rule
/// over the distinct exponents of that variable: p = sum_a x^a C_a is read as
/// ((C_a1 v^(a1-a2) + C_a2) v^(a2-a3) + ...) v^(a_last), each power of v formed once, so the
/// work is a few products of collected polynomials, never a product per term of p. Polls the
/// clock (Error 304); the products' memory and size bounds pass through. An index beyond the
/// list returns p over the union.
PolyQ substitute_polynomial(const PolyQ& p, std::size_t index, const PolyQ& value);

/// True when substitute_polynomial(p, index, value) could have more than term_limit terms or
/// more than 2^29 coefficient bits in all (the bounds of reading an expression as a
/// polynomial), judged before anything is formed: terms from the box of the result's degrees
/// and from the slices' term counts, bits from the sums of the absolute values of the
/// coefficients and their common denominators.
bool substitution_may_exceed(const PolyQ& p, std::size_t index, const PolyQ& value, std::uint64_t term_limit);

}  // namespace orvanel
