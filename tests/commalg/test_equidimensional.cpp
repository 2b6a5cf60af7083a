// Equidimensional decomposition of hypersurfaces, and the zero-divisor test it
// certifies its parts with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "commalg/decomposition_tests.h"
#include "commalg/decomposition_util.h"
#include "commalg/equidimensional.h"
#include "commalg/ideal_ops.h"
#include "commalg/parametric_ideal.h"
#include "commalg/primary_decomposition.h"
#include "commalg/prime_components.h"
#include "commalg/zero_dimensional.h"
#include "decomposition_test_util.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

using catest::poly;

// The rows of a data file under tests/commalg/data, each split at '|' into five
// fields (lines that are empty or start with '/' are comments).
std::vector<std::vector<std::string>> data_rows(const char* name) {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/commalg/data/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing data file " << path;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '/') continue;
        rows.push_back(catest::split(line, '|'));
        EXPECT_EQ(rows.back().size(), 5u) << line;
        if (rows.back().size() != 5u) rows.pop_back();
    }
    return rows;
}

PolyQ product(const std::vector<std::string>& factors, const std::vector<std::string>& vars) {
    PolyQ p = poly("1", vars);
    for (const std::string& f : factors) p = p * poly(f, vars);
    return p;
}

// Modulo a principal ideal (g), h is a zero divisor exactly when (g) : h is
// larger than (g); the quotient is computed by elimination as the oracle.
TEST(ZeroDivisor, ModuloPrincipalIdealsAgreesWithTheQuotient) {
    const std::vector<std::string> v{"x", "y", "z"};
    struct Case {
        std::vector<std::string> g;
        const char* h;
    };
    const Case cases[] = {
        {{"x2", "y3", "z+1"}, "z+1"},  {{"x2", "y3", "z+1"}, "y2"},  {{"x2+y", "x2+y", "z"}, "y"},
        {{"xy-1"}, "y"},               {{"xz-y", "xz-y", "x+1"}, "z"}, {{"y", "x+y"}, "y"},
        {{"y", "x+y"}, "x+y2"},        {{"x2-2yx+y2"}, "x-y"},
    };
    for (const Case& c : cases) {
        const IdealGenerators G{product(c.g, v)};
        const PolyQ h = poly(c.h, v);
        SCOPED_TRACE(catest::text(G) + " by " + catest::text(h));
        const bool larger = !same_ideal(ideal_quotient(G, h), G);
        for (const std::vector<std::size_t>& U : {std::vector<std::size_t>{1, 2}, std::vector<std::size_t>{0, 2}})
            EXPECT_EQ(is_zero_divisor(parametric_ideal(G, v, U), h), larger);
    }
}

// A hypersurface splits into the hypersurfaces of coprime factors: each part
// is principal, hence unmixed, and the parts meet in (f). x^2*z + x^2 is a
// part of its own although, seen over Q(y, z), it has the denominator z + 1,
// a factor of it.
TEST(EquidimensionalDecomposition, Hypersurfaces) {
    const std::vector<std::string> v{"x", "y", "z"};
    struct Case {
        std::vector<std::string> f;
        std::vector<std::vector<std::string>> parts;  // each the factors of one generator
    };
    const Case cases[] = {
        {{"x", "y"}, {{"x"}, {"y"}}},
        {{"x2+y", "x2+y", "z"}, {{"x2+y", "x2+y"}, {"z"}}},
        {{"x2", "y3", "z+1"}, {{"x2", "z+1"}, {"y3"}}},
        {{"xy-1", "z", "z"}, {{"xy-1"}, {"z2"}}},
        {{"x", "y", "z"}, {{"x"}, {"y"}, {"z"}}},
        {{"x3"}, {{"x3"}}},
        {{"3", "x", "x-2y", "y"}, {{"x-2y", "x"}, {"y"}}},
        {{"x5+y5+z5-1"}, {{"x5+y5+z5-1"}}},
    };
    for (const Case& c : cases) {
        const IdealGenerators I{product(c.f, v)};
        SCOPED_TRACE(catest::text(I));
        std::vector<IdealGenerators> expected;
        for (const auto& p : c.parts) expected.push_back({product(p, v).monic()});
        const std::vector<IdealGenerators> parts = equidimensional_decomposition(I, v.size());
        ASSERT_EQ(parts.size(), expected.size()) << catest::text(parts);
        for (std::size_t k = 0; k < parts.size(); ++k) EXPECT_EQ(parts[k], expected[k]) << k;
        EXPECT_TRUE(intersection_equals(I, parts));
    }
}

