// Radicals, minimal and associated primes and primary decompositions of the
// ideals in data/decompositions.txt, of cyclic-5 in data/cyclic5.txt and of
// twenty random ideals in data/random_decompositions.txt, of the random
// ideals in data/cliff_decompositions.txt and data/factor_split_decompositions.txt
// and of the small ideals in data/small_ideal_radicals.txt,
// against the answers of a peer system (Singular) stored there (scripts
// data/make_decompositions.sing, data/make_cyclic5.sing,
// data/make_random_decompositions.sing, data/make_cliff_decompositions.sing,
// data/make_factor_split_decompositions.sing and
// data/make_small_ideal_radicals.sing). Radicals and prime sets
// are unique and compared as sets of ideals; of a primary decomposition the
// components of minimal primes are unique and compared, while embedded
// components are not unique: those are checked to be primary for the peer's
// prime, and the components must intersect to the ideal.

#include <fstream>
#include <functional>

#include "commalg/decomposition_tests.h"
#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/equidimensional.h"
#include "commalg/ideal_ops.h"
#include "commalg/monomial_decomposition.h"
#include "commalg/primary_decomposition.h"
#include "commalg/prime_components.h"
#include "commalg/radical.h"
#include "commalg/zero_dimensional.h"
#include "decomposition_test_util.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

using namespace catest;

struct PeerCase {
    std::string name;
    std::vector<std::string> vars;
    IdealGenerators gens;
    IdealGenerators radical;
    std::vector<IdealGenerators> minimal;
    std::vector<IdealGenerators> primary, primes;  // component k has prime k
};

std::vector<PeerCase> peer_cases(const std::string& file) {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/commalg/data/" + file;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing data file " + path);
    std::vector<PeerCase> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '/') continue;
        const auto f = split(line, '|');
        PeerCase c;
        c.name = f[0];
        c.vars = split(f[1], ',');
        c.gens = ideal(f[2], c.vars);
        c.radical = ideal(f[3], c.vars);
        for (const auto& p : split(f[4], ';')) c.minimal.push_back(ideal(p, c.vars));
        for (const auto& qp : split(f[5], ';')) {
            const auto pair = split(qp, '@');
            c.primary.push_back(ideal(pair[0], c.vars));
            c.primes.push_back(ideal(pair[1], c.vars));
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool contains_ideal(const std::vector<IdealGenerators>& list, const IdealGenerators& I) {
    const auto c = canonical(I);
    for (const auto& J : list)
        if (canonical(J) == c) return true;
    return false;
}

// Empty when `components` is a primary decomposition of the case's ideal
// matching the peer's; else what is wrong.
std::string compare_decomposition(const PeerCase& c, const std::vector<IdealGenerators>& components) {
    if (components.size() != c.primary.size())
        return "expected " + std::to_string(c.primary.size()) + " components, got " + text(components);
    if (!intersection_equals(c.gens, components)) return "components do not intersect to the ideal";
    for (const auto& Q : components) {
        const PrimaryVerdict v = primary_verdict(Q);
        if (v.verdict != Verdict::yes) return "not primary: " + text(Q);
        std::size_t k = 0;
        while (k < c.primes.size() && canonical(c.primes[k]) != canonical(v.radical)) ++k;
        if (k == c.primes.size()) return "radical " + text(v.radical) + " is not an associated prime";
        if (contains_ideal(c.minimal, c.primes[k]) && canonical(Q) != canonical(c.primary[k]))
            return "isolated component " + text(Q) + " differs from " + text(c.primary[k]);
    }
    return "";
}

class PeerTable : public ::testing::Test {
protected:
    static const std::vector<PeerCase>& cases() {
        static const std::vector<PeerCase> all = peer_cases("decompositions.txt");
        return all;
    }
};

TEST_F(PeerTable, RadicalsAndPrimes) {
    for (const PeerCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::uint64_t n = c.vars.size();
        EXPECT_EQ(canonical(ideal_radical(c.gens, n)), canonical(c.radical)) << text(ideal_radical(c.gens, n));
        EXPECT_TRUE(same_ideal_sets(minimal_primes(c.gens, n), c.minimal)) << text(minimal_primes(c.gens, n));
        EXPECT_TRUE(same_ideal_sets(minimal_primes_by_reduction(c.gens), c.minimal));
        EXPECT_TRUE(same_ideal_sets(associated_primes(c.gens, n), c.primes)) << text(associated_primes(c.gens, n));
    }
}

TEST_F(PeerTable, DriverAndReduction) {
    for (const PeerCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compare_decomposition(c, primary_decomposition(c.gens, c.vars.size())), "");
        std::vector<IdealGenerators> core;
        for (const auto& comp : primary_decomposition_by_reduction(c.gens)) core.push_back(comp.primary);
        EXPECT_EQ(compare_decomposition(c, core), "");
    }
}

