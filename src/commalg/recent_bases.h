#pragma once
// The last few bases that took a while to find, by their generators and the
// order of the basis. A decomposition asks for the basis of one ideal from
// several of its steps (the ideal itself, a saturation met again in a second
// method, the radical of a component that is its own radical, the graded
// basis of a part given by its lexicographic basis), and where the
// coefficients grow each such basis costs tens of milliseconds, or seconds.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// Bases that took at least this long to find are kept for the steps that
/// ask for them again.
inline constexpr auto kKeptBasisTime = std::chrono::milliseconds(2);

/// The basis kept for these generators (the same variable lists and terms, in
/// the same order, whatever their monomial orders), if any. Thread-safe.
std::optional<std::vector<PolyQ>> recent_lex_basis(const std::vector<PolyQ>& gens);

/// Keeps `basis` for `gens`, dropping the oldest entry past a few; a basis
/// whose coefficients take more than a small bound of memory is not kept.
void keep_lex_basis(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& basis);

/// The same for the reduced basis under the monomial order `order` (a code
/// of MonomialOrder); recent_lex_basis and keep_lex_basis are those of
/// MonomialOrder::lex.
std::optional<std::vector<PolyQ>> recent_basis(const std::vector<PolyQ>& gens, std::int32_t order);
void keep_basis(const std::vector<PolyQ>& gens, std::int32_t order, const std::vector<PolyQ>& basis);

}  // namespace orvanel
