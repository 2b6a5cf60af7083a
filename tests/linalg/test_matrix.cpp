/*
 * Checks the basic matrix operations: bounds and shape errors, matrices with no rows or columns,
 * and entry-wise arithmetic whose results must be in lowest terms. Most results are compared as
 * text, while errors are compared by code and message.
 */
#include <gtest/gtest.h>

#include "linalg/matrix.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::q;
using test::text_of;

TEST(Matrix, ShapeAndIndexErrors) {
    const Matrix a23 = mat({{"1", "2", "3"}, {"4", "5", "6"}});
    const Matrix a32 = a23.transpose();
    const Matrix empty;
    // Valid rows are 0 and 1 and valid columns 0 to 2, so each index tried is the first one past
    // the end.
    expect_error([&] { (void)a23.at(2, 0); }, 100, "matrix index out of range");
    expect_error([&] { (void)a23.at(0, 3); }, 100, "matrix index out of range");
    expect_error([&] { (void)empty.at(0, 0); }, 100, "matrix index out of range");
    expect_error([&] { (void)a23.trace(); }, 200, "trace requires square matrix");
    // Same entry count, different shapes.
    expect_error([&] { (void)(a23 + a32); }, 200, "matrix dimension mismatch");
    expect_error([&] { (void)(a23 - a32); }, 200, "matrix dimension mismatch");
    Matrix m = a23;
    m.at(1, 2) = q("7/2");
    // Entries are stored row by row: (1, 2) is at 1 * 3 + 2 = 5.
    EXPECT_EQ(m.entries[5], q("7/2"));
}

TEST(Matrix, EmptyShapes) {
    EXPECT_EQ(Matrix().trace(), Rational());
    const Matrix i0 = Matrix::identity(0);
    EXPECT_EQ(i0.rows, 0u);
    EXPECT_EQ(i0.cols, 0u);
    // The shape is swapped even though there are no entries to move, so 3 rows of length 0 remain.
    const Matrix t = Matrix(0, 3, Rational()).transpose();
    EXPECT_EQ(t.rows, 3u);
    EXPECT_EQ(t.cols, 0u);
    EXPECT_TRUE(t.entries.empty());
}

TEST(Matrix, EntryWiseOperationsStayCanonical) {
    const Matrix h = mat({{"1/2", "-1/3"}, {"0", "5"}});
    const Matrix sum = h + h;
    EXPECT_EQ(text_of(sum), "[[1,-2/3],[0,10]]");
    EXPECT_EQ(sum.entries[0].flags(), 6);  // exactly the integer 1
    EXPECT_EQ(text_of(h - h), "[[0,0],[0,0]]");
    EXPECT_TRUE((h - h).entries[3].is_zero());
    EXPECT_EQ(text_of(h * q("0")), "[[0,0],[0,0]]");
    EXPECT_EQ(text_of(h * q("-6")), "[[-3,2],[0,-30]]");
    EXPECT_EQ(text_of(mat({{"1", "2", "3"}, {"4", "5", "6"}}).transpose()), "[[1,4],[2,5],[3,6]]");
    EXPECT_EQ(text_of(Matrix::identity(3)), "[[1,0,0],[0,1,0],[0,0,1]]");
    EXPECT_EQ(h.trace(), q("11/2"));
    // Operands are left unchanged.
    EXPECT_EQ(text_of(h), "[[1/2,-1/3],[0,5]]");
}

}  // namespace
}  // namespace orvanel
