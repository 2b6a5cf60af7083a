#pragma once
// Equidimensional decomposition: the ideal as an intersection of ideals whose
// associated primes all have one dimension.

#include <cstdint>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// A set S of positions of 0..n-1 on which no leading monomial (under the
/// elements' own orders) of a nonzero element of G lives alone, reached
/// greedily: scanning G, a leading monomial with positive degree that lives on
/// S removes its smallest variable from S and the scan restarts. Not always of
/// the largest size: [x*y, y^2] gives the empty set.
std::vector<std::uint64_t> independent_variables(const std::vector<PolyQ>& G, std::uint64_t n);

/// The splitting by independent variables: [H] followed by the parts of
/// (G : H), H = G : (∏_{s∈S} x_s)^∞ for the independent set S above, G the
/// reduced basis of I; [G] when G is zero-dimensional, the zero ideal, S is
/// empty or the saturation changes nothing; nothing for the unit ideal. Each
/// entry is a reduced basis over I's variables. The parts intersect to I but
/// need not be equidimensional ((x*y, y^2) stays whole): a heuristic, checked
/// by its callers.
std::vector<IdealGenerators> equidimensional_parts(const IdealGenerators& I, std::uint64_t n);

/// The equidimensional decomposition of I: ideals E_1, ..., E_r with
/// I = E_1 ∩ ... ∩ E_r, each E_k unmixed (every associated prime of one
/// dimension). The splitting above is returned when this is proven for it (the
/// intersection is I, and each part is a complete intersection, a hypersurface,
/// zero-dimensional, or has no zero divisor among its denominators over a
/// maximal independent set); otherwise the components of the primary
/// decomposition (primary_decomposition.h) are intersected by dimension, the
/// top dimension first.
/// Nothing for the unit ideal; [zero polynomial] for the zero ideal.
/// Errors of the bases and decompositions (300, 304, 400) pass through.
std::vector<IdealGenerators> equidimensional_decomposition(const IdealGenerators& I, std::uint64_t n);

/// True when the ideal of `gens`, of reduced lexicographic basis L, is shown
/// unmixed by the checks that certify the parts above (a hypersurface, a
/// complete intersection, zero-dimensional, or no zero divisor among its
/// denominators over a maximal independent set); false when it is not shown
/// (it may still be unmixed) and for the unit ideal. Errors of the bases
/// pass through.
bool shown_unmixed(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& L);

}  // namespace orvanel
