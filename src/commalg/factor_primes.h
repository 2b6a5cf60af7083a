#pragma once
// Minimal primes by splitting along the factors of the ideal's elements: when
// an element f of I is p_1^e_1 ⋯ p_k^e_k, the zero set of I is the union of
// those of the I + (p_j), so the minimal primes of I are the minimal ones
// among those of the pieces. Each split makes the pieces smaller and their
// bases cheaper; a piece that no element splits is left to the reduction to
// dimension zero (dimension_reduction.h), which proves its primes.

#include <cstdint>
#include <optional>
#include <vector>

#include "commalg/dimension_reduction.h"
#include "commalg/ideal.h"

namespace orvanel {

/// The minimal primes of the ideal of `gens` (one variable list), each as its
/// reduced lexicographic basis, in the order found: split along the distinct
/// irreducible factors of the first generator, or element of the graded
/// basis, with two or more of them (or one of multiplicity above 1) none of
/// which lies in the ideal, recursively; every piece that nothing splits goes
/// to minimal_primes_by_reduction. Elements of degree above 8 or with more
/// than 32 terms are not factored. None for the unit ideal, the zero ideal
/// for the zero ideal. Errors as minimal_primes_by_reduction; 300 past 64
/// levels of splitting. With `least` above 0 only those of dimension at
/// least `least`, as minimal_primes_by_reduction: pieces of lower dimension
/// are dropped at their graded basis.
std::vector<IdealGenerators> minimal_primes_by_factors(const IdealGenerators& gens, std::size_t least = 0);

/// True when an element of `gens` or of the basis G (not above the degree
/// and size minimal_primes_by_factors factors) has two or more distinct
/// irreducible factors, or is a power of one of lower degree: the split by
/// factors then has something to split.
bool splits_by_factors(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G);

/// The radical of the ideal whose minimal primes are `primes` (all of them,
/// each a reduced basis, at least one): their intersection, as a reduced
/// graded reverse lexicographic basis. The primes are intersected through
/// graded bases, pairwise and smallest first: the lexicographic bases of
/// partial intersections can carry coefficients of hundreds of digits.
std::vector<PolyQ> graded_intersection_of_primes(const std::vector<IdealGenerators>& primes);

/// The components of an ideal that is its own radical: its minimal primes
/// (minimal_primes_by_factors), whose intersection, the radical, is shown to
/// lie in the ideal of `gens`. A radical ideal is the intersection of its
/// minimal primes, none redundant and none embedded: each prime is its own
/// primary component (with itself as its prime). Nothing when no element of
/// `gens` or G factors (splits_by_factors), when the primes and their
/// intersection take more than `budget_ms` of processor time, or when the
/// ideal is not radical.
std::optional<std::vector<PrimaryComponent>> radical_ideal_components(const std::vector<PolyQ>& gens,
                                                                      const std::vector<PolyQ>& G,
                                                                      std::uint64_t budget_ms);

}  // namespace orvanel
