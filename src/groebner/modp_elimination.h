#pragma once
// Sparse row elimination modulo a word-size prime: a row is spread into a
// dense array of 64-bit accumulators and reduced column by column, left to
// right, by monic pivot rows; products are added unreduced and brought below
// p^2 only when needed, so a row update is one multiply-add per entry. Primes
// from 2^31 up to 2^62 have their own kernel on 64-bit residues, where each
// row update multiplies by a constant with a precomputed quotient (Shoup).

#include <cstdint>
#include <vector>

namespace orvanel::gb {

/// A row in compressed form: ascending columns with residues in [1, p).
template <class W>
struct SparseRowOf {
    std::vector<std::uint32_t> cols;
    std::vector<W> coefs;
    bool empty() const noexcept { return cols.empty(); }
};
using SparseRow = SparseRowOf<std::uint32_t>;

/// A monic pivot row seen through pointers (its first column is its pivot).
template <class W>
struct PivotRefOf {
    const std::uint32_t* cols = nullptr;
    const W* coefs = nullptr;
    std::uint32_t len = 0;
};
using PivotRef = PivotRefOf<std::uint32_t>;

/// Reduction of rows by pivot rows modulo p.
class ModpEliminator {
public:
    /// `pivot_of[c]` is the index into `pivots` of the pivot of column c, or -1.
    ModpEliminator(std::uint32_t p, std::size_t ncols);

    /// Loads the row (ascending columns) into the accumulator.
    void load(const std::uint32_t* cols, const std::uint32_t* coefs, std::size_t len);
    /// Eliminates every column with a pivot, left to right from the loaded
    /// row's first column, and moves the remaining entries into `out` (ascending
    /// columns, residues in [1, p)); the accumulator is left zero.
    void reduce(const std::int32_t* pivot_of, const PivotRef* pivots, SparseRow& out);

private:
    template <bool kSmall>
    void reduce_impl(const std::int32_t* pivot_of, const PivotRef* pivots, SparseRow& out);

    std::uint32_t p_;
    std::uint64_t p2_;
    bool small_;
    std::vector<std::uint64_t> acc_;
    std::uint32_t first_ = 0;
    std::uint32_t last_ = 0;
};

/// The same for a prime p with 2^31 <= p < 2^62: the accumulator holds
/// residues in [0, p), and each pivot row is added with its multiplier's
/// quotient floor(m 2^64 / p) computed once, so that an entry costs two
/// 64-bit multiplications and no division.
class WideEliminator {
public:
    WideEliminator(std::uint64_t p, std::size_t ncols);
    void load(const std::uint32_t* cols, const std::uint64_t* coefs, std::size_t len);
    void reduce(const std::int32_t* pivot_of, const PivotRefOf<std::uint64_t>* pivots,
                SparseRowOf<std::uint64_t>& out);

private:
    std::uint64_t p_;
    std::vector<std::uint64_t> acc_;
    std::uint32_t first_ = 0;
    std::uint32_t last_ = 0;
};

/// Makes a non-empty row monic.
void make_row_monic(SparseRow& row, std::uint32_t p);
void make_row_monic(SparseRowOf<std::uint64_t>& row, std::uint64_t p);

}  // namespace orvanel::gb
