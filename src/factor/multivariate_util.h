#pragma once
// Small polynomial helpers shared by the multivariate factorization strategies.

#include <cstddef>
#include <cstdint>

#include "poly/poly.h"

namespace orvanel::factor_detail {

/// The constant c over like's variables and parameter word (no term for 0).
PolyQ constant_poly(const PolyQ& like, const Rational& c);

/// gcd of a and b (same list), computed over the variables that occur, those
/// occurring in both first; 1 when none is shared, and 1 when the gcd runs
/// into a coefficient, size or domain limit. Callers check what they split off
/// by exact division.
PolyQ shared_gcd(const PolyQ& a, const PolyQ& b);

/// gcd of the coefficients of p as a polynomial in the variable at v, over
/// p's list (primitive; shared_gcd's limits apply).
PolyQ content_in(const PolyQ& p, std::size_t v);

/// Whether p's dense size, the product over its variables of the degree plus one,
/// exceeds bound: a shift of all variables can make it that dense.
bool dense_size_exceeds(const PolyQ& p, std::uint64_t bound);

/// The coefficient of the highest power of the variable at v, over p's list.
PolyQ leading_in(const PolyQ& p, std::size_t v);

}  // namespace orvanel::factor_detail
