/*
 * Tests exact rational linear algebra: determinant, reduced row echelon form, rank, inverse and
 * linear solve. Each operation is checked first on small matrices with fixed answers, including
 * empty shapes and error cases, then on random matrices through identities that need no stored
 * answer, such as A times its inverse. The reduced form also has a slow, simple elimination here
 * to compare with. Random tests seed their own generator and put the seed in the failure trace, so
 * a failing run can be tied to its input. Arithmetic is exact, so results are compared for
 * equality with no tolerance.
 */
#include "test_seed.h"
#include <gtest/gtest.h>

#include <random>

#include "linalg/matmul.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::q;
using test::random_matrix;
using test::text_of;

// Hilbert matrix H_n, entries 1/(i+j+1).
Matrix hilbert(std::uint64_t n) {
    Matrix h(n, n, Rational());
    for (std::uint64_t i = 0; i < n; ++i)
        for (std::uint64_t j = 0; j < n; ++j) h.entries[i * n + j] = Rational(mpz_class(1), mpz_class(i + j + 1));
    return h;
}

// The n x n matrix with a in its top-left corner and the identity elsewhere.
Matrix embed(const Matrix& a, std::uint64_t n) {
    // Needs n to be at least a.rows and a.cols, or the copy runs past a row. The row stride is n
    // in the target but a.cols in the source. The remaining diagonal ones leave the determinant of
    // a square a unchanged.
    Matrix m = Matrix::identity(n);
    for (std::uint64_t i = 0; i < a.rows; ++i)
        for (std::uint64_t j = 0; j < a.cols; ++j) m.entries[i * n + j] = a.entries[i * a.cols + j];
    return m;
}

// Textbook Gauss-Jordan over the rationals: the reference reduced form.
Matrix reference_rref(Matrix m) {
    // j is the row awaiting the next pivot and g the column being searched; j is also the number
    // of pivots found so far.
    std::uint64_t j = 0;
    for (std::uint64_t g = 0; g < m.cols && j < m.rows; ++g) {
        std::uint64_t i = j;
        while (i < m.rows && m.at(i, g).is_zero()) ++i;
        // No nonzero entry from row j down: the column has no pivot, and j stays put so that the
        // next column is tried for the same row.
        if (i == m.rows) continue;
        for (std::uint64_t l = 0; l < m.cols; ++l) std::swap(m.at(i, l), m.at(j, l));
        // A copy is needed: the loop below sets m.at(j, g) to 1 at l == g, and later columns would
        // then be divided by 1. With s = 2 the row (0, 2, 4) becomes (0, 1, 2).
        const Rational s = m.at(j, g);
        for (std::uint64_t l = 0; l < m.cols; ++l) m.at(j, l) = m.at(j, l) / s;
        for (std::uint64_t k = 0; k < m.rows; ++k) {
            // Rows above the pivot are cleared as well as those below, which makes the form
            // reduced and not merely echelon.
            if (k == j) continue;
            // Copied for the same reason as s: the entry turns to zero partway through the row
            // update.
            const Rational f = m.at(k, g);
            for (std::uint64_t l = 0; l < m.cols; ++l) m.at(k, l) = m.at(k, l) - f * m.at(j, l);
        }
        ++j;
    }
    return m;
}

TEST(Determinant, KnownValues) {
    // det is text that q turns into a Rational, so fractions can be written exactly. The empty
    // matrix has determinant 1, the empty product.
    struct Case { Matrix m; const char* det; };
    const Case cases[] = {
        {Matrix(), "1"},
        {mat({{"-7/2"}}), "-7/2"},
        {mat({{"1", "2"}, {"3", "4"}}), "-2"},
        {mat({{"2", "0", "1"}, {"1", "3", "2"}, {"1", "1", "2"}}), "6"},
        {mat({{"1/2", "1/3", "0", "0"}, {"0", "1", "0", "0"}, {"0", "0", "1", "0"}, {"0", "0", "0", "1"}}), "1/2"},
        {mat({{"0", "1", "2", "3"}, {"0", "4", "5", "6"}, {"0", "7", "8", "9"}, {"0", "1", "1", "1"}}), "0"},
        {mat({{"0", "1", "0", "0"}, {"1", "0", "0", "0"}, {"0", "0", "1", "0"}, {"0", "0", "0", "1"}}), "-1"},
        // A pivot is met only after two exchanges further down.
        {mat({{"0", "0", "1", "0"}, {"0", "0", "0", "1"}, {"1", "0", "0", "0"}, {"0", "1", "0", "0"}}), "1"},
        // Hilbert determinants, as tabulated by independent systems.
        {hilbert(4), "1/6048000"},
        {hilbert(5), "1/266716800000"},
        {hilbert(6), "1/186313420339200000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text_of(c.m));
        EXPECT_EQ(c.m.determinant(), q(c.det));
    }
    expect_error([] { (void)mat({{"1", "2", "3"}, {"4", "5", "6"}}).determinant(); }, 200,
                 "determinant requires square matrix");
}

// det(AB) = det A det B on both the closed forms (orders up to 3, also embedded
// in larger identities so that Bareiss sees them) and Bareiss proper.
TEST(Determinant, MultiplicativeAndConsistentAcrossOrders) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 4 * test::iterations(); ++it)
        for (std::uint64_t n = 1; n <= 9; ++n) {
            SCOPED_TRACE(n);
            const Matrix a = random_matrix(rng, n, n, 6, 3);
            const Matrix b = random_matrix(rng, n, n, 6, 5);
            // Holds for singular draws too, where both sides are 0, so no matrix has to be
            // filtered out.
            EXPECT_EQ((a * b).determinant(), a.determinant() * b.determinant());
            if (n <= 3) {
                EXPECT_EQ(embed(a, 5).determinant(), a.determinant());
            }
        }
}

