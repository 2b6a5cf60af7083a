// Properties of radicals and decompositions on random small ideals (fixed
// seed; ORVANEL_TEST_ITERATIONS multiplies the count): the components of the
// driver intersect to the ideal (checked with the ideal operations, not the
// driver's own test), their radicals are the associated primes, the minimal
// primes intersect to the radical, and the radical by every method is the
// same ideal. Each ideal has a budget of wall-clock time: an ideal that runs
// out of it (Error 304, the engines' answer to a slow case) is passed over, and
// the count of those is bounded, in optimised builds, so that a slowdown
// still shows.

#include <algorithm>
#include <random>

#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/ideal_ops.h"
#include "commalg/primary_decomposition.h"
#include "commalg/prime_components.h"
#include "commalg/radical.h"
#include "decomposition_test_util.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

using namespace catest;

int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int k = s ? std::atoi(s) : 1;
    return k > 0 ? k : 1;
}

// Two or three generators of one to three terms, total degree at most 3,
// coefficients in -3..3, over x, y, z; about one in three a binomial ideal.
IdealGenerators random_ideal(std::mt19937& rng, const std::vector<std::string>& vars) {
    std::uniform_int_distribution<int> ngens(2, 3), nterms(1, 3), exp(0, 2), coef(-3, 3);
    const bool binomial = rng() % 3 == 0;
    IdealGenerators gens;
    while (gens.size() < static_cast<std::size_t>(ngens(rng))) {
        PolyQ p(vars, MonomialOrder::lex, PolyQ::kDefaultParameter);
        const int terms = binomial ? 2 : nterms(rng);
        for (int t = 0; t < terms; ++t) {
            Monomial m;
            m.resize(vars.size(), 0);
            int degree = 0;
            for (std::size_t v = 0; v < vars.size(); ++v) {
                const int e = std::min(exp(rng), 3 - degree);
                m.set(v, e);
                degree += e;
            }
            int c = coef(rng);
            if (c == 0) c = 1;
            if (binomial) c = t == 0 ? 1 : -1;
            p.add_term(m, Rational::from_int64(c));
        }
        if (!p.is_zero() && !p.is_constant()) gens.push_back(p);
    }
    return gens;
}

IdealGenerators intersect_all(const std::vector<IdealGenerators>& list) {
    IdealGenerators out = list.front();
    for (std::size_t k = 1; k < list.size(); ++k) out = ideal_intersection(out, list[k]);
    return out;
}

// The components intersect to I (by the ideal operations, not the driver's
// own test) and their radicals are their primes, which are the associated
// primes; the minimal primes intersect to the radical and are those of the
// radical; the radical is the same by every method.
void check_properties(const IdealGenerators& I, const std::vector<std::string>& vars) {
    const std::uint64_t n = vars.size();
    const std::vector<PrimaryComponent> comps = primary_decomposition_with_primes(I, n);
    ASSERT_FALSE(comps.empty());
    std::vector<IdealGenerators> primaries, primes;
    for (const auto& c : comps) {
        primaries.push_back(c.primary);
        primes.push_back(c.prime);
        EXPECT_EQ(canonical(ideal_radical(c.primary, n)), canonical(c.prime)) << text(c.primary);
    }
    EXPECT_TRUE(ideals_equal(intersect_all(primaries), I)) << text(primaries);
    const auto associated = associated_primes(I, n);
    EXPECT_TRUE(same_ideal_sets(associated, primes)) << text(primes);
    // Lists of components come in one order whatever method found them.
    EXPECT_TRUE(std::is_sorted(associated.begin(), associated.end(), component_less)) << text(associated);
    const auto decomposition = primary_decomposition(I, n);
    // The k-th component belongs to the k-th associated prime.
    ASSERT_EQ(decomposition.size(), associated.size()) << text(decomposition);
    for (std::size_t k = 0; k < decomposition.size(); ++k) {
        const auto c = std::find_if(comps.begin(), comps.end(), [&](const PrimaryComponent& q) {
            return canonical(q.primary) == canonical(decomposition[k]);
        });
        ASSERT_NE(c, comps.end()) << text(decomposition[k]);
        EXPECT_EQ(canonical(c->prime), canonical(associated[k])) << text(decomposition) << " vs " << text(associated);
    }
    EXPECT_EQ(text(primary_decomposition(IdealGenerators(I.rbegin(), I.rend()), n)), text(decomposition));

    const IdealGenerators radical = ideal_radical(I, n);
    const auto minimal = minimal_primes(I, n);
    EXPECT_TRUE(ideals_equal(intersect_all(minimal), radical)) << text(minimal) << " vs " << text(radical);
    EXPECT_TRUE(std::is_sorted(minimal.begin(), minimal.end(), component_less)) << text(minimal);
    EXPECT_TRUE(same_ideal_sets(minimal_primes(radical, n), minimal));
    EXPECT_EQ(canonical(radical_by_reduction(I)), canonical(radical));
    EXPECT_EQ(canonical(radical_by_splitting(I, n, 0)), canonical(radical));
    for (const auto& P : minimal) {
        const auto c = canonical(P);
        EXPECT_TRUE(std::any_of(primes.begin(), primes.end(), [&](const IdealGenerators& Q) { return canonical(Q) == c; }))
            << "minimal prime " << text(P) << " has no component";
    }
}

