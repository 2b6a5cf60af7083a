/*
 * Checks polynomial arithmetic modulo p and the factorization built on it, through both the PolyQ
 * functions and the word-sized nmod ones. It goes from reduction, gcd and inverses to the
 * Berlekamp matrix and its null space, then to whole factorizations. Fixed cases pin exact output,
 * including factor order where that is deterministic. The last test instead compares several
 * algorithms on random square-free input, so an error in one shows up as a disagreement.
 */
#include "test_seed.h"
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "factor/factor_mod_p.h"
#include "factor/mod_p.h"
#include "poly/nmod_poly.h"
#include "kernel/error.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;
using factor_test::S;

// Results use symmetric residues: modulo 5, 3x + 4 prints as -2x - 1, while modulo 2 the odd
// residue stays 1.
TEST(ModP, ReductionMonicRemGcd) {
    EXPECT_EQ(S(reduce_mod_p(P("3x^3 + 2x^2 + 5x + 4"), 2)), "x^3 + x");
    EXPECT_EQ(S(reduce_mod_p(P("3x + 4"), 5)), "-2x - 1");
    // The inverse of 2 modulo 5 is 3, so 2x + 6 becomes x + 18, which is x - 2.
    EXPECT_EQ(S(monic_mod_p(P("2x + 6"), 5)), "x - 2");
    EXPECT_EQ(S(monic_mod_p(P("x + 7"), 5)), "x + 7");  // already monic: unchanged
    // The leading coefficient vanishes modulo 5, and the expected result is 0, not the remaining
    // constant 1.
    EXPECT_EQ(S(monic_mod_p(P("5x + 1"), 5)), "0");
    // A zero divisor hands the dividend back without reducing it: 9 stays 9 instead of becoming
    // -1.
    EXPECT_EQ(S(rem_mod_p(P("x^2 + 9"), P("0"), 5)), "x^2 + 9");
    EXPECT_EQ(S(rem_mod_p(P("x^3 + 2x + 1"), P("x^2 + 1"), 7)), "x + 1");
    EXPECT_EQ(S(gcd_mod_p(P("x^2 - 1"), P("x - 1"), 3)), "x - 1");
    EXPECT_EQ(S(gcd_mod_p(P("0"), P("0"), 7)), "0");
    EXPECT_EQ(S(x_pow_mod_p(0, P("3"), 7)), "1");
    EXPECT_EQ(S(x_pow_mod_p(7, P("x^2 + 1"), 7)), "-x");
    EXPECT_EQ(S(poly_from_coefficients({3, 0, -1}, {"x"}, 0, 2)), "-x^2 + 3");
    EXPECT_THROW(reduce_mod_p(P("x"), 1), Error);
    EXPECT_THROW(gcd_mod_p(P("x"), P("x"), int64_t(1) << 31), Error);
}

// Inverses modulo word primes, against Fermat's a^(p-2) computed here by repeated squaring.
TEST(ModP, WordInverseMatchesFermat) {
    const auto fermat = [](const nmod::Field& F, std::uint64_t a) {
        std::uint64_t r = 1, b = a % F.p;
        // The squaring sits in the loop's step, so b is used for the current bit before it is
        // squared. For p = 5 the exponent is 3 and r goes 1, a, a^3.
        for (std::uint64_t e = F.p - 2; e > 0; e >>= 1, b = F.mul(b, b))
            if (e & 1) r = F.mul(r, b);
        return r;
    };
    std::mt19937_64 rng(7);
    for (std::uint64_t p : {3ULL, 5ULL, 7ULL, 65537ULL, 1000003ULL, 2147483629ULL, 2147483647ULL}) {
        SCOPED_TRACE(p);
        const nmod::Field F(p);
        // p + 2 is deliberately outside the field's range: inv must accept unreduced arguments,
        // which is why the product check below reduces a first.
        std::vector<std::uint64_t> as{1, 2, p - 1, p - 2, p + 2};
        for (int i = 0; i < 50; ++i) as.push_back(1 + rng() % (p - 1));
        for (std::uint64_t a : as) {
            const std::uint64_t x = F.inv(a);
            EXPECT_EQ(x, fermat(F, a)) << a;
            EXPECT_EQ(F.mul(a % p, x), 1u) << a;
        }
        // Zero has no inverse; both 0 and its unreduced form p must give 0.
        EXPECT_EQ(F.inv(0), 0u);
        EXPECT_EQ(F.inv(p), 0u);
    }
    EXPECT_EQ(nmod::Field(2).inv(1), 1u);
    // 4 has no inverse modulo 6: the value stays 4^(6-2) mod 6.
    EXPECT_EQ(nmod::Field(6).inv(4), 4u);
}

