// Dimension, codimension, minimal generators, intersection, quotient and
// saturation. Answers are checked by ideal membership where a formula gives
// them (I·J ⊆ I ∩ J ⊆ I, f·(I : f) ⊆ I, stability of saturations).

#include <algorithm>
#include <random>

#include "commalg/decomposition_util.h"
#include "commalg/ideal_ops.h"
#include "commalg/zero_dimensional.h"
#include "commalg_test_util.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using catest::ideal;
using catest::poly;

const std::vector<std::string> xy{"x", "y"};
const std::vector<std::string> xyz{"x", "y", "z"};

TEST(IdealDimension, LeadingMonomials) {
    EXPECT_EQ(ideal_dimension(graded_basis(ideal("x*y", xy), "t"), 2), 1);
    EXPECT_TRUE(is_zero_dimensional(graded_basis(ideal("x^2, y^3", xy), "t")));
    EXPECT_FALSE(is_zero_dimensional({}));
    EXPECT_FALSE(is_zero_dimensional(ideal("x^2, x*y", xy)));
    EXPECT_EQ(ideal_dimension({}, 3), 3);
    EXPECT_EQ(ideal_dimension(ideal("x", xy), 0), 0);
    EXPECT_EQ(ideal_dimension({PolyQ(xy, Rational::zero())}, 2), 2);
    EXPECT_EQ(ideal_codimension(ideal("x*y", xy), 2), 1);
    EXPECT_EQ(ideal_codimension({}, 2), 0);
    EXPECT_EQ(ideal_codimension(ideal("x, y*z, y", xyz), 3), 2);
    // Past 12 variables the search still runs: (x1*x2, x3*x4, ..., x13*x14) has
    // dimension 7.
    std::vector<std::string> many;
    for (int i = 1; i <= 14; ++i) many.push_back("x" + std::to_string(i));
    IdealGenerators pairs;
    for (int i = 0; i < 14; i += 2) pairs.push_back(poly(many[i] + "*" + many[i + 1], many));
    EXPECT_EQ(ideal_dimension(pairs, 14), 7);
}

// The unit ideal cuts out the empty variety, of dimension -1; 0 belongs to a
// finite non-empty set of points. Every generating set of the unit ideal, and
// the leading monomials of its basis, must say so.
TEST(IdealDimension, UnitIdealIsEmptyVariety) {
    const std::vector<std::string> gens{"-2*x + 2, 3*x - 1", "1", "x*y - 1, x", "x^2 + y^2 + 1, x, y", "x^2 - 2, x^3"};
    for (const std::string& text : gens) {
        SCOPED_TRACE(text);
        const std::vector<PolyQ> basis = graded_basis(ideal(text, xyz), "t");
        EXPECT_EQ(ideal_dimension(basis, 3), -1);
        EXPECT_EQ(ideal_dimension(basis, 0), -1);
        EXPECT_FALSE(is_zero_dimensional(basis));
    }
    EXPECT_EQ(monomial_ideal_dimension({Monomial{0, 0}, Monomial{1, 0}}, 2), -1);
    // A finite non-empty set of points keeps dimension 0.
    EXPECT_EQ(ideal_dimension(graded_basis(ideal("2*x - 2, y^2 - 3", xy), "t"), 2), 0);
}

// The dimension of a monomial ideal against the subset search over all sets of
// variables.
TEST(IdealDimension, MonomialIdealsAgainstSubsetSearch) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40 * catest::iterations(); ++round) {
        const std::size_t n = 2 + rng() % 6;
        std::vector<Monomial> ms;
        for (std::size_t k = 0, count = 1 + rng() % 5; k < count; ++k) {
            Monomial m;
            m.resize(n, 0);
            for (std::size_t v = 0; v < n; ++v)
                if (rng() % 3 == 0) m.set(v, 1 + static_cast<int>(rng() % 2));
            ms.push_back(m);
        }
        std::int64_t best = 0;
        bool unit = false;
        for (const auto& m : ms) unit = unit || m.total_degree() == 0;
        for (std::uint32_t mask = 0; mask < (1u << n) && !unit; ++mask) {
            bool independent = true;
            for (const auto& m : ms) {
                bool outside = false;
                for (std::size_t v = 0; v < n; ++v)
                    if (m[v] > 0 && !(mask >> v & 1)) outside = true;
                independent = independent && outside;
            }
            if (independent) best = std::max<std::int64_t>(best, __builtin_popcount(mask));
        }
        if (unit) best = -1;
        EXPECT_EQ(monomial_ideal_dimension(ms, n), best) << "round " << round;
    }
}

