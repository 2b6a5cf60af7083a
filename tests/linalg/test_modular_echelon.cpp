// The rank and the fraction-free echelon form from images modulo primes:
// against the fraction-free elimination over the polynomials with constant
// entries and the fraction-free rank (small random matrices of every shape),
// and at order 300 against PARI/GP's values stored as data (matdet, matrank,
// the pivot columns from matrank of leading column blocks, 1/A).
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

#include "linalg/matrix_solve.h"
#include "linalg/modular_echelon.h"
#include "linalg/poly_matrix.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::random_matrix;
using test::text_of;

// rows x cols entries in [-9, 9] from a 64-bit linear congruential sequence,
// written out the same way for the peer: x = 6364136223846793005 x +
// 1442695040888963407 mod 2^64, entry (x >> 33) mod 19 - 9, row by row.
Matrix congruential_matrix(std::uint64_t rows, std::uint64_t cols, std::uint64_t seed) {
    Matrix m(rows, cols, Rational());
    std::uint64_t x = seed;
    for (Rational& e : m.entries) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        e = Rational::from_int64(static_cast<std::int64_t>((x >> 33) % 19) - 9);
    }
    return m;
}

// The fraction-free echelon form as the polynomial elimination makes it.
Matrix echelon_by_polynomials(const Matrix& a) {
    PolyMatrix p(a.rows, a.cols, {"x"});
    for (std::uint64_t i = 0; i < a.rows; ++i)
        for (std::uint64_t j = 0; j < a.cols; ++j) p.at(i, j) = PolyQ({"x"}, a.at(i, j));
    const PolyMatrix r = poly_rref(p);
    Matrix out(a.rows, a.cols, Rational());
    for (std::uint64_t i = 0; i < a.rows; ++i)
        for (std::uint64_t j = 0; j < a.cols; ++j) out.at(i, j) = r.at(i, j).constant_term();
    return out;
}

// Rank r: r random rows, the others integer combinations of them; some columns
// zero or repeated, so that pivots skip columns and rows are exchanged.
Matrix shaped(std::mt19937_64& rng, std::uint64_t m, std::uint64_t n, std::uint64_t r, int den_every) {
    const Matrix basis = random_matrix(rng, r, n, 9, den_every);
    Matrix a(m, n, Rational());
    for (std::uint64_t i = 0; i < m; ++i)
        for (std::uint64_t k = 0; k < r; ++k) {
            const Rational c(static_cast<std::int32_t>(rng() % 5) - 2);
            for (std::uint64_t j = 0; j < n; ++j) a.at(i, j) = a.at(i, j) + c * basis.at(k, j);
        }
    if (n > 2) {
        for (std::uint64_t i = 0; i < m; ++i) {
            a.at(i, rng() % n) = Rational();
            a.at(i, 1) = a.at(i, 0);
        }
    }
    return a;
}

TEST(ModularEchelon, AgreesWithFractionFreeElimination) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::cout << "seed " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < test::iterations(); ++it) {
        for (const auto& [m, n] : {std::pair<std::uint64_t, std::uint64_t>{1, 1}, {3, 5}, {5, 3}, {9, 9}, {12, 7}, {7, 14}}) {
            for (std::uint64_t r = 0; r <= std::min(m, n); r += 1 + std::min(m, n) / 3) {
                for (int den_every : {0, 3}) {
                    const Matrix a = shaped(rng, m, n, r, den_every);
                    SCOPED_TRACE(text_of(a));
                    EXPECT_EQ(text_of(fraction_free_echelon(a)), text_of(echelon_by_polynomials(a)));
                    EXPECT_EQ(rank_multimodular(a), detail::rank_fraction_free(a));
                }
            }
        }
    }
    // Entries past the word-size residue paths, and the empty shapes.
    const Matrix wide = test::random_wide_matrix(rng, 6, 6, 130);
    EXPECT_EQ(text_of(fraction_free_echelon(wide)), text_of(echelon_by_polynomials(wide)));
    EXPECT_EQ(fraction_free_echelon(Matrix(0, 3, Rational())).rows, 0u);
    EXPECT_EQ(rank_multimodular(Matrix(3, 0, Rational())), 0u);
    EXPECT_EQ(rank_multimodular(Matrix(9, 9, Rational())), 0u);
}

