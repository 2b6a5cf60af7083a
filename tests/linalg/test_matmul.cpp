#include "test_seed.h"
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
    // Sums of 128-bit products far beyond 2^128, of either sign.
    const Rational top(mpz_class("9223372036854775807"), mpz_class(1));  // 2^63 - 1
    for (const Rational& x : {top, -top}) {
        const Matrix a(3, 70, x), b(70, 2, top);
        EXPECT_EQ(a * b, test::reference_product(a, b));
        EXPECT_EQ((a * b).entries[0], x * top * Rational(70));
    }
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
    // Naive (a dimension <= 48), one full tile, partial last tiles in both
    // directions, thin operands.
    const Shape shapes[] = {{1, 1, 1}, {48, 20, 50}, {49, 49, 49}, {50, 49, 97}, {97, 50, 49}, {5, 1, 7}};
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int it = 0; it < test::iterations(); ++it)
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::to_string(s.d) + "x" + std::to_string(s.m) + "x" + std::to_string(s.e));
            // Small entries take the 64-bit kernel, entries below 2^63 the 192-bit
            // accumulators, wider ones the GMP loops.
            const int kind = static_cast<int>(&s - shapes) % 3;
            Matrix a = kind == 0 ? random_matrix(rng, s.d, s.m, 9, 3) : test::random_wide_matrix(rng, s.d, s.m, kind == 1 ? 63 : 64);
            Matrix b = kind == 0 ? random_matrix(rng, s.m, s.e, 9, 4) : test::random_wide_matrix(rng, s.m, s.e, kind == 1 ? 63 : 40);
            if (kind == 2) a.entries.back() = Rational(mpz_class(1), mpz_class(3));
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
// top (97, 99, 257) or further down (300 -> 150 -> 75). The entries are too wide
// for the machine-integer shortcut, so the recursion itself is exercised.
TEST(MatMul, StrassenMatchesNaiveOnOddAndLargeSizes) {
    const std::uint64_t sizes[] = {49, 97, 99, 101, 257, 300};
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (std::uint64_t n : sizes) {
        SCOPED_TRACE(n);
        Matrix a = test::random_wide_matrix(rng, n, n, n < 200 ? 64 : 28);
        const Matrix b = test::random_wide_matrix(rng, n, n, n < 200 ? 40 : 28);
        if (n == 257) {  // fractions in a: its rows are scaled before the recursion
            for (std::uint64_t k = 0; k < n * n; k += 5) a.entries[k] = a.entries[k] * Rational(mpz_class(1), mpz_class(k % 7 + 2));
        }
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
    // Small entries take the machine-integer shortcut inside the dispatcher's Strassen.
    const Matrix a = random_matrix(rng, 256, 256, 9, 5), b = random_matrix(rng, 256, 256, 9);
    EXPECT_EQ(a * b, multiply_tiled(a, b));
}

}  // namespace
}  // namespace orvanel