TEST(IdealDimension, MinimalGenerators) {
    EXPECT_EQ(minimal_generators(ideal("x^2, x*y, y^3", xy)).size(), 3u);
    const auto kept = minimal_generators({poly("x", xy), poly("x*y", xy), PolyQ(xy, Rational::zero())});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], poly("x", xy));
}

// A reduced basis handed back in is returned unchanged, whatever its scaling;
// anything short of a reduced basis (a redundant or unreduced element, an
// interreduced set that is not a Gröbner basis) still gives the reduced one.
// The lex basis lifted from primes agrees with the one over Q, and on a
// positive-dimensional ideal whose lex basis has large coefficients is one.
TEST(IdealOperations, ReducedBasesFromThemselvesAndFromPrimes) {
    struct Case {
        const char* gens;
        const std::vector<std::string>* vars;
    };
    const Case cases[] = {
        {"x^2 - y, x*y - 1", &xy},
        {"x*y - z, y*z - x, x*z - y^2 + 1", &xyz},
        {"x^2 + y*z - 2, y^2 - x*z, z^3 - x", &xyz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens);
        const IdealGenerators I = ideal(c.gens, *c.vars);
        for (auto basis : {lex_basis, graded_basis}) {
            const std::vector<PolyQ> B = basis(I, "t");
            ASSERT_FALSE(B.empty());
            EXPECT_EQ(basis(B, "t"), B);
            std::vector<PolyQ> scaled = B;
            for (PolyQ& g : scaled) g = g * Rational(-3);
            EXPECT_EQ(basis(scaled, "t"), B);
            if (B.size() >= 2) {
                std::vector<PolyQ> unreduced = B;
                unreduced.back() = unreduced.back() + unreduced.front();
                EXPECT_EQ(basis(unreduced, "t"), B);
                std::vector<PolyQ> redundant = B;
                redundant.push_back(B[0] * B[1]);
                EXPECT_EQ(basis(redundant, "t"), B);
            }
        }
        EXPECT_EQ(lex_basis_through_graded(I, "t"), lex_basis(I, "t"));
    }
    // Its lex basis over Q takes minutes; the lift is a reduced lex basis (it
    // comes back from itself unchanged) of an ideal containing I (its elements
// lie in I by construction).
    const std::vector<std::string> xyzw{"x", "y", "z", "w"};
    const IdealGenerators I = ideal("-x*y-9*z-6*x, 4*y*z^2-4*x^2*z+8+5*z, -y*z^2+4*x*y^2+2*x*y*z-7*w", xyzw);
    const std::vector<PolyQ> L = lex_basis_through_graded(I, "t");
    EXPECT_EQ(lex_basis(L, "t"), L);
    EXPECT_TRUE(basis_contains(L, I));
    // Interreduced under lex but not a Gröbner basis: y^3 - 1 is missing.
    const std::vector<PolyQ> B = lex_basis(ideal("x^2 - y, x*y - 1", xy), "t");
    EXPECT_TRUE(std::any_of(B.begin(), B.end(), [](const PolyQ& g) { return g.degree_in(0) == 0 && g.degree_in(1) == 3; }));
}

TEST(IdealOperations, KnownAnswers) {
    auto same = [](const IdealGenerators& a, const IdealGenerators& b) { return ideals_equal(a, b); };
    EXPECT_TRUE(same(ideal_intersection(ideal("x", xy), ideal("y", xy)), ideal("x*y", xy)));
    EXPECT_TRUE(same(ideal_intersection(ideal("x", xy), ideal("x", xy)), ideal("x", xy)));
    // Over different lists the result is over the merged list (x, y).
    const IdealGenerators xy_meet = ideal_intersection({poly("x", {"x"})}, {poly("y", {"y"})});
    ASSERT_EQ(xy_meet.size(), 1u);
    EXPECT_EQ(xy_meet[0].variables(), xy);
    EXPECT_EQ(xy_meet[0], poly("x*y", xy));
    EXPECT_TRUE(ideal_intersection({}, ideal("x", xy)).empty());
    // Quotients.
    EXPECT_TRUE(same(ideal_quotient(ideal("x*y, x^2", xy), poly("y", xy)), ideal("x", xy)));
    EXPECT_TRUE(same(ideal_quotient(ideal("x*y", xy), poly("y", xy)), ideal("x", xy)));
    EXPECT_TRUE(same(ideal_quotient(ideal("x^2, x*y", xy), poly("x", xy)), ideal("x, y", xy)));
    EXPECT_TRUE(same(ideal_quotient(ideal("x", xy), PolyQ(xy, Rational::zero())), ideal("1", xy)));
    EXPECT_TRUE(ideal_quotient({}, poly("x", xy)).empty());
    EXPECT_TRUE(same(ideal_quotient_by_ideal(ideal("x*y, x^2", xy), ideal("x, y", xy)), ideal("x", xy)));
    // Saturations.
    EXPECT_TRUE(same(ideal_saturation(ideal("x^2*y, x*y^2", xy), poly("x", xy)), ideal("y", xy)));
    EXPECT_TRUE(same(ideal_saturation(ideal("x^2*y", xy), poly("x", xy)), ideal("y", xy)));
    EXPECT_TRUE(same(ideal_saturation(ideal("x^3", xy), poly("x", xy)), ideal("1", xy)));
    EXPECT_TRUE(same(ideal_saturation_by_ideal(ideal("x^2*y, x*y^2", xy), ideal("x", xy)), ideal("y", xy)));
    // The auxiliary variables never meet the ideal's own t and y.
    const std::vector<std::string> ty{"t", "y"};
    EXPECT_TRUE(same(ideal_intersection(ideal("t", ty), ideal("y", ty)), ideal("t*y", ty)));
    EXPECT_TRUE(same(ideal_saturation(ideal("t^2*y", ty), poly("y", ty)), ideal("t^2", ty)));
    // (x*z, y*z) = (z) ∩ (x, y): saturating by (x, y) leaves (z).
    EXPECT_TRUE(same(ideal_saturation_by_ideal(ideal("x*z, y*z", xyz), ideal("x, y", xyz)), ideal("z", xyz)));
}

