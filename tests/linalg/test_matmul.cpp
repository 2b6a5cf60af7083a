#include <gtest/gtest.h>

#include <random>

#include "linalg/matmul.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::random_matrix;
using test::reference_product;
using test::text_of;

TEST(MatMul, ShapeMismatchAndEmptyOperands) {
    const Matrix a23 = mat({{"1", "2", "3"}, {"4", "5", "6"}});
    expect_error([&] { (void)(a23 * a23); }, 200, "matrix multiply mismatch");
    expect_error([&] { (void)multiply_tiled(a23, a23); }, 200, "matrix multiply mismatch");
    expect_error([&] { (void)strassen_multiply(a23, a23.transpose()); }, 200, "matrix multiply mismatch");

    const Matrix p = Matrix(0, 3, Rational()) * Matrix(3, 5, Rational(1));
    EXPECT_EQ(p.rows, 0u);
    EXPECT_EQ(p.cols, 5u);
    const Matrix z = Matrix(3, 0, Rational()) * Matrix(0, 4, Rational());
    EXPECT_EQ(z, Matrix(3, 4, Rational()));
}

TEST(MatMul, SmallKnownProducts) {
    EXPECT_EQ(text_of(mat({{"1", "2"}, {"3", "4"}}) * mat({{"1"}, {"1"}})), "[[3],[7]]");
    // Row and column denominators are scaled away and put back.
    EXPECT_EQ(text_of(mat({{"1/2", "1/3"}}) * mat({{"2/5"}, {"3/7"}})), "[[12/35]]");
    EXPECT_EQ(text_of(mat({{"1/2", "0"}, {"0", "-1/3"}}) * mat({{"2", "4/3"}, {"3/5", "3"}})),
              "[[1,2/3],[-1/5,-1]]");
}

// Every strategy against the plain Rational loop, on shapes that take the naive
// path, full and partial tiles, and mixed integer/fraction entries.
TEST(MatMul, StrategiesAgreeWithReference) {
    struct Shape { std::uint64_t d, m, e; };
    const Shape shapes[] = {{1, 1, 1}, {48, 60, 50}, {49, 49, 49}, {60, 97, 70}, {100, 50, 130}, {5, 1, 7}};
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int it = 0; it < test::iterations(); ++it)
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::to_string(s.d) + "x" + std::to_string(s.m) + "x" + std::to_string(s.e));
            // Small entries take the machine-integer kernel, wide ones the GMP loops.
            const bool wide = (&s - shapes) % 2 == 1;
            Matrix a = wide ? test::random_wide_matrix(rng, s.d, s.m, 64) : random_matrix(rng, s.d, s.m, 9, 3);
            Matrix b = wide ? test::random_wide_matrix(rng, s.m, s.e, 40) : random_matrix(rng, s.m, s.e, 9, 4);
            if (wide) a.entries.back() = Rational(mpz_class(1), mpz_class(3));
            // A zero row and a zero column exercise the skips.
            for (std::uint64_t k = 0; k < s.m; ++k) a.entries[k] = Rational();
            for (std::uint64_t k = 0; k < s.m; ++k) b.entries[k * s.e] = Rational();
            const Matrix expected = reference_product(a, b);
            EXPECT_EQ(multiply_naive(a, b), expected);
            EXPECT_EQ(multiply_tiled(a, b), expected);
            EXPECT_EQ(a * b, expected);
        }
}

// Strassen against the naive loop on sizes whose recursion meets odd sizes at the
// top (97, 99, 257) or further down (300 -> 150 -> 75).
TEST(MatMul, StrassenMatchesNaiveOnOddAndLargeSizes) {
    // 99 and 101 use entries too wide for the machine-integer kernel.
    const std::uint64_t sizes[] = {49, 97, 99, 101, 257, 300};
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (std::uint64_t n : sizes) {
        SCOPED_TRACE(n);
        const bool wide = n == 99 || n == 101;
        const Matrix a = wide ? test::random_wide_matrix(rng, n, n, 64) : random_matrix(rng, n, n, 50, n == 257 ? 7 : 0);
        const Matrix b = wide ? test::random_wide_matrix(rng, n, n, 64) : random_matrix(rng, n, n, 50);
        const Matrix expected = multiply_naive(a, b);
        const Matrix got = n >= kStrassenMinSize ? a * b : strassen_multiply(a, b);
        ASSERT_EQ(got.rows, n);
        ASSERT_EQ(got.cols, n);
        // Check the last row and column first: they are the odd-size fix-up.
        for (std::uint64_t i = 0; i < n; ++i) {
            EXPECT_EQ(got.entries[i * n + n - 1], expected.entries[i * n + n - 1]) << "row " << i;
            EXPECT_EQ(got.entries[(n - 1) * n + i], expected.entries[(n - 1) * n + i]) << "col " << i;
        }
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace orvanel
