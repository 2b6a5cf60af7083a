// The radical by reduction to dimension zero: its pieces met under the graded
// order, the view over the independent set whose basis comes soonest, the
// proofs that an ideal is radical read off an image modulo a prime or, for a
// complete intersection, off its Jacobian minors, and the resumption of a
// reduction its budget stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/parametric_ideal.h"
#include "commalg/prime_components.h"
#include "groebner/fglm.h"
#include "commalg/radical.h"
#include "commalg/radical_jacobian.h"
#include "commalg/radical_modp.h"
#include "decomposition_test_util.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

using catest::poly;
using catest::text;

std::vector<PolyQ> with_element(std::vector<PolyQ> gens, const PolyQ& p) {
    gens.push_back(p);
    return gens;
}

std::vector<PolyQ> ideal_of(const std::vector<std::string>& texts, const std::vector<std::string>& vars) {
    std::vector<PolyQ> out;
    for (const std::string& t : texts) out.push_back(poly(t, vars));
    return out;
}

// Radical ideals are shown so, by a coordinate or, where no coordinate
// separates the points, by a linear form; an ideal that is not radical never
// is. The dimension is that of the quotient (its standard monomials).
TEST(RadicalByPrimeImage, ShowsRadicalExactlyWhereItIs) {
    const std::vector<std::string> vars{"x", "y"};
    struct Case {
        std::vector<std::string> gens;
        std::uint64_t dimension;
        bool radical;
    };
    const std::vector<Case> cases = {
        {{"x^2 - 1", "y^2 - 1"}, 4, true},            // four points, no coordinate separates them
        {{"x^3 - 2", "y^2 - x"}, 6, true},            // a prime: one orbit of six points
        {{"x^2", "y"}, 2, false},                     // a double point
        {{"x^3 - x^2 - x + 1", "y - 2"}, 3, false},   // (x - 1)^2 (x + 1)
        {{"x^2 - 2", "x^2*y^2 - 2*x*y + 1"}, 4, false},  // (xy - 1)^2: a double point over each root
        {{"x*y - 3", "x^2 + y^2 - 7"}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens.front());
        const std::vector<PolyQ> G = graded_basis(ideal_of(c.gens, vars), "test");
        EXPECT_EQ(radical_by_prime_image(G, c.dimension), c.radical);
    }
}

// The Jacobian criterion proves radical the complete intersections that are,
// and nothing else: not the non-radical ones, not ideals with more generators
// than their codimension.
TEST(RadicalByJacobian, ProvesRadicalCompleteIntersectionsOnly) {
    const std::vector<std::string> vars{"x", "y", "z"};
    struct Case {
        std::vector<std::string> gens;
        bool radical;
    };
    const std::vector<Case> cases = {
        {{"x^2 + y^2 - 1", "z - x*y"}, true},     // a smooth curve
        {{"x^2 - y^3", "z"}, true},               // a cusp: singular at one point only
        {{"x^2 - y^3", "z^2"}, false},            // the cusp doubled
        {{"x^2 - x", "y^2", "z"}, false},         // a double point beside a double point
        {{"x^2 - x", "y^2 - 1", "z - x*y"}, true},  // four points
        {{"x*y", "x*z"}, false},                  // codimension 1: a plane and a line
        {{"x*y", "y*z", "x*z"}, false},           // three lines: three generators, codimension 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens.front() + ", " + c.gens.back());
        const std::vector<PolyQ> I = ideal_of(c.gens, vars);
        EXPECT_EQ(proves_complete_intersection_radical(I, graded_basis(I, "test")), c.radical);
    }
    // A radical curve whose basis of I + minors over Q takes a minute: its
    // image modulo p decides at once.
    const std::vector<PolyQ> curve = ideal_of({"-2*x^2*w - 4*x*z^2 + 4*y*w^2 + 5*z*w^2 - 3", "-4*x*y + 2*y^2",
                                               "4*y^4 + 2*z*w^3 + 2*x*y*z - 2*y*z*w - 2"},
                                              {"w", "x", "y", "z"});
    EXPECT_TRUE(proves_complete_intersection_radical(curve, graded_basis(curve, "test")));
    // Minors of 17 rows are past the determinants' size: no proof, and the
    // radical, the line x0 = ... = x17, still answers.
    std::vector<std::string> many;
    for (int i = 0; i < 18; ++i) many.push_back("x" + std::to_string(i));
    std::vector<PolyQ> line;
    for (int i = 0; i + 1 < 18; ++i) line.push_back(poly("x" + std::to_string(i) + " - x" + std::to_string(i + 1), many));
    EXPECT_FALSE(proves_complete_intersection_radical(line, graded_basis(line, "test")));
    IdealGenerators R;
    ASSERT_NO_THROW(R = ideal_radical(line, many.size()));
    EXPECT_EQ(R, lex_basis_through_graded(line, "test"));
}

