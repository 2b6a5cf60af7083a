#pragma once
// Sheaf cohomology dimensions read off from degrees: the structure sheaf of a
// plane curve and of a hypersurface, and the line bundles O(d) on P^n.
#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Largest n of LineBundleCohomology (the list has n + 1 entries).
inline constexpr std::int64_t kMaxProjectiveDimension = 4096;

/// [h^0, h^1] of O_C(a) for the plane curve C of degree D of f (two
/// variables): h^0 = C(a+2, 2) - C(a-D+2, 2), h^1 = C(D-a-1, 2) - C(-a-1, 2).
/// [0, 0] for a polynomial of another shape or degree 0. Error 300 when a value
/// does not fit 64 bits.
std::vector<std::uint64_t> twisted_curve_cohomology(const PolyQ& f, std::int64_t a);
std::vector<std::uint64_t> curve_cohomology(const PolyQ& f);

/// h^0 .. h^(n-2) of the structure sheaf of the hypersurface of degree D of f in
/// P^(n-1), n the number of variables: [1, 0, ..., 0, C(D-1, n-1)] for n >= 3
/// (n - 1 entries, the binomial at index n - 2); for n = 2 the hypersurface is
/// D points of P^1, so [D]; empty below.
std::vector<std::uint64_t> hypersurface_cohomology(const PolyQ& f);

/// h^0 .. h^n of O(d) on P^n: h^0 = C(n+d, n) for d >= 0, h^n = C(-d-1, n) for
/// d <= -n-1, all others 0. Error 100 for a negative n, 300 past
/// kMaxProjectiveDimension or when a value does not fit 64 bits.
std::vector<std::uint64_t> line_bundle_cohomology(std::int64_t n, std::int64_t d);

}  // namespace orvanel