TEST(DecompositionProperties, RandomSmallIdeals) {
    const auto vars = split("x,y,z", ',');
    std::mt19937 rng(20261213);
    const int rounds = 12 * iterations();
    int checked = 0, slow = 0;
    for (int round = 0; round < rounds; ++round) {
        const IdealGenerators I = random_ideal(rng, vars);
        SCOPED_TRACE(text(I));
        if (has_unit(lex_basis(I, "test"))) continue;
        try {
            ScopedWallClockLimit budget(5000);
            check_properties(I, vars);
            ++checked;
        } catch (const Error& e) {
            if (e.code() != kErrWallClock) ADD_FAILURE() << e.what();
            ++slow;
        }
    }
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    // The counts hold for an optimised build only; instrumented builds run the
    // same ideals several times slower and pass over more of them.
    EXPECT_GE(checked, rounds / 2);
    EXPECT_LE(slow, rounds / 6 + 1);
#else
    (void)checked;
    (void)slow;
#endif
}

// Zero-dimensional ideals with an element in z of several coprime factors,
// one of them repeated: the driver splits them, each piece lifted from images
// modulo primes and proven by the dimension count of the split, and its
// components and primes are those of the exact method without splits (in
// dimension zero every component is isolated, so irredundant decompositions
// agree).
TEST(DecompositionProperties, SplitPiecesAgreeWithExactMethod) {
    const auto vars = split("x,y,z", ',');
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> small(-3, 3);
    auto c = [&] { return Rational::from_int64(small(rng)); };
    for (int round = 0; round < 4 * iterations(); ++round) {
        const PolyQ x = variable(vars, 0), y = variable(vars, 1), z = variable(vars, 2);
        const PolyQ one(vars, Rational::one());
        const PolyQ r1 = one * c(), r2 = one * (c() + Rational::from_int64(7));
        const PolyQ q = (z - r1) * (z - r2) * (z - r2) * (z * z - one * Rational::from_int64(2 + round % 3));
        const IdealGenerators I{x * x + y * c() + z * c() + one * c(), y * y + x * z * c() + x * c() + one * c(), q};
        SCOPED_TRACE(text(I));
        std::vector<IdealGenerators> driver, driver_primes, exact, exact_primes;
        for (const auto& comp : primary_decomposition_with_primes(I, 3)) {
            driver.push_back(comp.primary);
            driver_primes.push_back(comp.prime);
        }
        for (const auto& comp : primary_decomposition_by_reduction(I)) {
            exact.push_back(comp.primary);
            exact_primes.push_back(comp.prime);
        }
        EXPECT_TRUE(same_ideal_sets(driver, exact)) << text(driver) << " vs " << text(exact);
        EXPECT_TRUE(same_ideal_sets(driver_primes, exact_primes)) << text(driver_primes);
    }
}