// One quotient by the Jacobian minors takes a complete intersection to its
// radical, proven: a doubled point and a doubled circle, each beside nothing
// or beside a reduced piece, are met in the step. Ideals that are no complete
// intersections give nothing.
TEST(RadicalByJacobian, QuotientStepTakesCompleteIntersectionsToTheirRadical) {
    const std::vector<std::string> vars{"x", "y", "z"};
    struct Case {
        std::vector<std::string> gens, radical;  // no radical: nothing
    };
    const std::vector<Case> cases = {
        {{"x^2", "y^2", "z"}, {"x", "y", "z"}},
        {{"x^4 + 2*x^2*y^2 + y^4 - 2*x^2 - 2*y^2 + 1", "z"}, {"x^2 + y^2 - 1", "z"}},
        // (x^2 + y^2 - 1)^2 (x - 3), z
        {{"x^5 + 2*x^3*y^2 + x*y^4 - 2*x^3 - 2*x*y^2 + x - 3*x^4 - 6*x^2*y^2 - 3*y^4 + 6*x^2 + 6*y^2 - 3", "z"},
         {"x^3 + x*y^2 - x - 3*x^2 - 3*y^2 + 3", "z"}},
        {{"x^3 - x^2", "y - x*z", "z^2 - z"}, {"x^2 - x", "y - x*z", "z^2 - z"}},
        {{"x*y", "y*z", "x*z"}, {}},
        {{"x^2", "x*y"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens.front() + ", " + c.gens.back());
        const std::vector<PolyQ> I = ideal_of(c.gens, vars);
        std::optional<std::vector<PolyQ>> K;
        ASSERT_NO_THROW(K = complete_intersection_radical(I, graded_basis(I, "test")));
        if (c.radical.empty()) {
            EXPECT_FALSE(K);
            continue;
        }
        ASSERT_TRUE(K);
        EXPECT_EQ(*K, graded_basis(ideal_of(c.radical, vars), "test"));
    }
}

// Complete intersections of fresh sets, of dimension 1 and multiplicity 17 to
//30, whose radicals missed the limit: every other route ran out its budget,
// the reduction to dimension zero finished past ten seconds or not at all.
// The step's radical is the peer's, and so is the command's.
TEST(RadicalByJacobian, FormerStallsOfFreshSets) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/commalg/data/ci_radicals.txt");
    ASSERT_TRUE(in);
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '/') continue;
        const std::vector<std::string> f = catest::split(line, '|');
        ASSERT_EQ(f.size(), 4u);
        SCOPED_TRACE(f[0]);
        ++rows;
        const std::vector<std::string> vars = catest::split(f[1], ',');
        const IdealGenerators I = catest::ideal(f[2], vars), peer = catest::ideal(f[3], vars);
        std::optional<std::vector<PolyQ>> K;
        IdealGenerators R;
        {
            ScopedWallClockLimit limit(60000);
            ASSERT_NO_THROW(K = complete_intersection_radical(I, graded_basis(I, "test")));
            ASSERT_NO_THROW(R = ideal_radical(I, vars.size()));
        }
        ASSERT_TRUE(K);
        EXPECT_EQ(*K, graded_basis(peer, "test"));
        EXPECT_EQ(R, lex_basis_through_graded(peer, "test"));
    }
    EXPECT_EQ(rows, 3);
}

// The saturation under the graded order is the lexicographic one.
TEST(IdealOperations, GradedSaturationMatchesLexSaturation) {
    const std::vector<std::string> vars{"x", "y", "z"};
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"x*y", "x*z"}, "x"},
        {{"x^2*y - y^3", "x*y^2*z - z^2", "y^2*z^2 - x"}, "y"},
        {{"x^3 - y*z^2", "x*y^2 - x^2*z - y^2*z + x*z^2"}, "x - z"},  // (x - z)(y^2 - xz)
    };
    for (const auto& [gens, f] : cases) {
        SCOPED_TRACE(f);
        const std::vector<PolyQ> I = ideal_of(gens, vars);
        const PolyQ h = poly(f, vars);
        EXPECT_EQ(graded_saturation(I, h), graded_basis(ideal_saturation(I, h), "test"));
    }
}

