// The multimodular determinant, inverse, solve and rank against the
// fraction-free methods they replace from order 8 on.
#include "test_seed.h"
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "linalg/determinant_divisor.h"
#include "linalg/matrix_solve.h"
#include "linalg/modular_matrix.h"
#include "linalg/multimodular.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::random_matrix;
using test::random_wide_matrix;
using test::text_of;

// Rank r < n: r random rows, the others random integer combinations of them.
Matrix low_rank(std::mt19937_64& rng, std::uint64_t n, std::uint64_t r, int range) {
    const Matrix basis = random_matrix(rng, r, n, range);
    Matrix m(n, n, Rational());
    for (std::uint64_t i = 0; i < n; ++i)
        for (std::uint64_t k = 0; k < r; ++k) {
            const Rational c(static_cast<std::int32_t>(rng() % 7) - 3);
            for (std::uint64_t j = 0; j < n; ++j) m.entries[i * n + j] = m.entries[i * n + j] + c * basis.entries[k * n + j];
        }
    return m;
}

// Entries of about 2^bits: each residue path (doubles below 2^52, words below
// 2^62, GMP above) and rational entries.
std::vector<Matrix> samples(std::mt19937_64& rng, std::uint64_t n) {
    return {random_matrix(rng, n, n, 9),      random_wide_matrix(rng, n, n, 50), random_wide_matrix(rng, n, n, 60),
            random_wide_matrix(rng, n, n, 130), random_matrix(rng, n, n, 30, 3),  low_rank(rng, n, n - 2, 5),
            Matrix(n, n, Rational())};
}

TEST(Multimodular, AgreesWithFractionFreeMethods) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::cout << "seed " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < test::iterations(); ++it) {
        for (std::uint64_t n : {8, 9, 13}) {
            for (const Matrix& a : samples(rng, n)) {
                SCOPED_TRACE(text_of(a));
                const Rational det = detail::determinant_bareiss(a);
                EXPECT_EQ(determinant_multimodular(a), det);
                EXPECT_EQ(a.determinant(), det);
                EXPECT_EQ(a.rank(), detail::rank_fraction_free(a));
                std::vector<Rational> b(n);
                for (auto& x : b) x = Rational(mpz_class(static_cast<long>(rng() % 2001) - 1000), mpz_class(1 + rng() % 5));
                const LinearSolveResult fast = a.solve(b), exact = detail::solve_fraction_free(a, b);
                EXPECT_EQ(fast.status, exact.status);
                EXPECT_EQ(fast.rank, exact.rank);
                EXPECT_EQ(fast.pivot_columns, exact.pivot_columns);
                EXPECT_EQ(fast.particular, exact.particular);
                EXPECT_EQ(fast.null_space, exact.null_space);
                if (det.is_zero()) {
                    EXPECT_THROW(a.inverse(), Error);
                    EXPECT_FALSE(solve_unique_multimodular(a, b).has_value());
                } else {
                    EXPECT_EQ(text_of(a.inverse()), text_of(detail::inverse_gauss_jordan(a)));
                }
            }
        }
    }
}

// L S U with unit triangular L, U of small entries and S diagonal: det = prod S,
// with invariant factors chosen by S (a divisor short of det when several
// entries of S exceed 1).
Matrix smith_product(std::mt19937_64& rng, std::uint64_t n, const std::vector<int>& s) {
    Matrix l = Matrix::identity(n), u = Matrix::identity(n), d = Matrix::identity(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (i < s.size()) d.at(i, i) = Rational(s[i]);
        for (std::uint64_t j = 0; j < i; ++j) {
            l.at(i, j) = Rational(static_cast<int>(rng() % 5) - 2);
            u.at(j, i) = Rational(static_cast<int>(rng() % 5) - 2);
        }
    }
    return l * d * u;
}

// From the order where a divisor of det is sought first: against Bareiss for
// entries on and off the lifting's word path, singular matrices, invariant
// factors that leave a cofactor to remainder, det divisible by the lifting's
// first prime, and det = +-1. Every divisor found divides det.
TEST(Multimodular, DeterminantWithDivisorAgreesWithFractionFree) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::cout << "seed " << seed << "\n";
    std::mt19937_64 rng(seed);
    const std::uint64_t n = detail::kDeterminantDivisorMinDimension;
    const int p0 = static_cast<int>(detail::small_prime(0));
    for (int it = 0; it < test::iterations(); ++it) {
        std::vector<Matrix> cases = {random_matrix(rng, n, n, 99), random_wide_matrix(rng, n, n, 30),
                                     random_wide_matrix(rng, n, n, 45), random_matrix(rng, n, n, 20, 7),
                                     low_rank(rng, n, n - 1, 5), smith_product(rng, n, {6, 10, 45, 1 << 12}),
                                     smith_product(rng, n, {p0, 3}), smith_product(rng, n + 3, {-1})};
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Matrix& a = cases[k];
            SCOPED_TRACE(text_of(a));
            const Rational det = detail::determinant_bareiss(a);
            EXPECT_EQ(determinant_multimodular(a), det);
            detail::IntMatrix b(a.rows, a.cols);
            bool integer = true;
            for (std::uint64_t e = 0; e < a.entries.size(); ++e) {
                integer = integer && a.entries[e].is_integer();
                mpz_set(b.at(e / a.cols, e % a.cols), a.entries[e].num().get_mpz_t());
            }
            if (!integer) continue;
            const auto d = detail::determinant_divisor(b, rng());
            // Word-sized and invertible modulo one of the first primes: found.
            const bool expected = k == 0 || k == 1 || k >= 5;
            EXPECT_EQ(d.has_value(), expected);
            if (d) {
                EXPECT_GT(*d, 0);
                EXPECT_TRUE(mpz_divisible_p(det.num().get_mpz_t(), d->get_mpz_t()));
            }
        }
    }
}

// det is the product of the first primes the method tries: every one of them
// divides it, so the inverse must pass over all of them.
TEST(Multimodular, DeterminantDivisibleByTheModuli) {
    const std::uint64_t n = 9;
    Matrix a = Matrix::identity(n);
    mpz_class product = 1;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t p = detail::small_prime(i);
        a.at(i, i) = Rational(mpz_class(static_cast<unsigned long>(p)), mpz_class(1));
        product *= p;
    }
    a.at(0, n - 1) = Rational(5);  // not diagonal
    EXPECT_EQ(a.determinant(), Rational(product, mpz_class(1)));
    const Matrix inv = a.inverse();
    EXPECT_EQ(text_of(a * inv), text_of(Matrix::identity(n)));
    EXPECT_EQ(a.rank(), n);
}

// The Hadamard bound is reached by a Hadamard matrix: |det| = n^(n/2) exactly.
TEST(Multimodular, HadamardMatrixMeetsItsBound) {
    Matrix h(16, 16, Rational());
    for (std::uint64_t i = 0; i < 16; ++i)
        for (std::uint64_t j = 0; j < 16; ++j) h.at(i, j) = Rational(__builtin_popcountll(i & j) % 2 ? -1 : 1);
    mpz_class want;
    mpz_ui_pow_ui(want.get_mpz_t(), 16, 8);
    EXPECT_EQ(abs(h.determinant().num()), want);
    const Rational scale(mpz_class(1) << 62, mpz_class(1));  // entries 2^62: the GMP residue path
    EXPECT_EQ(abs((h * scale).determinant().num()), want << (62 * 16));
}

}  // namespace
}  // namespace orvanel