// The intersection of graded bases (the radical's route through its minimal
// primes) against the one of lex bases: the same ideal, given by its reduced
// graded reverse lex basis (it comes back from itself); the unit ideal gives
// the other operand, the zero ideal nothing.
TEST(IdealOperations, GradedIntersectionMatchesLexIntersection) {
    struct Case {
        const char* I;
        const char* J;
    };
    const Case cases[] = {
        {"x", "y"},
        {"x - 1, y - 2, z + 1", "x + 1, y^2 - 3, z"},                       // two points
        {"x^2 - y*z, x*y - z^2", "x - y, z^2"},                             // not comaximal
        {"x, z", "x + 2*y^2, 4*y^3 + 1, z + 1"},                            // a line and points
        {"3*x - 2, 8*y + 3, 27*z - 16", "x^2 + y^2 - 1, z - x*y"},          // a point beside a curve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.I) + " / " + c.J);
        const IdealGenerators I = ideal(c.I, xyz), J = ideal(c.J, xyz);
        const std::vector<PolyQ> G = graded_intersection(graded_basis(I, "t"), graded_basis(J, "t"));
        ASSERT_FALSE(G.empty());
        for (const PolyQ& g : G) EXPECT_EQ(g.order_code(), MonomialOrder::graded_reverse_lex);
        EXPECT_EQ(graded_basis(G, "t"), G);
        EXPECT_EQ(lex_basis(G, "t"), ideal_intersection(I, J));
    }
    const std::vector<PolyQ> line = graded_basis(ideal("x, z", xyz), "t");
    EXPECT_EQ(graded_intersection(line, graded_basis(ideal("1", xyz), "t")), line);
    EXPECT_TRUE(graded_intersection(line, {}).empty());
}

TEST(IdealOperations, MembershipProperties) {
    const char* ideals[] = {"x^2 - y*z, x*y - z^2", "x*y*z, x^2 - y", "x^3 - y^2, y*z - x"};
    const char* polys[] = {"x", "y + z", "x*z - 1"};
    for (const char* I_text : ideals)
        for (const char* f_text : polys) {
            SCOPED_TRACE(std::string(I_text) + " / " + f_text);
            const IdealGenerators I = ideal(I_text, xyz);
            const PolyQ f = poly(f_text, xyz);
            const IdealGenerators Q = ideal_quotient(I, f);
            IdealGenerators fQ;
            for (const PolyQ& g : Q) fQ.push_back(g * f);
            EXPECT_TRUE(ideal_contains(I, fQ));
            EXPECT_TRUE(ideal_contains(Q, I));
            const IdealGenerators S = ideal_saturation(I, f);
            EXPECT_TRUE(ideal_contains(S, Q));
            EXPECT_TRUE(ideals_equal(ideal_quotient(S, f), S));
            const IdealGenerators J = ideal("x - y, z^2", xyz);
            const IdealGenerators M = ideal_intersection(I, J);
            EXPECT_TRUE(ideal_contains(I, M));
            EXPECT_TRUE(ideal_contains(J, M));
            IdealGenerators product;
            for (const PolyQ& a : I)
                for (const PolyQ& b : J) product.push_back(a * b);
            EXPECT_TRUE(ideal_contains(M, product));
        }
}

}  // namespace
}  // namespace orvanel
