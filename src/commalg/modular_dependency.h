#pragma once
// The first linear dependency in a sequence of vectors over Q (the powers of an
// element modulo a zero-dimensional ideal, say), found modulo word-size primes
// and proven exactly, instead of by elimination over Q, whose coefficients
// grow with every pivot.

#include <functional>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// The vectors are next(0), next(1), ... (polynomials over one variable list,
/// their monomials the coordinates; next is called with k = 0, 1, ... in turn,
/// at most limit + 1 times). Returns c_0 .. c_{d-1} with
/// v_d + c_0 v_0 + ... + c_{d-1} v_{d-1} = 0 for the least such d.
/// The index d is read modulo a prime, where vectors can only become more
/// dependent (so d is at most the true index); the combination comes from
/// Chinese remaindering and rational reconstruction over further primes and is
/// checked exactly over Q, which makes d the true index. Empty when the first
/// prime divides a denominator, no dependency shows within limit + 1 vectors,
/// or no combination passes the check within the prime budget: the caller then
/// solves over Q.
std::optional<std::vector<Rational>> first_dependency_modular(const std::function<PolyQ(std::size_t)>& next,
                                                              std::size_t limit);

}  // namespace orvanel