TEST(Rref, KnownFormsAndEmptyShapes) {
    // The zero in the corner forces a row exchange: (1,1,1) moves up, (0,2,4) is scaled to
    // (0,1,2), and subtracting it from the first row leaves (1,0,-1).
    const RrefResult r = mat({{"0", "2", "4"}, {"1", "1", "1"}}).rref();
    EXPECT_EQ(text_of(r.reduced), "[[1,0,-1],[0,1,2]]");
    EXPECT_EQ(r.pivot_columns, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(r.rank, 2u);
    // With no rows or no columns there can be no pivot, and the input is already its own reduced
    // form.
    for (const Matrix& m : {Matrix(0, 3, Rational()), Matrix(3, 0, Rational())}) {
        const RrefResult e = m.rref();
        EXPECT_EQ(e.rank, 0u);
        EXPECT_TRUE(e.pivot_columns.empty());
        EXPECT_EQ(e.reduced, m);
    }
    const RrefResult z = Matrix(2, 3, Rational()).rref();
    EXPECT_EQ(z.rank, 0u);
    EXPECT_EQ(z.reduced, Matrix(2, 3, Rational()));
}

// Products B C of an m x r and an r x n factor have rank r; the fraction-free
// reduction must equal the textbook one, skipped columns and all.
TEST(Rref, MatchesTextbookReductionOnLowRankMatrices) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 6 * test::iterations(); ++it) {
        std::uniform_int_distribution<int> dim(1, 8);
        // r may be 0, which makes the product a zero matrix, or larger than m and n, in which case
        // the shape limits the rank instead.
        const std::uint64_t m = dim(rng), n = dim(rng), r = std::uniform_int_distribution<int>(0, 8)(rng);
        Matrix a = random_matrix(rng, m, r, 5, 3) * random_matrix(rng, r, n, 5, 4);
        if (n > 2) {  // a zero column in the middle is skipped
            for (std::uint64_t i = 0; i < m; ++i) a.entries[i * n + 1] = Rational();
        }
        SCOPED_TRACE(text_of(a));
        const RrefResult got = a.rref();
        // The reduced row echelon form of a matrix is unique, so two different elimination orders
        // must agree entry by entry.
        const Matrix expected = reference_rref(a);
        EXPECT_EQ(got.reduced, expected);
        // Only an upper bound: random factors can fall short of full rank, and zeroing column 1
        // can lower it further. For m = 5, n = 4, r = 6 the bound is 4.
        EXPECT_LE(got.rank, std::min<std::uint64_t>(r, std::min(m, n)));
        EXPECT_EQ(a.rank(), got.rank);
        for (std::uint64_t i = 0; i < got.rank; ++i) EXPECT_TRUE(got.reduced.at(i, got.pivot_columns[i]).is_one());
    }
}

TEST(Inverse, ErrorsAndEmpty) {
    EXPECT_EQ(Matrix().inverse(), Matrix());
    // The third row is the sum of the first two, so the matrix is singular without containing a
    // zero or repeated row.
    expect_error([] { (void)mat({{"1", "2", "3"}, {"4", "5", "6"}, {"5", "7", "9"}}).inverse(); }, 200,
                 "singular matrix");
    expect_error([] { (void)Matrix(3, 3, Rational()).inverse(); }, 200, "singular matrix");
    expect_error([] { (void)Matrix(2, 3, Rational()).inverse(); }, 200, "inverse requires square matrix");
    // The determinant is 2*4 - 1*7 = 1, so the inverse is the adjugate and stays integral.
    EXPECT_EQ(text_of(mat({{"2", "1"}, {"7", "4"}}).inverse()), "[[4,-1],[-7,2]]");
}

TEST(Inverse, MultipliesBackToIdentity) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 3 * test::iterations(); ++it)
        for (std::uint64_t n = 1; n <= 10; ++n) {
            const Matrix a = random_matrix(rng, n, n, 9, 2);
            // Singular draws have no inverse, and the errors for them are covered by the test
            // above.
            if (a.determinant().is_zero()) continue;
            SCOPED_TRACE(text_of(a));
            const Matrix inv = a.inverse();
            EXPECT_EQ(a * inv, Matrix::identity(n));
            EXPECT_EQ(inv * a, Matrix::identity(n));
        }
    const Matrix h = hilbert(7);
    EXPECT_EQ(h * h.inverse(), Matrix::identity(7));
}