// A prime over K = Q(z) whose basis gives x as y^10 z^3 / 625: the random
// forms leave x out (a dense form's minimal polynomial carries y^10 z^3 in
// every power and took seconds, in the prime verdict of a small ideal's
// primary decomposition), and still separate: the first of them has an
// irreducible minimal polynomial of degree dim_K K[Y]/P = 24, the verdict.
TEST(ZeroDimensionalPieces, RandomFormsLeaveOutCoordinatesTheBasisGives) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const std::vector<PolyQ> P = ideal_of({"w^2 + 4", "625*x - y^10*z^3", "y^12*z^4 + 3125"}, vars);
    const ParametricIdeal view = parametric_ideal(graded_basis(P, "test"), vars, {3});
    ASSERT_EQ(view.ny, 3u);
    const std::uint64_t D = parametric_dimension(view);
    ASSERT_EQ(D, 24u);
    for (std::uint32_t attempt = 0; attempt < 4; ++attempt) {
        const std::vector<Rational> form = random_form(view, attempt);
        EXPECT_TRUE(form[1].is_zero()) << attempt;
        EXPECT_TRUE(!form[0].is_zero() || !form[2].is_zero()) << attempt;
    }
    std::optional<MinimalPolynomial> m;
    for (std::uint32_t attempt = 0; attempt < 4 && !m; ++attempt) {
        const std::vector<Rational> form = random_form(view, attempt);
        if (form[0].is_zero() || form[2].is_zero()) continue;
        m = minimal_polynomial(view, form);
    }
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->degree, D);
    EXPECT_EQ(m->factors.size(), 1u);
    EXPECT_EQ(prime_verdict(P), Verdict::yes);
    // Without a coordinate the basis gives, the form stays as it was drawn.
    const ParametricIdeal plain = parametric_ideal(ideal_of({"x^2 - 2", "y^2 - 3"}, {"x", "y"}), {"x", "y"}, {});
    EXPECT_EQ(random_form(plain, 5), random_form(plain.ny, 5));
}

// A zero-dimensional radical ideal plus p(λ) for a linear form λ and p a
// power of a factor of λ's minimal polynomial times a unit: the value reduced
// modulo the ideal adds the same ideal as p(λ) expanded, the component of that
// factor, on at most as many terms as the quotient has standard monomials.
// The graded basis proven by the count of its standard monomials (the
// factor's degree) is the one over Q; a wrong count proves nothing.
TEST(ZeroDimensionalPieces, ReducedFormValueAndBasisOfKnownDimension) {
    const std::vector<std::string> vars{"x", "y", "z"};
    const std::vector<PolyQ> I = ideal_of({"x^2 - 2", "y^2 - 2", "z^2 - x*y - 1"}, vars);
    const ParametricIdeal view = parametric_ideal(I, vars, {});
    const std::uint64_t D = parametric_dimension(view);
    ASSERT_EQ(D, 8u);
    const std::vector<Rational> form{Rational(2), Rational(-3), Rational::one()};
    const MinimalPolynomial m = minimal_polynomial(view, form);
    ASSERT_EQ(m.degree, D);
    ASSERT_GE(m.factors.size(), 2u);
    const PolyQ& f = m.factors.front().factor;
    const PolyQ p = f * f * f * poly("t^2 + 1/7", m.vars);
    const PolyQ expanded = substitute_form(p, view, form);
    const PolyQ reduced = reduced_form_value(p, view, form);
    EXPECT_LE(reduced.size(), D);
    const std::vector<PolyQ> component = graded_basis(with_element(I, expanded), "test");
    EXPECT_EQ(graded_basis(with_element(I, reduced), "test"), component);
    EXPECT_EQ(gb::quotient_dimension(component), std::optional<std::size_t>(f.degree_in(0)));
    // The minimal polynomial itself vanishes modulo the ideal.
    PolyQ mu(m.vars, Rational::one());
    for (const PolyFactor& g : m.factors) mu = mu * g.factor;
    EXPECT_TRUE(reduced_form_value(mu, view, form).is_zero());

    const std::vector<PolyQ> gens = with_element(I, reduced);
    EXPECT_EQ(graded_basis_of_dimension(gens, f.degree_in(0)), std::optional<std::vector<PolyQ>>(component));
    EXPECT_EQ(graded_basis_of_dimension(gens, f.degree_in(0) + 1), std::nullopt);
    EXPECT_EQ(graded_basis_of_dimension(I, D), std::optional<std::vector<PolyQ>>(graded_basis(I, "test")));
}

