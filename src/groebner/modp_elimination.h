#pragma once
// Sparse row elimination modulo a word-size prime: a row is spread into a
// dense array of 64-bit accumulators and reduced column by column, left to
// right, by monic pivot rows; products are added unreduced and brought below
// p^2 only when needed, so a row update is one multiply-add per entry.

#include <cstdint>
#include <vector>

namespace orvanel::gb {

/// A row in compressed form: ascending columns with residues in [1, p).
struct SparseRow {
    std::vector<std::uint32_t> cols;
    std::vector<std::uint32_t> coefs;
    bool empty() const noexcept { return cols.empty(); }
};

/// A monic pivot row seen through pointers (its first column is its pivot).
struct PivotRef {
    const std::uint32_t* cols = nullptr;
    const std::uint32_t* coefs = nullptr;
    std::uint32_t len = 0;
};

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

/// Makes a non-empty row monic.
void make_row_monic(SparseRow& row, std::uint32_t p);

}  // namespace orvanel::gb