// Three generators in four variables of degree at most 3: the driver (which
// splits along coprime factors of elements in one variable, and answers bases
// in shape position at once) and the exact method without those splits both
// match the peer's decomposition; the associated primes are the peer's.
TEST(RandomPeerDecompositions, DriverReductionAndPrimes) {
    const std::vector<PeerCase> cases = peer_cases("random_decompositions.txt");
    ASSERT_EQ(cases.size(), 20u);
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t n = c.vars.size();
        EXPECT_EQ(compare_decomposition(c, primary_decomposition(c.gens, n)), "");
        // (The exact method alone takes minutes on random04, whose basis
        // element y^3 + y^2 the driver splits first.)
        if (c.name != "random04") {
            std::vector<IdealGenerators> core;
            for (const auto& comp : primary_decomposition_by_reduction(c.gens)) core.push_back(comp.primary);
            EXPECT_EQ(compare_decomposition(c, core), "");
        }
        EXPECT_TRUE(same_ideal_sets(associated_primes(c.gens, n), c.primes)) << text(associated_primes(c.gens, n));
        EXPECT_TRUE(same_ideal_sets(minimal_primes(c.gens, n), c.minimal)) << text(minimal_primes(c.gens, n));
    }
}

// The driver's decomposition, the associated and the minimal primes of the
// case match the peer's.
void expect_peer_answers(const PeerCase& c) {
    const std::uint64_t n = c.vars.size();
    EXPECT_EQ(compare_decomposition(c, primary_decomposition(c.gens, n)), "");
    EXPECT_TRUE(same_ideal_sets(associated_primes(c.gens, n), c.primes)) << text(associated_primes(c.gens, n));
    EXPECT_TRUE(same_ideal_sets(minimal_primes(c.gens, n), c.minimal)) << text(minimal_primes(c.gens, n));
}

// Random ideals on which a step once exploded (a lexicographic basis with
// large coefficients recomputed under another order, or a zero-divisor test
// run on it): the driver's decomposition, the associated and the minimal
// primes match the peer's.
TEST(RandomPeerDecompositions, FormerCliffs) {
    const std::vector<PeerCase> cases = peer_cases("cliff_decompositions.txt");
    ASSERT_FALSE(cases.empty());
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_peer_answers(c);
    }
}

// Ideals with a reducible generator (one of them x*z*(3*w + y)), decomposed
// by splitting along its factors, I = (I : p^∞) ∩ (I + p^k), and the pieces
// again: the components intersect to the ideal, each is primary for one of
// the peer's primes, the isolated ones are the peer's, none is redundant (as
// many as the peer's), and the primes the driver gives with them, the
// associated and the minimal primes are the peer's.
TEST(RandomPeerDecompositions, FactorSplits) {
    const std::vector<PeerCase> cases = peer_cases("factor_split_decompositions.txt");
    ASSERT_EQ(cases.size(), 8u);
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_peer_answers(c);
        std::vector<IdealGenerators> primes;
        for (const auto& comp : primary_decomposition_with_primes(c.gens, c.vars.size())) primes.push_back(comp.prime);
        EXPECT_TRUE(same_ideal_sets(primes, c.primes)) << text(primes);
    }
}

