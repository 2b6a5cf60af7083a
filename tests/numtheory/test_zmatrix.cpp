// Hermite and Smith forms and the linear algebra modulo a prime.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvanel
