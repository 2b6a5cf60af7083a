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

/// The factors of f through a variable in which it is linear: f = c1*v + c0 is
/// the content gcd(c1, c0) (a sparse gcd, factored on) times a primitive
/// polynomial linear in v, which is irreducible; f itself when the content is
/// constant. Nothing when f is linear in no variable with c0 non-zero, or the gcd
/// does not settle.
std::optional<std::vector<PolyQ>> factor_by_linear_variable(const PolyQ& f);

}  // namespace orvanel
