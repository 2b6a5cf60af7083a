#pragma once
// Counting orbits: cycle types, cycle indices and Polya counts.
#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "groups/permutation_group.h"
#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// n counts: entry L-1 is the number of cycles of length L of g (fixed points
/// count as cycles of length 1). Pre: n is g's degree.
std::vector<std::uint64_t> cycle_type(const Permutation& g, std::uint64_t n);

/// Z(G) = (1/|G|) sum over g of x1^c1(g) ... xn^cn(g), ci(g) the number of
/// i-cycles, over the variables x1 .. xn (n the degree), summed class by class.
/// Error 300 when the elements cannot be listed.
Poly<Rational> cycle_index(const PermutationGroup& g);

/// Z(G) at x1 = ... = xn = c: for c >= 0 the number of colourings of the
/// points with c colours up to the action of G. Exact; Error 300 when the
/// elements cannot be listed or the count would have more than kMaxResultBits
/// bits.
mpz_class polya_count(const PermutationGroup& g, const mpz_class& c);

}  // namespace orvanel