TEST(ModP, BerlekampMatrixAndNullSpace) {
    const auto Q = berlekamp_matrix(P("x^3 + 2x + 1"), 5);
    ASSERT_EQ(Q.size(), 9u);
    // The matrix is stored row by row, and row 0 stands for x^0 = 1, hence 1, 0, 0.
    EXPECT_EQ((std::vector<int64_t>(Q.begin(), Q.begin() + 3)), (std::vector<int64_t>{1, 0, 0}));
    // A repeated row: one null vector, in the word-sized and the wide branch.
    for (int64_t p : {7, 65537}) {
        const std::vector<int64_t> R{1, 2, 3, 4, 5, -6, 1, 2, 3};
        const auto N = null_space_mod_p(R, 3, p);
        ASSERT_EQ(N.size(), 1u);
        for (int j = 0; j < 3; ++j) {
            int64_t s = 0;
            // The vector multiplies from the left, so the sum runs over rows i for a fixed column
            // j. Rows 0 and 2 are equal, which makes N[0] a multiple of (1, 0, -1).
            for (int i = 0; i < 3; ++i) s += N[0][i] * R[i * 3 + j];
            EXPECT_EQ(((s % p) + p) % p, 0) << p;
        }
    }
    // The zero matrix puts no condition on a vector, so the basis must be the unit vectors, in
    // this order.
    const auto basis = null_space_mod_p(std::vector<int64_t>(9, 0), 3, 7);
    EXPECT_EQ(basis, (std::vector<std::vector<int64_t>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    // Each basis vector v of Q - I satisfies v (Q - I) = 0, for a split polynomial.
    const PolyQ f = P("x^4 + 4");
    auto A = berlekamp_matrix(f, 5);
    for (int i = 0; i < 4; ++i) A[i * 4 + i] -= 1;
    const auto B = null_space_mod_p(A, 4, 5);
    EXPECT_EQ(B.size(), 4u);  // four linear factors modulo 5
    for (const auto& v : B)
        for (int j = 0; j < 4; ++j) {
            int64_t s = 0;
            for (int i = 0; i < 4; ++i) s += v[i] * A[i * 4 + j];
            EXPECT_EQ(((s % 5) + 5) % 5, 0);
        }
}

TEST(FactorModP, KnownFactorizations) {
    struct Case {
        const char* f;
        int64_t p;
        const char* out;
    };
    // Constant factors are dropped, so 3x + 1 becomes x + 34 modulo 101, since 3 * 34 = 102.
    // Constant inputs depend on the prime: 4 gives [1] modulo 7 but an empty list modulo 101.
    const Case cases[] = {
        {"x^2 + 1", 3, "[x^2 + 1]"},
        {"x^2 + 1", 5, "[x - 2, x + 2]"},
        {"x^3 - 1", 7, "[x - 1, x - 2, x + 3]"},
        {"4", 7, "[1]"},
        {"14", 7, "[0]"},
        {"4", 101, "[]"},
        {"3x + 1", 7, "[x - 2]"},
        {"3x + 1", 101, "[x + 34]"},
        {"x^2 + 1", 1, "[x^2 + 1]"},
        {"x^4 + 1", 3, "[x^2 - x - 1, x^2 + x - 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " mod " + std::to_string(c.p));
        EXPECT_EQ(S(factor_mod_p(P(c.f), c.p)), c.out);
    }
    // Cantor-Zassenhaus: the set is fixed, the order follows the draws.
    auto L = factor_mod_p(P("x^2 + 1"), 101);
    std::vector<std::string> got{S(L[0]), S(L[1])};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"x + 10", "x - 10"}));
    // Repeated factors are removed first in that branch.
    EXPECT_EQ(factor_mod_p(P("x^3 - x^2"), 103).size(), 2u);
}

/// Berlekamp and Cantor-Zassenhaus on the same random square-free
/// polynomials agree on the factor set; the factors multiply back.
// Berlekamp, Cantor-Zassenhaus by powering and by the Frobenius matrix agree.
TEST(FactorModP, BerlekampAgreesWithCantorZassenhaus) {
    const uint32_t seed = ::orvanel::test::fixed_seed();
    std::cout << "BerlekampAgreesWithCantorZassenhaus seed " << seed << "\n";
    std::mt19937 rng(seed);
    const int rounds = 40 * factor_test::iterations();
    for (int round = 0; round < rounds; ++round) {
        const uint64_t p = std::array<uint64_t, 5>{3, 5, 13, 97, 101}[round % 5];
        const nmod::Field F{p};
        const int n = std::uniform_int_distribution<int>(2, 24)(rng);
        nmod::Coeffs f(n + 1);
        for (auto& c : f) c = std::uniform_int_distribution<uint64_t>(0, p - 1)(rng);
        // A leading 1 fixes the degree at n and lets the monic factors multiply back to f with no
        // constant left over.
        f[n] = 1;
        nmod::trim(f);
        // The algorithms compared need square-free input. A zero derivative, as for x^3 + 1 modulo
        // 3, makes the gcd f itself and is skipped too.
        if (nmod::degree(nmod::gcd(F, f, nmod::derivative(F, f))) > 0) continue;
        SCOPED_TRACE("p = " + std::to_string(p) + ", round " + std::to_string(round));
        auto a = nmod::berlekamp_split(F, f);
        auto b = nmod::cantor_zassenhaus(F, f);
        auto c = nmod::factor_squarefree_frobenius(F, f);
        // The algorithms may find the factors in different orders, so the lists are sorted before
        // comparison.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::sort(c.begin(), c.end());
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, c);
        EXPECT_EQ(nmod::count_factors(nmod::distinct_degree_frobenius(F, f)), a.size());
        nmod::Coeffs prod{1};
        for (const auto& q : a) prod = nmod::mul(F, prod, q);
        EXPECT_EQ(prod, f);
        // Every factor is irreducible: its distinct-degree split is itself.
        for (const auto& q : a) {
            const auto dd = nmod::distinct_degree(F, q);
            ASSERT_EQ(dd.size(), 1u);
            // One group alone proves little: a product of two linear factors also gives a single
            // group, but of degree 1 while q has degree 2.
            EXPECT_EQ(dd[0].degree, nmod::degree(q));
        }
    }
}

}  // namespace
}  // namespace orvanel
