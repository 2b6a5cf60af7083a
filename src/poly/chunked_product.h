#pragma once
// The product kernel behind operator* of sparse polynomials (internal to the
// polynomial area; poly_mul.h is the public face).
//
// Exponent vectors become mixed-radix keys (key order = lex order, key of a
// product = sum of keys) and the output's key range is cut into chunks. A chunk
// is filled row by row (each term of one factor against the run of the other
// factor's terms that lands in the chunk) into an array indexed by key when
// the output is dense, or into a small hash table when it is sparse; either
// way it yields its terms in lex order. Chunks are independent, so a parallel
// product hands runs of consecutive chunks to the worker pool and only
// concatenates the results: no partial products are merged.
// Coefficients are summed in 64, 128 or 192 bits while the inputs are words and the
// sums provably fit, in GMP integers beyond; fractions are first scaled to
// integers over a common denominator.
// Memory: the sums of a run are staged as (key, sum) pairs, then every output
// term is made once, in its place in the result's list; a list of 8 MiB or
// more asks the system for huge pages, which a first product in a fresh process
// otherwise spends much of its time faulting in, and a dropped list of a
// megabyte or more stays in the thread's cache of large blocks for the next
// product. Accumulators, cursors and staging are kept per thread between
// products, within a few megabytes.

#include <cstddef>
#include <optional>

#include "poly/poly.h"

namespace orvanel::poly_detail {

/// Sizes and choices of the product; the defaults are the measured best.
struct ProductTuning {
    /// Keys per dense chunk: 2^13 sums of 16 bytes stay well inside the
    /// second-level cache (measured best between 2^12 and 2^15).
    std::uint64_t dense_chunk = std::uint64_t{1} << 13;
    /// Term products per sparse chunk (at least four per row of the outer
    /// factor, so that walking its rows stays a small part of the work).
    std::uint64_t sparse_chunk_products = std::uint64_t{1} << 16;
    enum class Method { automatic, chunked, kronecker };
    /// Kronecker substitution (integer coefficients only) or chunks, or the
    /// cheaper of the two by an estimate of their costs.
    Method method = Method::automatic;
};

/// a * b over a's variables, order code and parameter word (block size 0),
/// with tasks > 1 runs of chunks computed on the worker pool. Pre: equal
/// variable lists, neither factor zero. Empty when a vector is not as long as
/// the list, the exponents do not pack into 64-bit keys, or residues mix
/// moduli (the caller then uses its generic product).
template <class C>
std::optional<Poly<C>> chunked_product(const Poly<C>& a, const Poly<C>& b, unsigned tasks,
                                       const ProductTuning& tuning = {});

}  // namespace orvanel::poly_detail