// Small ideals (three or four variables, products of two small factors as
// generators) whose radical ran past a minute: the splitting by test
// polynomials stalled on them, and the reduction to dimension zero took its
// eliminants from lexicographic bases with each variable last; on seed71_61
// and seed2071_15 the intersection of the minimal primes carried lex bases
// with coefficients of hundreds of digits from one step to the next; on
// seed1215_58 the split along a factor took that factor out of the generators
// of a piece through gcds, most of a minute on its large generators. On
// prime_shape (prime, zero-dimensional of degree 16, in shape position) the
// minimal primes restored a substituted variable through a new lex basis from
// coefficients of dozens of digits; on radical_factors (a radical ideal, a
// generator a product) and the random7901 rows the reduction of the whole
// ideal and the graded bases of lex primes stalled, where the split along the
// factors of the generators ends in a few pieces. On the random7951 rows the
// components of a zero-dimensional piece came from the piece plus p(λ)
// expanded (36,000 terms at degree 28), and bases of an ideal plus a few of
// its elements from F5 over Z, half a second each. The radical, under a limit
// of a minute, is the peer's; so are the minimal primes it may be read off,
// and for the first two (radical ideals) the primary decomposition.
TEST(SmallIdealRadicals, FormerStalls) {
#if defined(__SANITIZE_ADDRESS__)
    // A table of former stalls under a time limit: with the sanitizers' slowdown the portfolio's
    // method budgets buy a fraction of the work and other routes are taken. The answers of these
    // routes are checked by the peer tables above in every build.
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const std::vector<PeerCase> cases = peer_cases("small_ideal_radicals.txt");
    ASSERT_EQ(cases.size(), 14u);
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t n = c.vars.size();
        IdealGenerators R;
        std::vector<IdealGenerators> M;
        {
            ScopedWallClockLimit limit(60000);
            EXPECT_NO_THROW(R = ideal_radical(c.gens, n));
        }
        EXPECT_TRUE(same_radical(c.gens, R, c.radical)) << text(R);
        {
            ScopedWallClockLimit limit(60000);
            EXPECT_NO_THROW(M = minimal_primes(c.gens, n));
        }
        EXPECT_TRUE(same_ideal_sets(M, c.minimal)) << text(M);
        if (c.name == "prime_shape" || c.name == "radical_factors") {
            std::vector<IdealGenerators> D;
            {
                ScopedWallClockLimit limit(60000);
                EXPECT_NO_THROW(D = primary_decomposition(c.gens, n));
            }
            // Both are radical: their components are their minimal primes,
            // unique, and the peer's.
            EXPECT_TRUE(same_ideal_sets(D, c.primary)) << text(D);
        }
    }
}

// The graded basis of a radical from its reduced lex basis, whose
// coefficients run to dozens of digits: the computation over Q from the lex
// basis ran out of memory after minutes on the first row, where the graded
// basis itself is small. The answer is the peer's radical as it stands (a
// reduced graded basis), element by element; so is the one from the lex
// basis of the peer's radical given after an element of the ideal (a basis
// at the end of other generators is recognised as well).
TEST(SmallIdealRadicals, GradedBasisOfLexRadical) {
    const std::vector<PeerCase> cases = peer_cases("small_ideal_radicals.txt");
    ASSERT_FALSE(cases.empty());
    const PeerCase& c = cases.front();
    ASSERT_EQ(c.name, "issue_example");
    const std::vector<PolyQ> peer = graded_basis(c.radical, "test");
    ScopedWallClockLimit limit(60000);
    std::vector<PolyQ> mine;
    EXPECT_NO_THROW(mine = graded_basis(ideal_radical(c.gens, c.vars.size()), "test"));
    EXPECT_EQ(mine, peer) << text(mine);
    std::vector<PolyQ> with_element{c.gens.front() * c.gens.front()};
    for (PolyQ& g : lex_basis(c.radical, "test")) with_element.push_back(std::move(g));
    EXPECT_NO_THROW(mine = graded_basis(with_element, "test"));
    EXPECT_EQ(mine, peer) << text(mine);
}

// Cyclic-5 (70 points, twenty components over Q) splits along the minimal
// polynomials of several variables, each piece lifted from images modulo
// primes and proven by the dimension count: the driver's components and
// primes match the peer's, and so do the associated primes.
TEST(CyclicPeerDecomposition, Cyclic5) {
    const std::vector<PeerCase> cases = peer_cases("cyclic5.txt");
    ASSERT_EQ(cases.size(), 1u);
    const PeerCase& c = cases.front();
    const std::uint64_t n = c.vars.size();
    std::vector<IdealGenerators> components, primes;
    for (const auto& comp : primary_decomposition_with_primes(c.gens, n)) {
        components.push_back(comp.primary);
        primes.push_back(comp.prime);
    }
    // The ideal is radical: components and primes are the peer's primes (a
    // chain of twenty intersections would take minutes).
    EXPECT_TRUE(same_ideal_sets(components, c.primary)) << text(components);
    EXPECT_TRUE(same_ideal_sets(primes, c.primes)) << text(primes);
    EXPECT_TRUE(same_ideal_sets(associated_primes(c.gens, n), c.primes));
}