// x1 + ... + xN + x1*...*xN is its own only part, and so is x1 times the same
// sum over x2, ..., xN, whose splitting is not certified (x1 divides a
// denominator). Certifying took an intersection in N + 1 variables (seconds
// and most of a gigabyte at N = 120), the fallback a primary decomposition,
// and the denominators a factorization in N - 1 variables; a hypersurface
// needs a gcd.
TEST(EquidimensionalDecomposition, HypersurfacesInManyVariablesWithinBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    constexpr int N = 120;
    std::vector<std::string> v;
    for (int k = 1; k <= N; ++k) v.push_back("x" + std::to_string(k));
    const auto sum_and_product = [&](int from) {
        PolyQ sum = poly(v[from], v), prod = poly(v[from], v);
        for (int k = from + 1; k < N; ++k) {
            sum = sum + poly(v[k], v);
            prod = prod * poly(v[k], v);
        }
        return sum + prod;
    };
    for (const PolyQ& f : {sum_and_product(0), poly("x1", v) * sum_and_product(1)}) {
        const IdealGenerators I{f};
        std::vector<IdealGenerators> parts;
        ASSERT_TRUE(run_within_budget(3000, [&] { parts = equidimensional_decomposition(I, N); }));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0], IdealGenerators{f.monic()});
    }
}

// Ideals whose equidimensional parts took minutes: the check of the parts of
// an unmixed ideal failed in one order of its variables and fell back to a
// slow primary decomposition, and the splitting of a mixed one does not meet
// in the ideal; and mixed ideals that fall back to the primary decomposition
// (parts that do not meet in the ideal, or that meet but are not shown
// unmixed), which took a second where the peer takes a tenth. Against the peer's answer in data/equidim_cliffs.txt (script
// data/make_equidim_cliffs.sing): the parts meet in the ideal, each is
// unmixed (the primes of its primary decomposition have one dimension), and
// those of the ideal's dimension meet in the peer's top part, which every
// equidimensional decomposition shares. Each answers within a processor
// budget of seconds (the peer takes a few hundredths).
TEST(EquidimensionalDecomposition, FormerCliffsAgainstPeer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const auto rows = data_rows("equidim_cliffs.txt");
    for (const auto& f : rows) {
        SCOPED_TRACE(f[0]);
        const std::vector<std::string> vars = catest::split(f[1], ',');
        const IdealGenerators I = catest::ideal(f[2], vars);
        const IdealGenerators peer_top = catest::ideal(f[4], vars);
        const auto n = static_cast<std::uint32_t>(vars.size());
        std::vector<IdealGenerators> parts;
        ASSERT_TRUE(run_within_budget(5000, [&] { parts = equidimensional_decomposition(I, n); }));
        ASSERT_FALSE(parts.empty());
        EXPECT_TRUE(intersection_equals(I, parts)) << catest::text(parts);
        const std::int64_t d = ideal_dimension(graded_basis(I, "test"), n);
        IdealGenerators top;
        for (const IdealGenerators& E : parts) {
            const std::int64_t dE = ideal_dimension(graded_basis(E, "test"), n);
            for (const PrimaryComponent& c : primary_decomposition_with_primes(E, n))
                EXPECT_EQ(ideal_dimension(graded_basis(c.prime, "test"), n), dE) << catest::text(E);
            if (dE == d) top = top.empty() ? E : ideal_intersection(top, E);
        }
        EXPECT_TRUE(same_ideal(top, peer_top)) << catest::text(top);
    }
    EXPECT_GE(rows.size(), 3u);
}

