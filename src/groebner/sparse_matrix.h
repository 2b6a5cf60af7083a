#pragma once
// Exact sparse matrices over Q: ordered row maps that every operation reads
// and writes, a compressed-row form rebuilt on demand, a batch mode in which
// entries are appended as triplets and sorted into the rows on first read, and
// Gauss–Jordan elimination with a choice of pivot strategies.

#include <cstdint>
#include <map>
#include <vector>

#include "kernel/rational.h"
#include "linalg/matrix.h"

namespace orvanel {

/// Matrices with more rows than this raise Error 300 when built.
inline constexpr std::uint64_t kMaxSparseRows = std::uint64_t{1} << 28;

struct SparseTriplet {
    Rational value;
    std::uint64_t column = 0;
    std::uint64_t row = 0;
};

class SparseMatrix {
public:
    using RowMap = std::map<std::uint64_t, Rational>;

    /// Empty rows x cols matrix in batch mode. Error 300 "sparse matrix too
    /// large" above kMaxSparseRows rows.
    SparseMatrix(std::uint64_t rows, std::uint64_t cols);
    /// The matrix m: set(i, j, m(i, j)) for every entry, row by row (zeros vanish at the flush).
    explicit SparseMatrix(const Matrix& m);

    std::uint64_t rows() const noexcept { return rows_; }
    std::uint64_t cols() const noexcept { return cols_; }

    /// In batch mode appends the triplet (entries of one position add up at the
    /// flush); afterwards overwrites the entry, a zero value erasing it. Error
    /// 100 "sparse index out of range" when r >= rows or c >= cols (no change).
    void set(std::uint64_t r, std::uint64_t c, Rational v);
    /// Row i after a flush; valid until the matrix is next modified. Error 100
    /// "sparse row out of range" when i >= rows (before any flush).
    const RowMap& row(std::uint64_t i);
    /// Stored entries after a flush.
    std::uint64_t nnz();
    /// Moves pending triplets into the rows (counting sort by row, sort by
    /// column, equal positions summed, zero sums dropped) and leaves batch mode.
    void flush_pending();
    /// Flushes, then rebuilds the compressed-row form unless it is current; row
    /// sizes are counted on the worker pool from 4096 rows on.
    void compress();
    /// The dense matrix.
    Matrix to_dense();

    bool compressed() const noexcept { return compressed_; }
    bool batch_mode() const noexcept { return batch_mode_; }
    const std::vector<Rational>& values() const noexcept { return values_; }
    const std::vector<std::uint64_t>& column_index() const noexcept { return column_index_; }
    const std::vector<std::uint64_t>& row_start() const noexcept { return row_start_; }

private:
    std::uint64_t rows_;
    std::uint64_t cols_;
    std::vector<RowMap> row_entries_;
    std::vector<Rational> values_;
    std::vector<std::uint64_t> column_index_;
    std::vector<std::uint64_t> row_start_;
    bool compressed_ = false;
    std::vector<SparseTriplet> pending_;
    bool batch_mode_ = true;
};

enum class PivotStrategy : std::uint8_t {
    first_nonzero = 0,      // the first row with an entry in the column
    largest_magnitude = 1,  // the entry largest as a double (a later row must be strictly larger)
    shortest_row = 2,       // the row with the fewest entries (strictly fewer to win)
    markowitz = 3,          // smallest (column count - 1)(row count - 1) (strictly smaller to win)
};

struct SparseRrefOptions {
    PivotStrategy pivot = PivotStrategy::markowitz;
    bool count_fill_in = false;
};

struct SparseRrefResult {
    SparseMatrix reduced{0, 0};
    std::vector<std::uint64_t> pivot_columns;  // in the order found
    std::uint64_t rank = 0;
    std::uint64_t nnz_before = 0;
    std::uint64_t nnz_after = 0;
    std::uint64_t nnz_peak = 0;
    std::uint64_t fill_in = 0;  // counted only with count_fill_in
    std::uint64_t row_swaps = 0;
    std::uint64_t updates = 0;
};

/// Gauss–Jordan elimination: columns left to right, the pivot row chosen among
/// the rows not yet used by the strategy, scaled to 1 and subtracted from every
/// other row. The reduced matrix has a single 1 in each pivot column, pivot rows
/// first in the order found. Reads `a` through row() (flushing it), otherwise
/// unchanged. With largest_magnitude an entry beyond 1020 bits raises Error 300.
SparseRrefResult sparse_rref(SparseMatrix& a, const SparseRrefOptions& options = {});

}  // namespace orvanel
