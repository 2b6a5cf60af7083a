#pragma once
// Powers of sparse polynomials whose size is known before they are formed.

#include <cstdint>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Whether the exponent vectors of p's terms are affinely independent (the vectors (1, e)
/// linearly independent). Then the products of n of p's terms, taken without regard to
/// order, all have different exponents, and each coefficient of p^n is a multinomial
/// coefficient times a product of p's nonzero coefficients: p^n has exactly
/// C(n + t - 1, t - 1) terms for t terms.
bool affinely_independent_support(const PolyQ& p);

/// The number of terms of base^n when it is known without forming the power (capped at
/// cap), else nothing.
std::optional<std::uint64_t> exact_power_terms(const PolyQ& base, std::uint32_t n, std::uint64_t cap);

/// base^n formed term by term from the multinomial theorem, one product of coefficient
/// powers per term of the result. Pre: base has affinely independent support and at
/// least two terms, and no exponent of the result overflows 32 bits. Polls the wall clock.
PolyQ power_by_multinomials(const PolyQ& base, std::uint32_t n);

/// base^n (n >= 1): from the multinomial theorem where base's support is affinely
/// independent, else by repeated squaring. Polls the wall clock.
PolyQ power_of_poly(const PolyQ& base, std::uint32_t n);

/// The product of the factors (1 over like's list when there are none), each run of
/// equal factors taken as one power_of_poly. Polls the wall clock.
PolyQ product_of_factors(const std::vector<PolyQ>& factors, const PolyQ& like);

}  // namespace orvanel