// Zero-dimensional ideals split along an element in one variable (x^2 - 1),
// along the minimal polynomial of a variable when the basis has none in it
// (x takes the values 0 and ±√2 below), or answered in shape position (one
// component, not prime): the components intersect to the ideal, each is
// primary with one of the expected primes, all primes appear once.
TEST(CoprimeSplits, ComponentsAndPrimes) {
    struct Case {
        const char* gens;
        std::vector<const char*> primes;
    };
    const Case cases[] = {
        {"x - y, y^4 - 4*y^2 + 4", {"x - y, y^2 - 2"}},
        {"x^2 - 1, y^2 - 4", {"x - 1, y - 2", "x - 1, y + 2", "x + 1, y - 2", "x + 1, y + 2"}},
        {"x^2 - 2*x + 1, y^3 - y", {"x - 1, y", "x - 1, y - 1", "x - 1, y + 1"}},
        {"y^2 - 2, x^2 - x*y", {"x, y^2 - 2", "x - y, y^2 - 2"}},
    };
    const std::vector<std::string> vars{"x", "y"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens);
        const IdealGenerators I = ideal(c.gens, vars);
        std::vector<IdealGenerators> expected;
        for (const char* p : c.primes) expected.push_back(ideal(p, vars));
        std::vector<IdealGenerators> components, primes;
        for (const auto& comp : primary_decomposition_with_primes(I, 2)) {
            components.push_back(comp.primary);
            primes.push_back(comp.prime);
            const PrimaryVerdict v = primary_verdict(comp.primary);
            EXPECT_EQ(v.verdict, Verdict::yes) << text(comp.primary);
            EXPECT_EQ(canonical(v.radical), canonical(comp.prime));
        }
        EXPECT_TRUE(intersection_equals(lex_basis(I, "test"), components)) << text(components);
        EXPECT_TRUE(same_ideal_sets(primes, expected)) << text(primes);
    }
}

// A method's components made irredundant, as the driver does with them.
// Pre: every component is primary.
std::vector<IdealGenerators> irredundant(const std::vector<IdealGenerators>& list) {
    std::vector<PrimaryComponent> comps;
    for (const auto& Q : list) {
        comps.push_back({Q, primary_verdict(Q).radical});
    }
    std::vector<IdealGenerators> out;
    for (auto& c : irredundant_components(comps)) out.push_back(c.primary);
    return out;
}

// The portfolio's other methods may fail (an empty answer, or components the
// driver rejects); an answer the driver would accept must match the peer. The monomial method must
// succeed on monomial ideals. (The splitting methods take seconds on cyclic-4.)
TEST_F(PeerTable, OtherMethods) {
    for (const PeerCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::uint64_t n = c.vars.size();
        const std::vector<PolyQ> G = lex_basis(c.gens, "test");
        if (is_monomial_ideal(G)) {
            EXPECT_EQ(compare_decomposition(c, monomial_primary_decomposition(G, n)), "");
        }
        if (c.name == "cyclic4") continue;
        for (const auto& method : {split_primary_decomposition(G, n, 0), saturation_primary_decomposition(G, n)})
            if (!method.empty() && intersection_equals(G, method) &&
                std::all_of(method.begin(), method.end(), [](const IdealGenerators& Q) { return is_primary(Q); })) {
                EXPECT_EQ(compare_decomposition(c, irredundant(method)), "");
            }
    }
}

// Equidimensional parts intersect to the ideal, and within a part all primes
// of its decomposition have one dimension.
TEST_F(PeerTable, EquidimensionalParts) {
    for (const PeerCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::uint32_t n = static_cast<std::uint32_t>(c.vars.size());
        const auto parts = equidimensional_decomposition(c.gens, n);
        EXPECT_TRUE(intersection_equals(c.gens, parts));
        for (const auto& E : parts) {
            std::vector<std::int64_t> dims;
            for (const auto& comp : primary_decomposition_by_reduction(E))
                dims.push_back(ideal_dimension(graded_basis(comp.prime, "test"), n));
            EXPECT_TRUE(std::all_of(dims.begin(), dims.end(), [&](std::int64_t d) { return d == dims.front(); }))
                << text(E);
        }
    }
}

}  // namespace
}  // namespace orvanel
