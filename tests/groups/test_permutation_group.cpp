/*
 * Checks permutation groups given by generators, and the stabilizer chains behind their orders and
 * membership tests. Small groups are compared by printed elements, orbits and orbit lengths;
 * larger ones by exact GMP orders known from theory. The chain is used both directly, through
 * schreier_sims and sift, and through the group's own methods.
 */
#include <gtest/gtest.h>

#include "groups/permutation_group.h"
#include "groups/stabilizer_chain.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

std::vector<std::string> texts(const std::vector<Permutation>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.to_string());
    return out;
}

int error_code_of(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

TEST(PermutationGroup, StandardGeneratorsAndElementOrder) {
    // The order of the list is checked as well as its content. Position 0 must hold the identity,
    // which the automorphism tests also count on.
    EXPECT_EQ(texts(symmetric(3).elements()),
              (std::vector<std::string>{"()", "(0 1)", "(0 1 2)", "(0 2)", "(1 2)", "(0 2 1)"}));
    EXPECT_EQ(texts(alternating(4).generators()), (std::vector<std::string>{"(0 1 2)", "(0 1)(2 3)"}));
    EXPECT_EQ(texts(cyclic(5, 3).generators()), (std::vector<std::string>{"(0 1 2)"}));
    EXPECT_EQ(texts(dihedral(4).generators()), (std::vector<std::string>{"(0 1 2 3)", "(1 3)"}));
    // The reflection sends i to -i modulo n: for n = 5 it swaps 1 with 4 and 2 with 3, while for n
    // = 4 it swaps only 1 with 3.
    EXPECT_EQ(texts(dihedral(5).generators()), (std::vector<std::string>{"(0 1 2 3 4)", "(1 4)(2 3)"}));
    for (std::uint64_t n : {0, 1}) {
        const auto g = symmetric(n);
        EXPECT_EQ(g.degree(), n);
        EXPECT_EQ(texts(g.elements()), (std::vector<std::string>{"()"}));
    }
    EXPECT_EQ(texts(PermutationGroup(3, {}).elements()), (std::vector<std::string>{"()"}));
}

TEST(PermutationGroup, ConstructionErrors) {
    // The first argument is the degree and the second the cycle length, so this asks for a cycle
    // of 5 points among 3.
    EXPECT_EQ(error_code_of([] { cyclic(3, 5); }), 100);
    EXPECT_EQ(error_code_of([] { dihedral(2); }), 100);
    EXPECT_EQ(error_code_of([] {
                  PermutationGroup(3, {Permutation::identity(3), Permutation::identity(4)});
              }),
              102);
    // Degrees past the limit are refused before anything is allocated.
    EXPECT_EQ(error_code_of([] { symmetric(UINT64_MAX); }), 300);
    EXPECT_EQ(error_code_of([] { alternating(1u << 20); }), 300);
    EXPECT_EQ(error_code_of([] { dihedral(UINT64_MAX); }), 300);
}

TEST(PermutationGroup, OrbitsTransitivityAndAbelian) {
    const auto trivial3 = trivial_group(3);
    EXPECT_EQ(trivial3.orbits(), (std::vector<std::vector<std::uint64_t>>{{0}, {1}, {2}}));
    EXPECT_FALSE(trivial3.is_transitive());
    EXPECT_TRUE(trivial_group(1).is_transitive());
    // Transitive means exactly one orbit here: on no points there is none, on one point there is
    // one.
    EXPECT_FALSE(trivial_group(0).is_transitive());
    EXPECT_EQ(cyclic(5, 3).orbits(), (std::vector<std::vector<std::uint64_t>>{{0, 1, 2}, {3}, {4}}));
    EXPECT_TRUE(cyclic(5, 5).is_abelian());
    EXPECT_FALSE(symmetric(3).is_abelian());
    EXPECT_TRUE(PermutationGroup(4, {Permutation::transposition(4, 0, 1), Permutation::transposition(4, 2, 3)})
                    .is_abelian());
}

TEST(PermutationGroup, OrbitTransversalMapsEachPointToTheStart) {
    const auto g = dihedral(7);
    const auto ot = orbit_transversal(7, g.generators(), 2);
    ASSERT_EQ(ot.orbit.size(), 7u);
    EXPECT_EQ(ot.orbit[0], 2u);
    // Each transversal element carries its orbit point back to the start, not the start to the
    // point; swapping the direction would break this check. position is the inverse of orbit, from
    // a point to its index.
    for (std::size_t k = 0; k < ot.orbit.size(); ++k) {
        EXPECT_EQ(ot.transversal[k].image(ot.orbit[k]), 2u);
        EXPECT_EQ(ot.position[ot.orbit[k]], static_cast<std::int64_t>(k));
        EXPECT_TRUE(g.contains(ot.transversal[k]));
    }
}

TEST(StabilizerChain, OrdersAndBases) {
    struct Case {
        PermutationGroup g;
        std::vector<std::size_t> orbit_lengths;
        const char* order;
    };
    // The order is the product of the orbit lengths down the chain, as 5 * 4 * 3 = 60 for A5.
    // Levels with an orbit of one point do not appear, so a trivial group has no levels and the
    // empty product 1.
    const Case cases[] = {
        {symmetric(4), {4, 3, 2}, "24"},
        {alternating(4), {4, 3}, "12"},
        {alternating(5), {5, 4, 3}, "60"},
        {dihedral(5), {5, 2}, "10"},
        {cyclic(6, 6), {6}, "6"},
        {cyclic(5, 3), {3}, "3"},
        {trivial_group(4), {}, "1"},
        {PermutationGroup(4, {}), {}, "1"},
    };
    for (const auto& c : cases) {
        const auto chain = schreier_sims(c.g.degree(), c.g.generators());
        std::vector<std::size_t> lengths;
        for (std::size_t i = 0; i < chain.level_count(); ++i) lengths.push_back(chain.orbit(i).size());
        EXPECT_EQ(lengths, c.orbit_lengths) << c.order;
        EXPECT_EQ(chain.order().get_str(), c.order);
        EXPECT_EQ(c.g.order().get_str(), c.order);
    }
}

TEST(StabilizerChain, LargeOrdersAreExact) {
    mpz_class f;
    // 8! fits a machine word, but 30! is already about 2^108, so the larger cases fail if any step
    // of the product is done in 64 bits.
    for (std::uint64_t n : {8, 30, 60, 100}) {
        mpz_fac_ui(f.get_mpz_t(), n);
        EXPECT_EQ(symmetric(n).order(), f) << n;
        EXPECT_EQ(alternating(n).order(), f / 2) << n;
    }
    EXPECT_EQ(dihedral(1000).order(), 2000);
    EXPECT_EQ(cyclic(1024, 1024).order(), 1024);
    // C2 x C3 x C4 x C5 on disjoint points, and a Mathieu group: M11 on 11 points.
    std::vector<Permutation> gens{Permutation::cycle(14, {0, 1}), Permutation::cycle(14, {2, 3, 4}),
                                  Permutation::cycle(14, {5, 6, 7, 8}), Permutation::cycle(14, {9, 10, 11, 12, 13})};
    EXPECT_EQ(PermutationGroup(14, gens).order(), 120);
    const PermutationGroup m11(11, {Permutation::cycle(11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                                    compose(Permutation::cycle(11, {2, 6, 10, 7}), Permutation::cycle(11, {3, 9, 4, 5}))});
    // M11 is sharply 4-transitive on its 11 points, hence 11 * 10 * 9 * 8 = 7920.
    EXPECT_EQ(m11.order(), 7920);
}

TEST(StabilizerChain, MembershipAndNormality) {
    const PermutationGroup c2(3, {Permutation::transposition(3, 0, 1)});
    EXPECT_FALSE(c2.contains(Permutation::cycle(3, {0, 1, 2})));
    // A permutation of another degree is simply not a member; the answer is false, not an error.
    EXPECT_FALSE(c2.contains(Permutation::transposition(4, 0, 1)));
    EXPECT_TRUE(alternating(3).contains(Permutation::cycle(3, {0, 2, 1})));
    EXPECT_TRUE(alternating(4).is_normal_in(symmetric(4)));
    // Conjugating (0 1) by a 3-cycle gives another transposition, which c2 lacks.
    EXPECT_FALSE(c2.is_normal_in(symmetric(3)));
    EXPECT_FALSE(alternating(4).is_normal_in(symmetric(5)));
    // Residues: a member sifts to the identity, a non-member does not.
    const auto chain = schreier_sims(5, alternating(5).generators());
    EXPECT_TRUE(sift(chain, Permutation::cycle(5, {0, 3, 4})).is_identity());
    // A transposition is odd and A5 holds only even permutations, so some residue must remain.
    EXPECT_FALSE(sift(chain, Permutation::transposition(5, 1, 4)).is_identity());
}

TEST(StabilizerChain, NormalClosures) {
    const auto s3 = symmetric(3);
    // The conjugates of one transposition are all three, and they generate S3. Those of a 3-cycle
    // stay within A3, and those of (0 1)(2 3) in S4 give the Klein four-group of order 4.
    EXPECT_EQ(s3.normal_closure({Permutation::transposition(3, 0, 1)}).order(), 6);
    EXPECT_EQ(s3.normal_closure({Permutation::cycle(3, {0, 1, 2})}).order(), 3);
    EXPECT_EQ(symmetric(4).normal_closure({compose(Permutation::transposition(4, 0, 1),
                                                   Permutation::transposition(4, 2, 3))})
                  .order(),
              4);
    EXPECT_EQ(symmetric(4).normal_closure({}).order(), 1);
    EXPECT_EQ(error_code_of([] { symmetric(4).normal_closure({Permutation::identity(3)}); }), 102);
}

}  // namespace
}  // namespace orvanel
