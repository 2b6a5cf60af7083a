#pragma once
// Primary decomposition: the driver that runs a portfolio of methods and
// returns the first decomposition it can prove, and the two general splitting
// methods of that portfolio.

#include <cstdint>
#include <vector>

#include "commalg/dimension_reduction.h"
#include "commalg/ideal.h"

namespace orvanel {

/// A primary decomposition of I: components Q_1, ..., Q_r, reduced bases over
/// I's variables, with I = Q_1 ∩ ... ∩ Q_r, each Q_k primary, distinct
/// radicals and no component redundant, in the order of their primes under
/// component_less, as associated_primes lists them ((x*y) gives [(x), (y)],
/// ((x + 1)^2*(y + 1)) [((x + 1)^2), (y + 1)]). Methods in order, each answer accepted
/// only when the intersection is proven equal to I and every component proven
/// primary (decomposition_tests.h): a principal ideal by factoring its
/// generator ((x^2*y) gives [(x^2), (y)]); a lexicographic basis in shape
/// position (x_i - f_i(x_last), q(x_last)^k, q irreducible) as itself; a split
/// I = ∩ (I + p_j^e_j) along the pairwise coprime parts of an element of the
/// basis in one variable, or of the minimal polynomial of a variable of a
/// zero-dimensional ideal, each piece decomposed on its own (the split is exact
/// because the parts are comaximal); a split I = (I : p^∞) ∩ (I + (p^k))
/// along a factor p of a reducible generator or basis element (k the
/// saturation exponent), the pieces decomposed on their own and the redundant
/// components dropped (factor_split.h); a primary ideal as itself; the
/// equidimensional parts; a monomial ideal by exponent arithmetic;
/// the reduction to dimension zero; splitting by test polynomials; splitting
/// by saturations. Nothing for the unit ideal; [0] for the zero ideal. Error
/// 400 "primary_decomposition: no decomposition could be verified" when no
/// method's answer passes; errors of the first basis and the factorization pass
/// through, as does 304. `n` is the caller's variable count.
std::vector<IdealGenerators> primary_decomposition(const IdealGenerators& I, std::uint64_t n);

/// The same decomposition with the prime of each component.
std::vector<PrimaryComponent> primary_decomposition_with_primes(const IdealGenerators& I, std::uint64_t n);

/// The decomposition above, except that a piece of a split (by coprime parts,
/// or the first piece I : p^∞ of a split by a factor, outside the second
/// piece of every split around it) that is shown unmixed (shown_unmixed,
/// equidimensional.h) is not decomposed further and comes whole, as its own
/// "prime" (its primes have its dimension, and a prime holds it exactly when
/// it holds one of them). Such a piece is the meet of the components it
/// would have been decomposed into, none of which a later step drops, so the
/// entries grouped by dimension meet in the same ideals as the components.
/// Nothing is kept for later calls. Errors as primary_decomposition.
std::vector<PrimaryComponent> equidimensional_pieces(const IdealGenerators& I, std::uint64_t n);

/// Splitting method: with several primes of the radical, the isolated
/// components G : f_k^∞ (f_k a product of generators of the other primes
/// outside P_k) and, recursively, the embedded part; with one prime, a split
/// G = (G : t^∞) ∩ (G + (t)) at a test polynomial t, or a primary saturation
/// G : t^∞ peeled off. Recursive candidates are accepted only when proven.
/// Empty when the method fails, at depth 11, for the unit ideal and an ideal
/// whose first basis element is constant.
std::vector<IdealGenerators> split_primary_decomposition(const IdealGenerators& G, std::uint64_t n, std::int32_t d);

/// Saturation method: one component per distinct prime of the radical (G
/// saturated by the intersection of the other primes), non-primary ones
/// repaired as S ∩ (C + (x^j)) for a variable x and 2 <= j <= 8; else the split
/// G = (G : x^∞) ∩ (G + (x)) at a variable, recursively; else saturations by
/// products of prime generators. With fewer than two primes and no split, [I]
/// itself (untested: the caller decides). Empty on failure.
std::vector<IdealGenerators> saturation_primary_decomposition(const IdealGenerators& I, std::uint64_t n);

}  // namespace orvanel
