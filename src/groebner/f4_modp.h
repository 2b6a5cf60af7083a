#pragma once
// F4 over Z/p in word-size arithmetic: critical pairs of the lowest sugar
// degree are reduced together as rows of one Macaulay matrix, built by
// symbolic preprocessing and reduced by sparse elimination on residues with
// 64-bit delayed reduction; rows are reduced on the worker pool. Each
// operation also comes for primes from 2^31 up to 2^62 on 64-bit residues.

#include <cstdint>
#include <functional>
#include <vector>

#include "groebner/modp_poly.h"
#include "groebner/pair_set.h"

namespace orvanel::gb {

struct F4Options {
    /// Pairs reduced before the run gives up (stats.pair_limit_reached).
    std::uint64_t max_pairs = 2000;
    /// Reduce matrix rows on the worker pool when there are enough of them.
    bool parallel = true;
    /// When positive, pairs of higher sugar degree are left: for homogeneous
    /// input the result is then the part of the basis up to that degree.
    std::uint32_t max_degree = 0;
    /// For homogeneous input: the Hilbert function of the ideal (the number
    /// of standard monomials of each degree). When set, pairs are taken
    /// degree by degree whatever the order, and the pairs of a degree are
    /// dropped unreduced once the leading monomials found leave no more
    /// standard monomials of that degree than it gives.
    std::function<std::uint64_t(std::uint32_t)> hilbert_function;
};

/// The reduced Gröbner basis of the ideal of `gens` modulo p under
/// table.order(): monic, inter-reduced, sorted by leading monomial, largest
/// first. Empty for the zero ideal; {1} for the unit ideal. When the pair limit
/// is reached the result is the reduced form of an incomplete basis and
/// stats.pair_limit_reached is set. Pre: p a prime below 2^31 (is_word_prime;
/// below 2^62, is_wide_prime, for the 64-bit form);
/// every generator normalized (descending, residues in [1, p)), zero ones
/// allowed. Raises Error 304 (wall clock) and Error 300 (sizes).
std::vector<ModpPoly> f4_modp(MonomialTable& table, std::vector<ModpPoly> gens, std::uint32_t p,
                              const F4Options& options, GbStats& stats);
std::vector<ModpPolyWide> f4_modp(MonomialTable& table, std::vector<ModpPolyWide> gens, std::uint64_t p,
                                  const F4Options& options, GbStats& stats);

/// The normal form of every f in `polys` by `basis` (fully reduced: no term is
/// divisible by a leading monomial of the basis). Reducers are chosen among
/// all basis elements; the result is unique when `basis` is a Gröbner basis.
/// Pre: basis elements monic and normalized; polys normalized.
std::vector<ModpPoly> normal_forms_modp(MonomialTable& table, const std::vector<ModpPoly>& basis,
                                        const std::vector<ModpPoly>& polys, std::uint32_t p,
                                        bool parallel = true);
std::vector<ModpPolyWide> normal_forms_modp(MonomialTable& table, const std::vector<ModpPolyWide>& basis,
                                            const std::vector<ModpPolyWide>& polys, std::uint64_t p,
                                            bool parallel = true);

/// Inter-reduces a Gröbner basis modulo p: keeps the elements whose leading
/// monomial no other element's divides (one of equal ones), reduces their
/// tails, and sorts them largest leading monomial first. Pre: monic, normalized.
std::vector<ModpPoly> reduce_basis_modp(MonomialTable& table, std::vector<ModpPoly> basis, std::uint32_t p,
                                        bool parallel = true);
std::vector<ModpPolyWide> reduce_basis_modp(MonomialTable& table, std::vector<ModpPolyWide> basis, std::uint64_t p,
                                            bool parallel = true);

/// True when `basis` is a Gröbner basis modulo p and every polynomial of
/// `members` reduces to zero by it: every critical pair the Gebauer–Möller
/// criteria keep is reduced, as rows of one Macaulay matrix. Pre: basis monic
/// and normalized, no element empty.
bool verify_modp(MonomialTable& table, const std::vector<ModpPoly>& basis, const std::vector<ModpPoly>& members,
                 std::uint32_t p, bool parallel = true);
bool verify_modp(MonomialTable& table, const std::vector<ModpPolyWide>& basis,
                 const std::vector<ModpPolyWide>& members, std::uint64_t p, bool parallel = true);

}  // namespace orvanel::gb
