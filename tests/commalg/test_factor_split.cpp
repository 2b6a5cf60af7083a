// The nilpotency test of the split by factors, against the saturation it
// stands in for, and the bases kept for steps that ask for them again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commalg/factor_split.h"
#include "commalg/ideal.h"
#include "commalg/ideal_ops.h"
#include "commalg/recent_bases.h"
#include "commalg_test_util.h"

namespace orvanel {
namespace {

struct NilpotencyCase {
    const char* gens;
    const char* p;
    bool nilpotent;
};

// The test has a budget of a few milliseconds of processor time: the
// sanitized build, some twenty times slower, may run out of it and show none.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kNilpotencyWithinBudget = false;
#else
constexpr bool kNilpotencyWithinBudget = true;
#endif

// Shown nilpotent exactly when I : p^∞ is the whole ring, for powers up to 64
// (only then, where the budget may run out).
TEST(FactorSplit, NilpotentFactorsAreThoseWithTheWholeRingAsSaturation) {
    const std::vector<std::string> vars{"x", "y", "z"};
    const NilpotencyCase cases[] = {
        {"x^3, y^2", "x + y", true},                        // (x + y)^4 ∈ I
        {"x^3, y^2", "x + 1", false},                       // a unit modulo I
        {"x^2 - 2*x*y + y^2, z^3 - x", "x - y", true},      // a square root of a generator
        {"x*y, y^2", "y", true},                            // embedded (x, y) beside (y)
        {"x*y, y^2", "x", false},                           // a zero divisor, not nilpotent
        {"x^2*y - z, y^3, z^2 - x*y", "z", true},           // z^8 = x*y^3 modulo I
        {"x^2 + y^2 - 1, z^2", "x*z + y*z", true},          // a multiple of the nilpotent z
        {"x^2 + y^2 - 1, z^2", "x + y", false},
        // The prime of the images in a denominator of the basis (x - y/q)
        // and in a coefficient: they cannot decide, the exact test does.
        {"2147483629*x - y, y^2", "x", true},
        {"x^2 - 2147483629*y, y^2, z", "x", true},
    };
    for (const NilpotencyCase& c : cases) {
        SCOPED_TRACE(std::string(c.gens) + " | " + c.p);
        const IdealGenerators I = catest::ideal(c.gens, vars);
        const PolyQ p = catest::poly(c.p, vars);
        if (shown_nilpotent(lex_basis(I, "test"), p)) {
            EXPECT_TRUE(c.nilpotent);
        } else if (kNilpotencyWithinBudget) {
            EXPECT_FALSE(c.nilpotent);
        }
        EXPECT_EQ(has_unit(graded_saturation(I, p)), c.nilpotent);
    }
}

// x^65 needs seven squarings: p is nilpotent, but not shown so.
TEST(FactorSplit, NilpotencyPastTheSquaringsIsNotShown) {
    const std::vector<std::string> vars{"x", "y"};
    const IdealGenerators I = catest::ideal("x^65, y", vars);
    EXPECT_FALSE(shown_nilpotent(lex_basis(I, "test"), catest::poly("x", vars)));
    if (kNilpotencyWithinBudget) {
        EXPECT_TRUE(shown_nilpotent(lex_basis(I, "test"), catest::poly("x^2", vars)));
    }
}

// A kept basis is found only for the same generators: the same terms over
// another variable order or in another order are other requests; under
// another monomial order they are the same one.
TEST(RecentBases, FoundOnlyForTheSameGenerators) {
    const std::vector<std::string> xy{"x", "y"}, yx{"y", "x"};
    const IdealGenerators gens = catest::ideal("x^2 - 7*y + 13, x*y - 11", xy);
    const std::vector<PolyQ> basis = lex_basis(gens, "test");
    keep_lex_basis(gens, basis);
    ASSERT_TRUE(recent_lex_basis(gens));
    EXPECT_EQ(*recent_lex_basis(gens), basis);
    EXPECT_FALSE(recent_lex_basis(catest::ideal("x^2 - 7*y + 13, x*y - 11", yx)));
    EXPECT_FALSE(recent_lex_basis({gens[1], gens[0]}));
    const auto graded = recent_lex_basis({with_order(gens[0], MonomialOrder::graded_reverse_lex),
                                          with_order(gens[1], MonomialOrder::graded_reverse_lex)});
    ASSERT_TRUE(graded);
    EXPECT_EQ(*graded, basis);
    EXPECT_EQ(lex_basis_through_graded(gens, "test"), basis);
    // The order of the basis is part of the request.
    const std::vector<PolyQ> drl = graded_basis(gens, "test");
    keep_basis(gens, MonomialOrder::graded_reverse_lex, drl);
    ASSERT_TRUE(recent_basis(gens, MonomialOrder::graded_reverse_lex));
    EXPECT_EQ(*recent_basis(gens, MonomialOrder::graded_reverse_lex), drl);
    EXPECT_EQ(*recent_lex_basis(gens), basis);
}

// The least k with p^k (I : p^inf) inside I is one of the ideals: the same
// from lex bases and from graded ones (the split by factors takes the graded
// ones, whose coefficients stay small).
TEST(FactorSplit, SaturationExponentIsTheSameFromLexAndGradedBases) {
    struct Case {
        const char* gens;
        const char* p;
        std::uint32_t k;
    };
    const std::vector<std::string> xyz{"x", "y", "z"};
    // The last: (x - y)^2 z, (x - y)(z - 1), whose saturation is the whole ring.
    for (const Case& c : std::vector<Case>{{"x^2*y, x*y^2", "x", 2},
                                           {"x^3*y + x^3, x*z", "x", 3},
                                           {"3*x^2*y - 7/5*x^2, x*z^2 - 11*x", "x", 2},
                                           {"x^2*z - 2*x*y*z + y^2*z, x*z - x - y*z + y", "x - y", 2}}) {
        const IdealGenerators I = catest::ideal(c.gens, xyz);
        const PolyQ p = catest::poly(c.p, xyz);
        const std::vector<PolyQ> Sg = graded_saturation(I, p);
        const std::vector<PolyQ> S = lex_basis(Sg, "test");
        EXPECT_EQ(saturation_exponent(lex_basis(I, "test"), S, p), c.k) << c.gens;
        EXPECT_EQ(saturation_exponent(graded_basis(I, "test"), Sg, p), c.k) << c.gens;
    }
}

}  // namespace
}  // namespace orvanel