// The pieces that the equidimensional decomposition groups by dimension
// (unmixed pieces of the splits kept whole) meet, dimension by dimension, in
// the same ideals as the primary components do, and have the same
// dimensions: mixed ideals with embedded primes, split by factors and by
// coprime parts.
TEST(EquidimensionalPieces, GroupLikeThePrimaryComponents) {
    struct Case {
        const char* vars;
        const char* gens;
    };
    const Case cases[] = {
        {"v,w,y,z,x", "-5yv3+zw2,yvwx+3yz,-y3w2+yz4"},
        {"v,w,x,y,z", "y2w+4w,z2v2+2x2,3w3+wv,xyv2-5wv"},
        {"x,y,z", "x2y,xy2z,xz3-xz"},
        {"x,y,z,w", "x2y3-4z4,x4-yz,xw-yz"},
        {"x,y,z", "x2y-3xy+2y,x2z-2xz+z,xz2-2z2"},
    };
    bool coarser = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens);
        const std::vector<std::string> vars = catest::split(c.vars, ',');
        const IdealGenerators I = catest::ideal(c.gens, vars);
        const auto n = static_cast<std::uint32_t>(vars.size());
        const auto grouped = [&](const std::vector<PrimaryComponent>& found) {
            std::map<std::int64_t, std::vector<PolyQ>> by_dimension;
            for (const PrimaryComponent& q : found) {
                const std::vector<PolyQ> G = graded_basis(q.primary, "test");
                const std::int64_t d = ideal_dimension(graded_basis(q.prime, "test"), n);
                EXPECT_EQ(ideal_dimension(G, n), d);
                auto it = by_dimension.find(d);
                if (it == by_dimension.end()) by_dimension.emplace(d, G);
                else it->second = graded_intersection(it->second, G);
            }
            return by_dimension;
        };
        const std::vector<PrimaryComponent> found = equidimensional_pieces(I, n);
        const std::vector<PrimaryComponent> components = primary_decomposition_with_primes(I, n);
        const auto pieces = grouped(found);
        EXPECT_EQ(pieces, grouped(components));
        EXPECT_GE(pieces.size(), 2u);
        coarser = coarser || found.size() < components.size();
    }
    // Whether a piece is shown unmixed within its budget of processor time depends on
    // the build: the sanitized one, some twenty times slower, may show none.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(coarser) << "no piece came whole";
#else
    (void)coarser;
#endif
}

// Ideals with coefficients of ten digits on which the equidimensional parts
// or the minimal primes took seconds of elimination (the peer takes
// hundredths), against the peer's answer in data/large_coefficient_outliers.txt
// (script data/make_large_coefficient_outliers.sing). Each runs under a
// wall-clock limit of 20 s, far above what it needs. The parts meet in the
// ideal and those of the ideal's dimension in the peer's top part; the
// minimal primes are the peer's. Ideals compared by their reduced graded
// bases (the lexicographic ones of these run to hundreds of digits).
TEST(EquidimensionalDecomposition, FormerOutliersOfLargeCoefficientsAgainstPeer) {
    const auto graded = [](const IdealGenerators& E) { return graded_basis(E, "test"); };
    const auto rows = data_rows("large_coefficient_outliers.txt");
    for (const auto& f : rows) {
        SCOPED_TRACE(f[0]);
        const std::vector<std::string> vars = catest::split(f[1], ',');
        const IdealGenerators I = catest::ideal(f[2], vars);
        const auto n = static_cast<std::uint32_t>(vars.size());
        std::vector<IdealGenerators> parts, primes;
        {
            ScopedWallClockLimit limit(20000);
            ASSERT_NO_THROW(parts = equidimensional_decomposition(I, n));
            ASSERT_NO_THROW(primes = minimal_primes(I, n));
        }
        ASSERT_FALSE(parts.empty());
        const std::int64_t d = ideal_dimension(graded(I), n);
        std::vector<PolyQ> meet, top;
        for (const IdealGenerators& E : parts) {
            const std::vector<PolyQ> G = graded(E);
            meet = meet.empty() ? G : graded_intersection(meet, G);
            if (ideal_dimension(G, n) == d) top = top.empty() ? G : graded_intersection(top, G);
        }
        EXPECT_EQ(meet, graded(I)) << catest::text(parts);
        EXPECT_EQ(top, graded(catest::ideal(f[3], vars))) << catest::text(parts);
        std::vector<std::vector<PolyQ>> mine, peer;
        for (const IdealGenerators& P : primes) mine.push_back(graded(P));
        for (const std::string& P : catest::split(f[4], ';')) peer.push_back(graded(catest::ideal(P, vars)));
        EXPECT_TRUE(std::is_permutation(mine.begin(), mine.end(), peer.begin(), peer.end())) << catest::text(primes);
    }
    EXPECT_GE(rows.size(), 2u);
}

}  // namespace
}  // namespace orvanel