// Ideals of fresh random sets whose radical ran past a minute: the reduction
// over the independent set read off the graded basis built lexicographic
// bases of megabytes, where another set's are a few kilobytes, or saturated
// by denominators of degree 57 an ideal that is a radical complete
// intersection; in the last, the branch I + h for a denominator h was a
// zero-dimensional ideal of degree 280 that adds no point. The first and
// third are radical; the radicals of the second and the last are the peer's.
// Each reduction is first stopped by a short budget, then resumed from what
// it kept.
TEST(RadicalByReduction, FormerStallsOfFreshSets) {
#if defined(__SANITIZE_ADDRESS__)
    // The portfolio's method budgets buy a fraction of the work under the
    // sanitizers' slowdown, and the slower routes then run past the limit.
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const std::vector<PolyQ> radical_ideal =
        ideal_of({"-4*x^2 + 2*z^2 + 4*z*w", "5*x*y*z*w + 3*x*w^3 - 3*x*w^2 + x*y", "4*x*y^2 - z^2*w - x - 2"}, vars);
    const std::vector<PolyQ> other = ideal_of(
        {"x^2*w + 3*x*z*w + 2*y^2*z + 4*x*z - y", "-2*y^2*w^2 - 5*y*z^2*w - 3*w^4 - 5*y^3 - y*z", "x*w - 2*w^2"}, vars);
    const std::vector<PolyQ> peer = ideal_of(
        {"2w2-wx", "40wxz-20x2z-4wz2+2xz2-10wy+5xy", "10wy2-5xy2+2wz-xz",
         "40wx2+60x2z+80y2z+12wz2-6xz2+30wy-15xy+160xz-40y",
         "200x3z+600x2z2+800y2z2+124wz3-62xz3+100wxy-50x2y+310wyz-155xyz+1600xz2-400yz",
         "800x2y2-1200xy2z+2700x2z2+8000wyz2+3600y2z2+540wz3-270xz3+8000y3-2400x2z+1350wyz-675xyz-32wz2+7216xz2-"
         "80wy+640xy-200yz",
         "1280y4z-1600x2yz2+720xy2z2-1620x2z3-14720wyz3+160xyz3-2160y2z3-324wz4+162xz4-3200xy3+2560xy2z-14400y3z-"
         "1440x2z2-810wyz2+405xyz2-3840y2z2-576wz3-4032xz3-480wxy-640y3-1440wyz-280xyz+160wz2-7760xz2-1800yz2+1920yz"},
        vars);
    const std::vector<PolyQ> complete_intersection = ideal_of({"-x^2*y*z - 4*x^2*y*w - 5*y*z*w^2 - x*z^2 - 2*x",
                                                      "-2*x*z^2 + 4*y*z*w - 5*z*w^2 - 2*x*w - 2*y", "-3*x*z - 4*y^2 + w"},
                                                     vars);
    const std::vector<PolyQ> branch_inside = ideal_of(
        {"x*y - 3*y*w + w^2 - 3*x", "5*x^2*w + 4*x*y^2 - 2*y*z^2 - y*z*w + 3*w^3", "-x^2*y - 4*y*z*w + 3*w^2"}, vars);
    const std::vector<PolyQ> branch_peer = ideal_of(
        {"w2-3wy+xy-3x",
         "x2y+4wyz-9wy+3xy-9x",
         "wxy-3xy2-4y2z+3wy+12yz-9w",
         "5wx2+27wy2-14xy2-wyz-12y2z-2yz2+9wx+9wy+27xy+36yz-27w",
         "27xy3+12wy2z-61xy2z+20y3z+2wyz2-86y2z2-15x3-42wy2+63xy2+48wyz+3xyz+12y2z+240yz2+18x2+18wy-36xy-180wz"
         "-216yz+162w+27x",
         "729wy3-1479wy2z-314xy2z-44y3z+28wyz2-1258y2z2-210x3+3300wy2-90xy2+672wyz-1578xyz+492y2z+3360yz2+1215"
         "wx+252x2+9wy+3141xy-2520wz-1080yz+810w+378x",
         "5x4-108wy2z+56xy2z+4wyz2+48y2z2+8yz3+9x3+243wy2-207xy2-81wyz-105xyz-168y2z-6wz2-144yz2+81wx-27x2+207"
         "wy+216xy+108wz-9xz+504yz-378w+81x",
         "34992y4z-29226wy2z2-14942xy2z2+17566y3z2+88wyz3-2704y2z3-660x3z-27120wy2z+30960xy2z+163950wyz2+32532"
         "xyz2+37788y2z2+10560yz3+98415x3+531441xy2-24300wxz+792x2z-151812wyz+89541xyz+393660y2z-7920wz2-35262"
         "yz2+177147x2-826686wy+177147xy+36288wz-392472xz-2125764yz+1594323w-531441x"},
        vars);
    for (const auto& [I, expected] : {std::pair{radical_ideal, radical_ideal}, std::pair{other, peer},
                                      std::pair{complete_intersection, complete_intersection},
                                      std::pair{branch_inside, branch_peer}}) {
        SCOPED_TRACE(text(I));
        IdealGenerators R, graded;
        {
            ScopedWallClockLimit limit(60000);
            ASSERT_NO_THROW(R = ideal_radical(I, vars.size()));
            ReductionProgress progress;
            ASSERT_NO_THROW(run_within_budget(100, [&] { graded = graded_radical_by_reduction(I, &progress); }));
            ASSERT_NO_THROW(graded = graded_radical_by_reduction(I, &progress));
        }
        EXPECT_EQ(graded, graded_basis(expected, "test"));
        std::vector<PolyQ> own;
        for (const PolyQ& g : R) own.push_back(g.monic());
        sort_basis_lex(own);
        EXPECT_EQ(own, lex_basis_through_graded(expected, "test")) << text(R);
    }
}