// One ideal asked for again, and over another order of its variables: the
// answers are those of a fresh computation over the ideal's own variable list,
// each prime is the radical of its component (by the radical routine), and
// the associated primes are those primes.
TEST(DecompositionProperties, RepeatedAsksAgree) {
    for (const char* names : {"x,y,z", "z,x,y", "x,y,z"}) {
        const auto vars = split(names, ',');
        const IdealGenerators I = ideal("x^2*y - x*z^2, x*y^2 - y*z, x^3 - x*z", vars);
        SCOPED_TRACE(names);
        const auto first = primary_decomposition_with_primes(I, 3);
        ASSERT_FALSE(first.empty());
        std::vector<IdealGenerators> primes;
        for (const auto& comp : first) {
            EXPECT_EQ(comp.primary.front().variables(), vars);
            EXPECT_EQ(canonical(ideal_radical(comp.primary, 3)), canonical(comp.prime)) << text(comp.primary);
            primes.push_back(comp.prime);
        }
        EXPECT_TRUE(same_ideal_sets(associated_primes(I, 3), primes)) << text(primes);
        const auto again = primary_decomposition_with_primes(I, 3);
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(again[k].primary, first[k].primary);
        IdealGenerators J = first.front().primary;
        for (std::size_t k = 1; k < first.size(); ++k) J = ideal_intersection(J, first[k].primary);
        EXPECT_EQ(canonical(J), canonical(I));
    }
}

// A prime ideal (Singular's minAssGTZ and primdecGTZ give it back as its one
// prime and component) over whose first independent set, x, no coordinate
// generates the quotient (degree 12 over Q(x), coordinates of degree 6, 3 and
// 6), while z does over w: each command answers the ideal itself, and the
// primality test says prime.
TEST(DecompositionProperties, PrimeWithoutGeneratingCoordinateOverFirstParameters) {
    const auto vars = split("x,y,z,w", ',');
    const IdealGenerators I = ideal("7*x*w^2 + x*y^2 - 4*y, 6*z^2 + 9*y^2, 8*y*z^2 + 3*y + 2", vars);
    EXPECT_EQ(prime_verdict(I), Verdict::yes);
    const PrimaryVerdict v = primary_verdict(I);
    ASSERT_EQ(v.verdict, Verdict::yes);
    EXPECT_EQ(canonical(v.radical), canonical(I));
    EXPECT_TRUE(same_ideal_sets(minimal_primes(I, 4), {I}));
    EXPECT_TRUE(same_ideal_sets(associated_primes(I, 4), {I}));
    EXPECT_TRUE(same_ideal_sets(primary_decomposition(I, 4), {I}));
}

// A method's own budget running out is a hand-over (false); the caller's
// limit running out is Error 304.
TEST(DecompositionLimits, OwnBudgetHandsOver) {
    auto spin = [] {
        for (;;) check_wall_clock();
    };
    EXPECT_TRUE(run_within_budget(50, [] {}));
    EXPECT_FALSE(run_within_budget(5, spin));
    ScopedWallClockLimit caller(5);
    try {
        run_within_budget(1000, spin);
        ADD_FAILURE() << "returned past the caller's limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
    }
}

// The driver gives each method a budget of its own and hands over when it runs
// out; the caller's own limit must still end the call with Error 304.
TEST(DecompositionLimits, CallersWallClockPasses) {
    const auto vars = split("a,b,c,d", ',');
    const IdealGenerators cyclic4 =
        ideal("a + b + c + d, a*b + b*c + c*d + d*a, a*b*c + b*c*d + c*d*a + d*a*b, a*b*c*d - 1", vars);
    ScopedWallClockLimit budget(1);
    try {
        primary_decomposition(cyclic4, 4);
        ADD_FAILURE() << "finished within 1 ms";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
    }
}

}  // namespace
}  // namespace orvanel
