// Hermite and Smith forms, the linear algebra modulo a prime, and the
// word-size routes checked against the GMP ones they stand in for.
#include <gtest/gtest.h>

#include <random>

#include "kernel/int_util.h"
#include "numtheory/small_elements.h"
#include "numtheory/zmatrix.h"

namespace orvanel {
namespace {

nt::ZMat M(std::initializer_list<std::initializer_list<long>> rows) {
    nt::ZMat m;
    for (const auto& r : rows) {
        nt::ZVec v;
        for (long x : r) v.emplace_back(x);
        m.push_back(std::move(v));
    }
    return m;
}

TEST(SmithForm, InvariantFactors) {
    struct Case {
        nt::ZMat m;
        std::vector<long> expected;  // 0 marks a free factor Z
    };
    const std::vector<Case> cases = {
        {M({{-4}}), {4}},
        {M({{2, 0}, {0, 3}}), {6}},
        {M({{2, 4}, {6, 8}}), {2, 4}},
        {M({{0, 5}}), {5, 0}},
        {M({{1, 1, 2}}), {0, 0}},  // Z^3 / (1, 1, 2) is free of rank 2
        {M({{0, 0}, {0, 0}}), {0, 0}},
        {M({{6, 4, 2}, {-2, 8, 12}, {10, 0, 4}}), {2, 2, 136}},  // PARI: matsnf
        {{}, {}},
    };
    for (const auto& c : cases) {
        const nt::ZVec got = nt::smith_invariants(c.m);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.expected[i]);
    }
}

TEST(HermiteForm, CanonicalBasisAndModularAgreement) {
    // Generators (2, 5) and (0, 3), or (2, -1) and (0, 3): the same lattice.
    const nt::ZMat a = nt::hermite_rows(M({{2, 5}, {0, 3}}), 2);
    const nt::ZMat b = nt::hermite_rows(M({{2, -1}, {0, 3}}), 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, M({{2, 2}, {0, 3}}));
    EXPECT_TRUE(nt::hermite_rows(M({{1, 2, 3}, {2, 4, 6}}), 3).empty());  // rank 2
    // Reduced modulo a multiple of the determinant, the form is the same.
    const nt::ZMat g = M({{12, 7, -5}, {3, 30, 9}, {-4, 2, 18}, {6, 6, 6}});
    const nt::ZMat plain = nt::hermite_rows(g, 3);
    mpz_class det = 1;
    for (std::size_t k = 0; k < 3; ++k) det *= plain[k][k];
    EXPECT_EQ(nt::hermite_rows(g, 3, det * 5), plain);
    EXPECT_EQ(nt::determinant_bareiss(M({{12, 7, -5}, {3, 30, 9}, {-4, 2, 18}})), 5004);
}

TEST(ModularAlgebra, KernelsAndSpans) {
    const nt::PrimeField F{5};
    const nt::FpMat ker = nt::left_kernel_mod(F, {{1, 2}, {2, 4}}, 2);
    ASSERT_EQ(ker.size(), 1u);
    EXPECT_EQ((ker[0][0] * 1 + ker[0][1] * 2) % 5, 0u);
    EXPECT_TRUE(nt::left_kernel_mod(F, {{1, 0}, {0, 1}}, 2).empty());
    nt::FpVec coords;
    EXPECT_TRUE(nt::solve_in_span_mod(F, {{1, 2, 0}, {0, 1, 1}}, {2, 0, 1}, coords));
    EXPECT_EQ(coords, (nt::FpVec{2, 1}));
    EXPECT_FALSE(nt::solve_in_span_mod(F, {{1, 2, 0}}, {0, 0, 1}, coords));
    EXPECT_EQ(nt::rank_mod(F, {{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}, 3), 2u);
}

TEST(WordRoutes, DeterminantInWordsAgreesWithBareiss) {
    // Random matrices of sizes 1 to 4 with entries up to the size's bound;
    // an entry at the bound, or a size of 5, is refused (GMP then decides).
    std::mt19937_64 rng(41);
    const int bits[5] = {0, 100, 62, 41, 30};
    for (std::size_t n = 1; n <= 4; ++n)
        for (int trial = 0; trial < 300; ++trial) {
            const int b = std::min(62, bits[n]) - int(rng() % 20);
            std::vector<__int128> words(n * n);
            nt::ZMat m(n, nt::ZVec(n));
            for (std::size_t k = 0; k < n * n; ++k) {
                int64_t v = int64_t(rng() >> (64 - b));
                if (rng() % 2) v = -v;
                if (trial % 7 == 0 && k % 3 == 1) v = 0;
                words[k] = v;
                m[k / n][k % n] = mpz_from_int64(v);
            }
            unsigned __int128 got = 0;
            ASSERT_TRUE(nt::abs_determinant_words(words, n, got)) << n;
            EXPECT_EQ(nt::from_u128(got), abs(nt::determinant_bareiss(m))) << "size " << n << " trial " << trial;
        }
    unsigned __int128 out = 0;
    std::vector<__int128> at_bound{__int128(1) << 41, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_FALSE(nt::abs_determinant_words(at_bound, 3, out));
    EXPECT_FALSE(nt::abs_determinant_words(std::vector<__int128>(25, 1), 5, out));
    // Round trips through words, and the refusal past 2^40.
    std::vector<int64_t> w;
    EXPECT_TRUE(nt::to_words({mpz_class(-5), mpz_from_int64((int64_t(1) << 40) - 1)}, w));
    EXPECT_EQ(w, (std::vector<int64_t>{-5, (int64_t(1) << 40) - 1}));
    EXPECT_FALSE(nt::to_words({mpz_from_int64(int64_t(1) << 40)}, w));
    EXPECT_EQ(nt::from_u128(~(unsigned __int128)0), (mpz_class(1) << 128) - 1);
}

TEST(WordRoutes, LatticeReductionWithWordRowsTakesTheStepsOfTheGmpOne) {
    // Random bases in dimensions 2 to 6, the integer rows starting from the
    // identity or from a skewed unimodular matrix: both carriers of the rows
    // end with the same rows and the same reduced vectors. Rows that would
    // pass 2^52 make the word route refuse.
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> real(-50.0, 50.0);
    for (std::size_t m = 2; m <= 6; ++m)
        for (int trial = 0; trial < 100; ++trial) {
            std::vector<std::vector<long double>> b(m, std::vector<long double>(m));
            for (auto& row : b)
                for (auto& x : row) x = real(rng);
            std::vector<std::vector<int64_t>> words(m, std::vector<int64_t>(m, 0));
            for (std::size_t i = 0; i < m; ++i) {
                words[i][i] = 1;
                if (trial % 2 && i + 1 < m) {
                    // Row i + 1 added k times to row i, in the rows and the basis alike.
                    const int64_t k = int64_t(rng() % 1000);
                    for (std::size_t j = 0; j < m; ++j) {
                        words[i][j] += k * words[i + 1][j];
                        b[i][j] += (long double)k * b[i + 1][j];
                    }
                }
            }
            nt::ZMat gmp(m, nt::ZVec(m));
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < m; ++j) gmp[i][j] = mpz_from_int64(words[i][j]);
            auto b2 = b;
            const bool ok_words = nt::float_lll(b, words);
            const bool ok_gmp = nt::float_lll(b2, gmp);
            ASSERT_EQ(ok_words, ok_gmp) << m << " " << trial;
            if (!ok_gmp) continue;
            EXPECT_EQ(b, b2) << m << " " << trial;
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < m; ++j) EXPECT_EQ(mpz_from_int64(words[i][j]), gmp[i][j]) << m << " " << trial;
        }
    // A multiplier of 2^45 on a row of size 2^10: GMP carries it, words refuse.
    std::vector<std::vector<long double>> b{{1, 0}, {std::ldexp(1.0L, 45) + 0.25L, 1}}, b2 = b;
    std::vector<std::vector<int64_t>> words{{1024, 0}, {0, 1}};
    nt::ZMat gmp{{1024, 0}, {0, 1}};
    EXPECT_FALSE(nt::float_lll(b, words));
    ASSERT_TRUE(nt::float_lll(b2, gmp));
    EXPECT_EQ(gmp[1][0], -(mpz_class(1) << 55));
}

}  // namespace
}  // namespace orvanel