// An ideal of a fresh set whose variety is a plane and three curves: its
// radical's reduction saturated by the product of nine denominators (a
// minute), where one at a time takes a second. The minimal primes of the
// curves' piece branched on I + h for a denominator of degree 18, a
// zero-dimensional ideal of degree 216 whose points all lie on the curves:
// the minimal primes of its coordinates took a minute. The radical and the
// primes are Singular's.
TEST(RadicalByReduction, FormerStallsOfLargeDenominators) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const std::vector<std::string> vars{"x", "y", "z", "w"};
    const std::vector<PolyQ> I = ideal_of({"-4*x^4 + 5*y^2*z^2 - 3*x^2*z",
                                           "-5*x^2*y*w + 3*x*y^2*w - 2*y*z^3 + 5*x^2*y - y*z^2", "y*z*w - x*z + 2*z*w"},
                                          vars);
    const std::vector<PolyQ> peer = ideal_of(
        {"yzw-xz+2zw", "xyw-x2+2xw", "2yz3+5x3-8x2y+yz2-10x2w+6x2-12xw", "2xz3+5x3w-4z3w-10x2w2-8x3+xz2+22x2w-2z2w-12xw2",
         "4x4-5y2z2+3x2z",
         "8x3z2+4x3z+25x2yz-40xy2z-15x3w+12z3w+30x2w2+24x3-50x2z+30xyz-66x2w+100xzw+6z2w+36xw2-60xz+120zw",
         "8x3yz+4x3y+25x2y2-40xy3+16x3z+6xyz2+8x3-50xy2+3xyz+12xz2+6xz",
         "32z3w3+80x2w4+6z4w+15x2zw2-128x2w3+16z2w3+96xw4-24x2zw+3z3w+18xzw2",
         "8x2y2z2+4x2y2z+25xy3z-40y4z+16x2yz2-15x3y+24x2y2+8x2yz-50y3z+30x2y"},
        vars);
    const std::vector<PolyQ> curves = ideal_of(
        {"5*y^2*z^2 - 3*x^2*z - 4*x^4", "z^2 + 2*z^3 - 3*x*y*w - 5*x^2 + 5*x^2*w", "x - 2*w - y*w"}, vars);
    const std::vector<std::vector<PolyQ>> peer_primes{
        ideal_of({"y*w - x + 2*w", "2*z^3 + 5*x^2*w - 8*x^2 + z^2 + 6*x*w",
                  "8*x^2*y*z + 4*x^2*y + 25*x*y^2 - 40*y^3 + 16*x^2*z + 6*y*z^2 + 8*x^2 - 50*y^2 + 3*y*z + 12*z^2 + 6*z",
                  "8*x^3*z + 4*x^3 + 25*x^2*y - 40*x*y^2 + 6*x*z^2 - 50*x^2 + 30*x*y + 3*x*z + 100*x*w - 60*x + 120*w",
                  "4*x^4 - 5*y^2*z^2 + 3*x^2*z"},
                 vars),
        ideal_of({"x", "z", "w"}, vars), ideal_of({"x", "z", "y + 2"}, vars)};
    IdealGenerators R;
    std::vector<IdealGenerators> primes;
    {
        ScopedWallClockLimit limit(60000);
        ASSERT_NO_THROW(R = ideal_radical(I, vars.size()));
        ASSERT_NO_THROW(primes = minimal_primes_by_reduction(curves));
    }
    std::vector<PolyQ> own;
    for (const PolyQ& g : R) own.push_back(g.monic());
    sort_basis_lex(own);
    EXPECT_EQ(own, lex_basis_through_graded(peer, "test")) << text(R);
    ASSERT_EQ(primes.size(), peer_primes.size());
    for (const std::vector<PolyQ>& P : peer_primes)
        EXPECT_TRUE(std::any_of(primes.begin(), primes.end(), [&](const IdealGenerators& Q) {
            return basis_contains(graded_basis(Q, "test"), P) && basis_contains(graded_basis(P, "test"), Q);
        })) << text(P);
}

