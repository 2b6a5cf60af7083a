#pragma once
// Buchberger's algorithm over either field: one critical pair at a time,
// lowest sugar degree first, the Gebauer–Möller criteria, full reduction of
// each S-polynomial by the current basis; and the reduced form of a basis.

#include <cstdint>
#include <vector>

#include "groebner/field.h"
#include "groebner/pair_set.h"

namespace orvanel::gb {

/// A Gröbner basis of the ideal of `gens` (any order, zero ones allowed),
/// reduced (reduce_basis). {1} for the unit ideal, empty for the zero ideal.
/// When max_pairs S-polynomials have been reduced the loop stops, sets
/// stats.pair_limit_reached and returns the reduced form of the partial basis.
/// Raises Error 304 (wall clock) and Error 300 (sizes).
template <class F>
std::vector<typename F::Poly> buchberger(MonomialTable& table, const F& field, std::vector<typename F::Poly> gens,
                                         std::uint64_t max_pairs, GbStats& stats);

/// The minimal basis (elements whose leading monomial no other element's
/// divides; of equal ones the first), monic, with fully reduced tails, sorted
/// by leading monomial, largest first. Pre: a Gröbner basis for the result to
/// be the reduced Gröbner basis; any list gives a well-defined result.
template <class F>
std::vector<typename F::Poly> reduce_basis(MonomialTable& table, const F& field, std::vector<typename F::Poly> basis);

/// Every element reduced to completion by all the others, until nothing
/// changes; zero results are dropped, the others made monic (any list).
template <class F>
std::vector<typename F::Poly> interreduce_full(MonomialTable& table, const F& field, std::vector<typename F::Poly> basis);

}  // namespace orvanel::gb