// The cases fix the meaning of status: 0 for a unique solution, 1 for an inconsistent system, 2
// for infinitely many solutions.
TEST(Solve, KnownSystems) {
    {
        // x + y = 3 has its pivot in column 0. Setting the free y to 0 gives the particular
        // solution (3, 0); setting it to 1 in the homogeneous equation gives the null vector (-1,
        // 1).
        const LinearSolveResult s = mat({{"1", "1"}}).solve({q("3")});
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(s.rank, 1u);
        EXPECT_EQ(s.pivot_columns, (std::vector<std::uint64_t>{0}));
        EXPECT_EQ(s.free_columns, (std::vector<std::uint64_t>{1}));
        EXPECT_EQ(s.particular, (std::vector<Rational>{q("3"), q("0")}));
        EXPECT_EQ(s.null_space, (std::vector<std::vector<Rational>>{{q("-1"), q("1")}}));
    }
    {
        const LinearSolveResult s = mat({{"1", "1"}, {"1", "1"}}).solve({q("1"), q("2")});
        EXPECT_EQ(s.status, 1);
        // The rank reported here is that of the augmented matrix: the coefficients alone have rank
        // 1, but elimination leaves the row (0, 0 | 1), which adds a pivot in the right-hand side.
        EXPECT_EQ(s.rank, 2u);
        EXPECT_TRUE(s.pivot_columns.empty() && s.free_columns.empty() && s.particular.empty() &&
                    s.null_space.empty());
    }
    {
        // Without equations every column is free, so the null space is the unit vectors in
        // free-column order.
        const LinearSolveResult s = Matrix(0, 2, Rational()).solve({});
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(s.rank, 0u);
        EXPECT_EQ(s.particular, (std::vector<Rational>{q("0"), q("0")}));
        EXPECT_EQ(s.null_space, (std::vector<std::vector<Rational>>{{q("1"), q("0")}, {q("0"), q("1")}}));
    }
    {
        const LinearSolveResult s = mat({{"2", "1"}, {"1", "3"}}).solve({q("1/2"), q("-1")});
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.particular, (std::vector<Rational>{q("1/2"), q("-1/2")}));
        EXPECT_TRUE(s.null_space.empty());
    }
    expect_error([] { (void)Matrix(2, 2, Rational()).solve({q("1"), q("2"), q("3")}); }, 100,
                 "rhs dimension mismatch");
}

// A x = b for b = A x0: the particular solution solves it, every null vector is
// mapped to 0 and carries a 1 at its free column; pivots and free columns
// partition the columns. A b outside the column space is inconsistent.
TEST(Solve, SolutionsCheckAgainstTheSystem) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int it = 0; it < 8 * test::iterations(); ++it) {
        std::uniform_int_distribution<int> dim(1, 7);
        const std::uint64_t m = dim(rng), n = dim(rng), r = dim(rng);
        const Matrix a = random_matrix(rng, m, r, 4, 3) * random_matrix(rng, r, n, 4, 0);
        const Matrix x0 = random_matrix(rng, n, 1, 5, 2);
        const Matrix bm = a * x0;
        SCOPED_TRACE(text_of(a));
        const LinearSolveResult s = a.solve(bm.entries);
        // b was built as A x0, so a solution exists. This is an ASSERT because the checks below
        // read the particular solution, which is empty for an inconsistent system.
        ASSERT_NE(s.status, 1);
        EXPECT_EQ(s.rank, a.rank());
        EXPECT_EQ(s.pivot_columns.size() + s.free_columns.size(), n);
        EXPECT_EQ(s.status == 0, s.free_columns.empty());
        Matrix xp(n, 1, Rational());
        xp.entries = s.particular;
        EXPECT_EQ(a * xp, bm);
        for (std::size_t f = 0; f < s.free_columns.size(); ++f) {
            Matrix v(n, 1, Rational());
            v.entries = s.null_space[f];
            EXPECT_EQ(a * v, Matrix(m, 1, Rational()));
            EXPECT_TRUE(v.entries[s.free_columns[f]].is_one());
        }
        if (s.rank < m) {
            // Some unit vector lies outside a column space of dimension below m.
            bool found_inconsistent = false;
            // The m unit vectors span the whole space, so if all were solvable the rank would be
            // m. For A with rows (1) and (0), the first is solvable and the second is not; the
            // search stops at the first failure.
            for (std::uint64_t i = 0; i < m && !found_inconsistent; ++i) {
                std::vector<Rational> e(m, Rational());
                e[i] = Rational(1);
                found_inconsistent = a.solve(e).status == 1;
            }
            EXPECT_TRUE(found_inconsistent);
        }
    }
}

}  // namespace
}  // namespace orvanel
