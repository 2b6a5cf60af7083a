#pragma once
// A short direct attempt at a Gröbner basis under the elimination order for
// the first variable, over Q, ahead of the modular method.

#include <cstdint>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// The reduced Gröbner basis of the ideal of `generators` under the
/// elimination order for their first variable (graded reverse lex on the
/// others), by F5 over Q and, where F5's basis fails its check, by F4, within
/// a work budget of `milliseconds` in all: each element verified under that
/// order and handed back under the generators' own order code. With graded
/// reverse lex as that code, the elements free of the first variable are the
/// reduced graded basis of the elimination ideal. Empty past the budget or
/// without a verified basis.
std::optional<std::vector<PolyQ>> elimination_basis_within(const std::vector<PolyQ>& generators,
                                                           std::uint64_t milliseconds);

}  // namespace orvanel