// A 300 x 300 matrix, and the rank-200 one made from it: column 0 zero, column
// 5 a copy of column 3, rows 200.. differences of consecutive earlier rows.
constexpr const char* kDeterminant300 =
    "55014669575383091396317955004617570616877872123195878233242502381773734349257558309107634959107380087621710376676032172289609391568075919268967639198669702383641047589730629402350971967651515718181067355695133117362235253394155263482338872397815954921188204435814900040312120229009459150880625652669048278488324096537055529544673020907861416650238126434031107785702842023691035034952358057190609467014094827224728986150415406675073770583540492864978450107956068709194253464398464719375911982027816820580870302940338791117434260";

TEST(ModularEchelon, OrderThreeHundredAgreesWithThePeer) {
    const std::uint64_t n = 300;
    const Matrix a = congruential_matrix(n, n, 1);
    EXPECT_EQ(a.determinant().to_string(), kDeterminant300);
    EXPECT_EQ(a.rank(), n);
    const Matrix e = fraction_free_echelon(a);
    // Upper triangular, the last pivot the determinant up to the exchanges' sign.
    for (std::uint64_t i = 1; i < n; ++i) EXPECT_TRUE(e.at(i, i - 1).is_zero());
    std::string last = e.at(n - 1, n - 1).to_string();
    if (last[0] == '-') last.erase(0, 1);
    EXPECT_EQ(last, kDeterminant300);

    // The last row the sum of the first two, the last column a copy of the
    // first (rank 299 both, from the first image with the column certificate).
    Matrix c = a;
    for (std::uint64_t j = 0; j < n; ++j) c.at(n - 1, j) = a.at(0, j) + a.at(1, j);
    EXPECT_EQ(c.rank(), n - 1);
    EXPECT_EQ(c.determinant().to_string(), "0");
    c = a;
    for (std::uint64_t i = 0; i < n; ++i) c.at(i, n - 1) = c.at(i, 0);
    EXPECT_EQ(c.rank(), n - 1);

    Matrix b = a;
    for (std::uint64_t i = 200; i < n; ++i)
        for (std::uint64_t j = 0; j < n; ++j) b.at(i, j) = b.at(i - 200, j) - b.at(i - 199, j);
    for (std::uint64_t i = 0; i < n; ++i) {
        b.at(i, 0) = Rational();
        b.at(i, 5) = b.at(i, 3);
    }
    EXPECT_EQ(b.rank(), 200u);
    const Matrix eb = fraction_free_echelon(b);
    // The peer's pivot columns: every column but 0 and 5, the first 200 of them.
    std::vector<std::uint64_t> pivots, want;
    for (std::uint64_t c = 1; want.size() < 200; ++c)
        if (c != 5) want.push_back(c);
    for (std::uint64_t i = 0; i < n; ++i) {
        std::uint64_t c = 0;
        while (c < n && eb.at(i, c).is_zero()) ++c;
        if (i >= 200) {
            EXPECT_EQ(c, n) << "row " << i;
            continue;
        }
        pivots.push_back(c);
    }
    EXPECT_EQ(pivots, want);
}

// sum of the entries of A^-1 modulo 1e9+7 (each p/q as p q^-1).
std::uint64_t entry_sum_mod(const Matrix& m) {
    const mpz_class p(1000000007);
    mpz_class s = 0, inv;
    for (const Rational& x : m.entries) {
        mpz_invert(inv.get_mpz_t(), x.den().get_mpz_t(), p.get_mpz_t());
        s += x.num() * inv;
    }
    s %= p;
    if (s < 0) s += p;
    return s.get_ui();
}

TEST(ModularEchelon, InversesAgreeWithThePeer) {
    // 60 x 60 rationals: entry (i, j) of the congruential matrix over 1 + (i + j) mod 4.
    Matrix r = congruential_matrix(60, 60, 7);
    for (std::uint64_t i = 0; i < 60; ++i)
        for (std::uint64_t j = 0; j < 60; ++j) r.at(i, j) = r.at(i, j) / Rational::from_int64(1 + static_cast<std::int64_t>((i + j) % 4));
    EXPECT_EQ(r.determinant().to_string(),
              "92132960304317240033439094692871077011155699916513152977933235319006726077527018334282801989456357701600486684632940968767519323827/1358688135444800959437989819540424878258563941944125720363008");
    EXPECT_EQ(r.rank(), 60u);
    const Matrix ri = r.inverse();
    EXPECT_EQ(entry_sum_mod(ri), 299511229u);
    EXPECT_EQ(r * ri, Matrix::identity(60));
#if !defined(__SANITIZE_ADDRESS__)
    // 300 x 300: a few seconds of prime images at -O2.
    EXPECT_EQ(entry_sum_mod(congruential_matrix(300, 300, 1).inverse()), 471137593u);
#endif
}

}  // namespace
}  // namespace orvanel
