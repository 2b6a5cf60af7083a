#pragma once
// A signature-based Gröbner basis algorithm in the manner of F5 (the rewrite
// basis algorithm), over either field. Every element carries a signature t*e_i
// (a monomial and the index of the generator it comes from), compared position
// over term under the computation's monomial order. S-pairs are handled in
// increasing signature order and reduced only by multiples of smaller
// signature; a pair is dropped when its signature is divisible by a known
// syzygy signature (zero reductions, and the leading monomials of earlier
// generators' elements: the F5 criterion), and of the elements whose
// signature divides a pair's, only the one whose multiple has the least
// leading monomial is reduced at that signature (the rewrite criterion, in an
// order that multiplication keeps, so that a reduction result that is
// singular top-reducible can be dropped). Work is bounded by max_pairs
// reductions; callers check the result.

#include <cstdint>
#include <vector>

#include "groebner/field.h"
#include "groebner/pair_set.h"

namespace orvanel::gb {

struct F5Stats {
    std::uint64_t pairs_reduced = 0;
    std::uint64_t syzygies = 0;        // zero reductions
    std::uint64_t koszul_skips = 0;    // pairs dropped by the F5 criterion
    std::uint64_t rewrite_skips = 0;   // pairs dropped by syzygy or rewrite criterion
    bool pair_limit_reached = false;
};

/// A Gröbner basis of the ideal of `gens` (zero ones ignored), reduced
/// (reduce_basis). When max_pairs S-pairs have been reduced the run stops with
/// stats.pair_limit_reached and the reduced form of the partial basis.
template <class F>
std::vector<typename F::Poly> f5(MonomialTable& table, const F& field, std::vector<typename F::Poly> gens,
                                 std::uint64_t max_pairs, F5Stats& stats);

}  // namespace orvanel::gb
