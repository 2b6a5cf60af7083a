#pragma once
// The shape of a Macaulay matrix, whatever its coefficients: rows that are
// monomial multiples of basis elements (or given polynomials), completed by
// symbolic preprocessing so that every column divisible by a leading monomial
// of the basis has a pivot row, with columns in descending monomial order.

#include <cstdint>
#include <vector>

#include "groebner/monomial_table.h"

namespace orvanel::gb {

/// Matrices above this many stored entries raise Error 300.
inline constexpr std::uint64_t kMaxMatrixEntries = std::uint64_t{1} << 29;
/// Bytes a matrix entry holds, as the command's memory budget counts them:
/// its column index in the layout and its residue (64-bit) in the reduction.
inline constexpr std::uint64_t kBytesPerMatrixEntry = 16;

class MacaulayLayout {
public:
    struct Row {
        std::int64_t source;  // basis index k >= 0, or -1 - e for the explicit polynomial e
        MonId multiplier;     // the row is multiplier * source
        std::vector<std::uint32_t> cols;  // ascending column indices, one per source term
    };

    /// `terms[k]` lists the monomials of basis element k in descending order
    /// (leading first); the pointers must stay valid while the layout lives.
    MonomialTable& table;
    explicit MacaulayLayout(MonomialTable& t, std::vector<const std::vector<MonId>*> basis_terms);

    /// Adds multiplier * basis[k] as the pivot row of its leading monomial;
    /// false (nothing added) when that column already has one.
    bool add_pivot(MonId multiplier, std::uint32_t k);
    /// Adds multiplier * basis[k] as a row to reduce.
    void add_reducible(MonId multiplier, std::uint32_t k);
    /// Adds an explicit polynomial (monomials in descending order) as a row to
    /// reduce; the row's source is -1 - index in the order of these calls.
    void add_reducible(const std::vector<MonId>& terms);

    /// Symbolic preprocessing: for every monomial of every row without a pivot
    /// row, the first candidate (in the given order) whose leading monomial
    /// divides it contributes the multiple as its pivot row. Then numbers the
    /// columns in descending monomial order and rewrites the rows in columns.
    void complete(const std::vector<std::uint32_t>& candidates);

    std::size_t columns() const noexcept { return column_monomial_.size(); }
    MonId column_monomial(std::uint32_t c) const noexcept { return column_monomial_[c]; }
    const std::vector<Row>& pivots() const noexcept { return pivots_; }
    const std::vector<Row>& reducible() const noexcept { return reducible_; }
    /// Pivot row index of column c, or -1.
    std::int32_t pivot_of(std::uint32_t c) const noexcept { return pivot_of_col_[c]; }
    std::uint64_t entries() const noexcept { return entries_; }
    /// The bytes charged to the memory budget for the rows.
    std::uint64_t charged_bytes() const noexcept { return charge_.bytes(); }

private:
    void touch_row(const Row& row);
    std::uint32_t& status(MonId m);

    std::vector<const std::vector<MonId>*> basis_;
    std::size_t explicit_count_ = 0;
    std::vector<Row> pivots_;
    std::vector<Row> reducible_;
    // Per monomial id: 0 unseen, 1 seen without pivot, 2 + r pivot row r.
    std::vector<std::uint32_t> status_;
    std::vector<MonId> seen_;
    std::vector<MonId> todo_;
    std::vector<MonId> column_monomial_;
    std::vector<std::int32_t> pivot_of_col_;
    std::uint64_t entries_ = 0;
    std::uint64_t charged_entries_ = 0;
    MemoryCharge charge_;
};

}  // namespace orvanel::gb
