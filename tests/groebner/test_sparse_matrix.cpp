/*
 * Checks sparse rational matrices from entry-by-entry filling through compressed row storage to
 * the reduced row echelon form. Results are read back through rows, entry counts and dense copies,
 * then compared with hand-computed values or the dense elimination. What a repeated write does
 * depends on whether the matrix has been read before, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "groebner/sparse_matrix.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

Rational R(int v) { return Rational(v); }

TEST(SparseMatrix, BatchModeAccumulatesThenOverwrites) {
    SparseMatrix m(2, 2);
    m.set(0, 0, R(2));
    m.set(0, 0, R(3));
    m.set(1, 1, R(1));
    m.set(1, 1, R(-1));
    m.set(1, 0, R(0));
    // Writes before the first read add up: 2 + 3 gives 5, while 1 - 1 and the plain zero leave no
    // entry.
    EXPECT_EQ(m.row(0).at(0), R(5));
    EXPECT_EQ(m.nnz(), 1u);
    m.set(0, 0, R(2));
    m.set(0, 0, R(3));
    EXPECT_EQ(m.row(0).at(0), R(3));
    // Once entries replace each other, writing zero removes one, and doing so at the already empty
    // (1, 1) is harmless.
    m.set(0, 0, R(0));
    m.set(1, 1, R(0));
    EXPECT_EQ(m.nnz(), 0u);
}

TEST(SparseMatrix, DenseRoundTripAndCompressedForm) {
    Matrix d(3, 3, Rational::zero());
    d.at(0, 1) = R(4);
    d.at(2, 0) = Rational(mpz_class(1), mpz_class(3));
    d.at(2, 2) = R(-7);
    SparseMatrix m(d);
    EXPECT_EQ(m.nnz(), 3u);
    EXPECT_EQ(m.to_dense(), d);
    EXPECT_TRUE(m.compressed());
    // Row i spans row_start[i] up to row_start[i + 1], so the empty middle row repeats the 1.
    EXPECT_EQ(m.row_start(), (std::vector<std::uint64_t>{0, 1, 1, 3}));
    EXPECT_EQ(m.column_index(), (std::vector<std::uint64_t>{1, 0, 2}));
    // Row counting on the pool from 4096 rows gives the same form.
    SparseMatrix big(5000, 3);
    // Every fifth row gets the value 0 and must stay empty.
    for (std::uint64_t i = 0; i < 5000; ++i) big.set(i, i % 3, R(static_cast<int>(i % 5)));
    big.compress();
    std::uint64_t expect = 0;
    for (std::uint64_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(big.row_start()[i], expect);
        expect += i % 5 ? 1 : 0;
    }
}

TEST(SparseMatrix, IndexErrors) {
    SparseMatrix m(2, 3);
    EXPECT_THROW(m.row(2), Error);
    EXPECT_THROW(m.set(2, 0, R(1)), Error);
    EXPECT_THROW(m.set(0, 3, R(1)), Error);
    EXPECT_EQ(m.nnz(), 0u);
    SparseMatrix empty(0, 4);
    EXPECT_EQ(sparse_rref(empty).rank, 0u);
}

TEST(SparseMatrix, RrefUnderEveryStrategy) {
    for (const auto strategy : {PivotStrategy::first_nonzero, PivotStrategy::largest_magnitude,
                                PivotStrategy::shortest_row, PivotStrategy::markowitz}) {
        SCOPED_TRACE(static_cast<int>(strategy));
        SparseMatrix m(2, 2);
        m.set(0, 0, R(2));
        m.set(0, 1, R(4));
        m.set(1, 0, R(1));
        m.set(1, 1, R(3));
        auto r = sparse_rref(m, {strategy, true});
        EXPECT_EQ(r.rank, 2u);
        EXPECT_EQ(r.pivot_columns, (std::vector<std::uint64_t>{0, 1}));
        EXPECT_EQ(r.reduced.to_dense(), Matrix::identity(2));
        // Column 0 holds 2 and 1, so both these strategies keep row 0 as the first pivot.
        if (strategy == PivotStrategy::first_nonzero || strategy == PivotStrategy::largest_magnitude) {
            EXPECT_EQ(r.row_swaps, 0u);
        }
    }
    // Against the dense reduced echelon form, with a column without pivot.
    Matrix d(3, 4, Rational::zero());
    // Row 1 minus twice row 0 is (0, 0, 0, -1), so the rank is 3 with pivots in columns 1 to 3.
    const int vals[3][4] = {{0, 2, 1, 3}, {0, 4, 2, 5}, {0, 1, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) d.at(i, j) = R(vals[i][j]);
    SparseMatrix m(d);
    auto r = sparse_rref(m, {PivotStrategy::markowitz, false});
    const RrefResult want = d.rref();
    EXPECT_EQ(r.rank, want.rank);
    Matrix got = r.reduced.to_dense();
    // The reduced form is unique, so the pivot strategy cannot change it.
    EXPECT_EQ(got, want.reduced);
}

}  // namespace
}  // namespace orvanel
