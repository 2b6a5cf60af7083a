#pragma once
// Products of sparse polynomials: the product on the calling thread, the
// parallel product on the worker pool, and the term-by-term reference product.

#include <cstddef>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Process-wide tuning, built once on first use from the hardware thread count.
struct PolyTuning {
    /// Both factors need at least this many terms for the product to go parallel.
    std::size_t parallel_threshold;
};
const PolyTuning& poly_tuning();

/// The parallel threshold for a machine reporting h hardware threads:
/// 256 below 4, 192 for 4 to 7, 128 for 8 or more.
std::size_t parallel_threshold_for(unsigned hardware_threads) noexcept;

/// Half-open index range [begin, end) into the first factor's terms.
struct ChunkRange {
    std::size_t begin;
    std::size_t end;
    friend bool operator==(const ChunkRange&, const ChunkRange&) = default;
};
/// The chunks of a parallel product over n terms of the first factor with h
/// hardware threads: d = max(h, 2), chunk = max(n / d, 1), consecutive ranges.
std::vector<ChunkRange> product_chunk_ranges(std::size_t n, unsigned hardware_threads);

/// The partial product of a's terms [begin, end) with every term of b, over a's
/// variables, order code and parameter word. Pre: equal variable lists,
/// begin <= end <= a.size().
template <class C>
Poly<C> poly_product_chunk(const Poly<C>& a, const Poly<C>& b, std::size_t begin, std::size_t end);

/// Reference product: every pair of terms added with Poly::add_term, a's terms
/// outer, b's inner. Quadratic insertion; for tests and checks only.
/// Pre: equal variable lists.
template <class C>
Poly<C> poly_mul_schoolbook(const Poly<C>& a, const Poly<C>& b);

/// Product on the calling thread. Pre: equal variable lists. Exponent vectors
/// become 64-bit keys and the output's key range is filled chunk by chunk (an
/// array per chunk when dense, a hash table when sparse; see chunked_product.h);
/// rational factors are scaled to integers so that sums need no gcds. Vectors
/// that do not pack are multiplied row block by row block and merged.
/// Result: a's variables, order code and parameter word, block size 0.
template <class C>
Poly<C> poly_mul_serial(const Poly<C>& a, const Poly<C>& b);

/// Product with the output's chunks split into about 4 * max(h, 2) runs of
/// similar work, each a task on the worker pool; each run yields its terms in
/// order and the runs are concatenated, so the result equals poly_mul_serial's.
/// Safe to call from a pool task. Pre: equal variable lists. An exception of a
/// task is rethrown here after every task has finished.
template <class C>
Poly<C> poly_mul_parallel(const Poly<C>& a, const Poly<C>& b, unsigned hardware_threads);

// operator*(const Poly<C>&, const Poly<C>&) (declared in poly.h): rewrites both
// over union_variables when the lists differ; parallel when both factors have at
// least poly_tuning().parallel_threshold terms, with the hardware thread count
// read at the call; serial otherwise.

}  // namespace orvanel
