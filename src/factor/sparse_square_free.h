#pragma once
// Square-free decomposition of polynomials with few terms in many variables by
// sparse gcds, each part factored on its own.

#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// The factors of f (at least two occurring variables) from its square-free
/// parts in the variable with the smallest leading coefficient: each part's
/// factors, as often as its multiplicity, and a constant last where the product
/// differs from f by one. Nothing when the images show no repeated factor in
/// that variable or a gcd does not settle; the parts are checked by exact
/// division and the factors multiply back to f.
std::optional<std::vector<PolyQ>> factor_sparse_repeated(const PolyQ& f);

}  // namespace orvanel
