#pragma once
// Transposed Vandermonde systems modulo a word prime: the coefficients of a
// sparse polynomial from its values at the powers of one point.

#include <cstdint>
#include <optional>
#include <vector>

#include "poly/word_mod.h"

namespace orvanel::wordmod {

/// Coefficients c_i with sum_i c_i v_i^r = y_r for r = 1..y.size(), the nodes v_i
/// distinct and non-zero; the equations past the first nodes.size() check the
/// answer. Nothing when a check fails.
std::optional<std::vector<std::uint64_t>> solve_power_sums(const Field& F, const std::vector<std::uint64_t>& nodes,
                                                           const std::vector<std::uint64_t>& y);

}  // namespace orvanel::wordmod