// A curve of a fresh set with three components, whose radical took 0.4 s and
// whose minimal primes ran past a minute: each prime's lexicographic basis
// over the original list was converted from the block lexicographic basis of
// a contraction, with large coefficients, by the exact method once the
// modular one gave up. The primes are Singular's minAssGTZ.
TEST(RadicalByReduction, FormerStallOfPrimesThroughABlockBasis) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const std::vector<PolyQ> I = ideal_of({"-5*x*y + 2*y*z - 4*z^2 + 4*z*w", "-4*y^2 - 2*z^2 - 5*x - 3*y - 2*z",
                                           "2*y^3*z + 3*y^2*z^2 + 4*z^3 - 4*x^2 + 3*y*z"},
                                          vars);
    const std::vector<std::vector<PolyQ>> peer_primes{
        ideal_of({"64y4-50y3z-11y2z2+16z4+96y3+64y2z+48yz2-68z3+36y2-27yz+16z2", "4y3+2yz2+3y2+4wz+4yz-4z2",
                  "86y2z-50yz2-32z3+128wy-75y2-100wz-276yz+236z2+96w+150y-128z", "4/5y2+2/5z2+x+3/5y+2/5z"},
                 vars),
        ideal_of({"z", "y", "4/5y2+2/5z2+x+3/5y+2/5z"}, vars), ideal_of({"z", "4y+3", "4/5y2+2/5z2+x+3/5y+2/5z"}, vars)};
    std::vector<IdealGenerators> primes;
    {
        ScopedWallClockLimit limit(60000);
        ASSERT_NO_THROW(primes = minimal_primes(I, vars.size()));
    }
    EXPECT_TRUE(catest::same_ideal_sets(primes, peer_primes)) << text(primes);
}

// A curve of a fresh set whose quotient over the field K = Q(w) is generated
// by z alone, with a minimal polynomial that is not square-free: the minimal
// polynomials of the other coordinates, each an elimination over K, ran past
// a minute, where the square-free part of the first already gives the radical
// over K. Over K it agrees with Singular's radical.
TEST(RadicalByReduction, FormerStallOfAGeneratingCoordinate) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time-limited rows run in the optimised build";
#endif
    const std::vector<std::vector<std::string>> rows = catest::data_rows("curvilinear_radical.txt");
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string> vars = catest::split(rows[0][1], ',');
    const IdealGenerators I = catest::ideal(rows[0][2], vars);
    const std::vector<PolyQ> peer = graded_basis(catest::ideal(rows[0][3], vars), "test");
    const ParametricIdeal view = parametric_ideal(graded_basis(I, "test"), vars, {0});
    std::optional<ParametricIdeal> radical;
    {
        ScopedWallClockLimit limit(60000);
        ASSERT_NO_THROW(radical = extension_radical(view));
    }
    // Over K the radical and the peer's have one dimension, and so has their sum.
    const std::uint64_t dimension = parametric_dimension(parametric_ideal(peer, vars, {0}));
    std::vector<PolyQ> sum = extension_generators(*radical);
    for (const PolyQ& g : to_block(peer, *radical)) sum.push_back(g);
    EXPECT_EQ(parametric_dimension(*radical), dimension);
    EXPECT_EQ(parametric_dimension(parametric_like(*radical, sum)), dimension);
}

}  // namespace
}  // namespace orvanel
