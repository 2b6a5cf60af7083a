#pragma once
// Critical pairs of a Gröbner computation with the Gebauer–Möller update:
// the product criterion, the chain criterion on new pairs (proper lcm
// divisibility and equal lcms) and on old pairs (the lcm divisible by the new
// leading monomial), and the retirement of basis elements whose leading
// monomial the new one divides.

#include <cstdint>
#include <utility>
#include <vector>

#include "groebner/monomial_table.h"

namespace orvanel::gb {

/// Counters every engine reports.
struct GbStats {
    std::uint64_t pairs_reduced = 0;     // S-polynomials formed and reduced
    std::uint64_t product_skips = 0;     // pairs dropped by the product criterion
    std::uint64_t chain_skips = 0;       // pairs dropped by the chain criteria
    std::uint64_t matrices = 0;          // F4 steps
    bool pair_limit_reached = false;
};

/// One pair of basis indices i < j, the lcm of their leading monomials and the
/// pair's sugar degree.
struct CriticalPair {
    std::uint32_t i;
    std::uint32_t j;
    MonId lcm;
    std::uint32_t sugar;
};

/// The basis's leading monomials with their sugar degrees, and the live pairs.
/// Element indices are those of the caller's basis vector, in insertion order.
class PairSet {
public:
    explicit PairSet(MonomialTable& table) : table_(table) {}

    /// Adds element k = size() with leading monomial lm and sugar degree s and
    /// updates the pairs (Gebauer–Möller); counts the dropped pairs in stats.
    void add(MonId lm, std::uint32_t sugar, GbStats& stats);

    std::size_t size() const noexcept { return lm_.size(); }
    bool empty() const noexcept { return pairs_.empty(); }
    std::size_t pending() const noexcept { return pairs_.size(); }
    /// True when a later element's leading monomial divides this one's: the
    /// element is not needed for a minimal basis (it may still reduce).
    bool retired(std::uint32_t k) const noexcept { return retired_[k] != 0; }
    MonId lm(std::uint32_t k) const noexcept { return lm_[k]; }
    std::uint32_t sugar(std::uint32_t k) const noexcept { return sugar_[k]; }

    /// Removes and returns every pair of the lowest sugar (normal strategy for
    /// homogeneous input), ordered by their lcm, smallest first; under lex
    /// every pair of the smallest lcm, unless `by_sugar` (homogeneous input
    /// taken degree by degree whatever the order).
    std::vector<CriticalPair> take_lowest(bool by_sugar = false);
    /// Removes and returns one pair: under lex the one of smallest lcm, under
    /// graded orders the one of lowest sugar, then smallest lcm.
    CriticalPair take_one();
    /// Removes and returns every pair.
    std::vector<CriticalPair> take_all() { return std::exchange(pairs_, {}); }

private:
    MonomialTable& table_;
    std::vector<MonId> lm_;
    std::vector<std::uint32_t> sugar_;
    std::vector<char> retired_;
    std::vector<CriticalPair> pairs_;
};

}  // namespace orvanel::gb
