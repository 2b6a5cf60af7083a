#pragma once
// Polynomials that are a power of another: the root found in the sparse form,
// one coefficient at a time in one variable, each by an exact division.

#include <cstdint>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// q with q^k = f exactly (k >= 2; f with integer coefficients, its leading
/// coefficient in the variable of least positive degree positive), or nothing
/// when f is no k-th power. The coefficients of q in that variable are found
/// from the top, the first as the root of f's leading coefficient (one
/// variable fewer), each further one by an exact division; q^k is checked
/// against f at the end.
std::optional<PolyQ> exact_power_root(const PolyQ& f, std::uint32_t k);

/// The factor list of f (two or more occurring variables) when f is a constant
/// times a k-th power q^k for some k >= 2 dividing the degree of f in every
/// variable: the factors of q (factor_dispatch), each k times, and a constant
/// entry last where the product differs from f by one. Nothing otherwise.
std::optional<std::vector<PolyQ>> factor_perfect_power(const PolyQ& f);

}  // namespace orvanel
