#pragma once
// The p-maximal order over Z[a] at one prime by the Round 2 enlargement, done
// in residues modulo powers of p held in machine words: the multiplication
// table is needed only modulo p^2, the radical and its multipliers modulo p.

#include <cstdint>
#include <optional>
#include <vector>

#include "numtheory/number_field.h"

namespace orvanel::nt {

/// An order O with Z[a] in O in p^-shift Z[a]: O = p^-shift L, L the row
/// lattice of rows (power-basis coordinates) in Hermite normal form: upper
/// triangular, row i zero left of column i, its pivot a power of p, entries
/// above each pivot reduced into [0, pivot).
struct LocalOrder {
    uint64_t p = 0;
    uint32_t shift = 0;
    std::vector<std::vector<uint64_t>> rows;
    uint32_t index_exponent = 0;  ///< [O : Z[a]] = p^index_exponent
};

/// The p-maximal order containing Z[a], K given by a monic integral f, p a
/// prime whose exponent in disc(f) is disc_exponent (the loop stops once
/// disc(O) keeps at most one factor p). Each step's order is checked to be a
/// ring (its table is integral at p). nullopt when a residue modulus p^(2 shift
/// + 2) would pass 2^62; the caller then takes the exact route. Error 100 when
/// a consistency check fails.
std::optional<LocalOrder> p_maximal_order_words(const NumberField& K, uint64_t p, uint32_t disc_exponent);

/// Hermite normal form (as LocalOrder::rows) of the lattice spanned by gens and
/// q Z^n, q = p^k <= 2^31, every entry of gens in [0, q). Elimination over the
/// chain ring Z/q: the pivot of each column is the entry of least valuation,
/// and its annihilator multiple joins the remaining generators.
std::vector<std::vector<uint64_t>> hermite_mod_prime_power(std::vector<std::vector<uint64_t>> gens, std::size_t n,
                                                           uint64_t p, uint64_t q);

}  // namespace orvanel::nt
