// Singularities: local standard bases, Milnor and Tjurina numbers (ADE and
// unimodal normal forms, whose values are classical), spectra, tangent cones
// and singular loci, plane-curve genera, normalization, cohomology formulas and
// local cohomology of monomial ideals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "commalg/cohomology_formulas.h"
#include "commalg/curves_through_origin.h"
#include "commalg/local_cohomology.h"
#include "commalg/local_length_modp.h"
#include "commalg/local_standard_basis.h"
#include "commalg/normalization.h"
#include "commalg/plane_curves.h"
#include "commalg/singularities.h"
#include "commalg/truncated_accumulator.h"
#include "commalg_test_util.h"
#include "groebner/groebner.h"
#include "groebner/reduction.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using catest::ideal;
using catest::poly;

const std::vector<std::string> xy{"x", "y"};
const std::vector<std::string> xyz{"x", "y", "z"};

std::string rational_list(const std::vector<Rational>& v) {
    std::string out;
    for (const auto& r : v) out += (out.empty() ? "" : ", ") + r.to_string();
    return out;
}

TEST(LocalStandardBasis, NormalFormsTerminateUnderTheLocalOrder) {
    // x - x^2 is a unit times x in the local ring: x reduces to zero.
    EXPECT_TRUE(local_normal_form(poly("x", {"x"}), {poly("x - x^2", {"x"})}).is_zero());
    const auto basis = local_standard_basis({poly("2*x*y", xy), poly("x^2 + 4*y^3", xy)});
    const auto leads = local_leading_exponents(basis, 2);
    EXPECT_EQ(count_standard_monomials(leads, 2), std::optional<std::uint64_t>(5));  // D5: x^2*y + y^4
    EXPECT_TRUE(local_standard_basis({}).empty());
}

TEST(LocalStandardBasis, DenseRanksFollowTheLocalOrder) {
    // Ranks number the monomials below the cap in the order of their packed
    // keys; entries come back in rank order with their monomials.
    using namespace local_modp;
    for (const auto& [n, cap] : std::vector<std::pair<std::size_t, std::uint32_t>>{{1, 9}, {3, 11}, {4, 9}, {6, 5}}) {
        SCOPED_TRACE(n);
        const Packing pack(n);
        std::vector<Key> all;
        std::vector<std::uint32_t> e(n, 0);
        auto enumerate = [&](auto&& self, std::size_t i, std::uint32_t used) -> void {
            if (i == n) {
                all.push_back(pack.pack(e));
                return;
            }
            for (e[i] = 0; used + e[i] < cap; ++e[i]) self(self, i + 1, used + e[i]);
            e[i] = 0;
        };
        enumerate(enumerate, 0, 0);
        std::sort(all.begin(), all.end());
        ASSERT_EQ(TruncatedAccumulator::monomials_below(n, cap), all.size());
        TruncatedAccumulator acc(pack, n, cap, 101);
        ASSERT_EQ(acc.size(), all.size());
        for (std::size_t r = 0; r < all.size(); ++r) ASSERT_EQ(acc.rank(all[r]), r);
        EXPECT_EQ(acc.end_of(cap - 1), static_cast<std::size_t>(std::count_if(
                                           all.begin(), all.end(), [&](Key k) { return pack.degree(k) + 1 < cap; })));
        const std::size_t last = all.size() - 1;
        acc.add(7, all[7], 100);
        acc.add(last, all[last], 5);
        acc.add(7, all[7], 3);
        EXPECT_EQ(acc.next(0, acc.size()), 7u);
        EXPECT_TRUE(acc.key(7) == all[7]);
        EXPECT_EQ(acc.take(7), 2u);
        EXPECT_EQ(acc.next(8, acc.size()), last);
        EXPECT_EQ(acc.next(0, last), last);
        EXPECT_TRUE(acc.key(last) == all[last]);
        EXPECT_EQ(acc.take(last), 5u);
        EXPECT_EQ(acc.next(0, acc.size()), acc.size());
    }
    EXPECT_EQ(TruncatedAccumulator::monomials_below(4, 40), 123410u);  // C(43, 4)
    EXPECT_EQ(TruncatedAccumulator::monomials_below(8, 200), UINT64_MAX);
}

TEST(MilnorNumber, ClassicalSingularities) {
    struct Case {
        const char* f;
        std::vector<std::string> vars;
        std::uint64_t mu, tau;
    };
    for (const Case& c : std::vector<Case>{
             {"x^2 + y^3", xy, 2, 2},         {"x^3 + y^4", xy, 6, 6},          {"x^3 + x*y^3", xy, 7, 7},
             {"x^3 + y^5", xy, 8, 8},         {"x^2*y + y^5", xy, 6, 6},        {"x^2 + y^70", xy, 69, 69},
             {"x^3 + y^6", xy, 10, 10},       {"x^4 + y^5 + x^2*y^3", xy, 12, 11},
             {"x^5 + y^5 + x^2*y^2", xy, 11, 10}, {"x^2 + y^2 + z^2", xyz, 1, 1}, {"x^3 + y^3 + z^3", xyz, 8, 8},
             {"x + y^2", xy, 0, 0},           {"x^2 + y^2 + 1", xy, 1, 0}}) {
        SCOPED_TRACE(c.f);
        const PolyQ f = poly(c.f, c.vars);
        EXPECT_EQ(milnor_number(f), std::optional<std::uint64_t>(c.mu));
        EXPECT_EQ(tjurina_number(f), std::optional<std::uint64_t>(c.tau));
    }
    // Not isolated: no number at all.
    EXPECT_FALSE(milnor_number(poly("x^2*y^2", xy)).has_value());
    EXPECT_FALSE(milnor_number(poly("x^2", xy)).has_value());
    EXPECT_FALSE(tjurina_number(poly("x^2*y^2", xy)).has_value());
}

TEST(MilnorNumber, TruncationAgreesWithTheFullStandardBasis) {
    // Computing modulo m^D once the staircase is finite must not change the count.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coef(-3, 3), deg(3, 5);
    for (int k = 0; k < 12; ++k) {
        PolyQ::TermList t{{Monomial{3, 0}, Rational(1)}, {Monomial{0, 4}, Rational(1)}};
        for (int j = 0; j < 4; ++j) {
            const int d = deg(rng), i = std::uniform_int_distribution<int>(0, d)(rng), c = coef(rng);
            if (c) t.push_back({Monomial{i, d - i}, Rational(c)});
        }
        const PolyQ f = PolyQ::from_terms(xy, 0, PolyQ::kDefaultParameter, std::move(t));
        const std::vector<PolyQ> jac{f.derivative(0), f.derivative(1)};
        EXPECT_EQ(count_standard_monomials(local_algebra_leads(jac, 2), 2),
                  count_standard_monomials(local_leading_exponents(local_standard_basis(jac), 2), 2));
    }
}

// Random plane curves (some with a squared factor through the origin, so not
// isolated), with Singular's vdim(std(jacob(f))) and vdim(std(f + jacob(f)))
// in the local ordering ds; -1 is Singular's answer for an infinite length.
struct PeerCurve {
    const char* f;
    std::int64_t mu, tau;
};
const std::vector<PeerCurve> kSingularCurves = {
        {"-4*y^2 + x*y + x^3 + y^4 + 4*y^6 - 4*x^4*y^2", 1, 1},
        {"-4*y^2 + 4*y^3 - x^3*y - 2*x^3*y^3 - 3*x^5*y", 5, 5},
        {"4*x*y^2 - 4*x^2*y - x^3*y - 3*x^5 - 4*x^2*y^4", 4, 4},
        {"-3*x*y^2 - 12*x^3*y - x^3*y^2 - 12*x^5 - 4*x^5*y - 4*x^7", -1, -1},
        {"2*x^2*y^2 + 2*x^3*y + y^5 - 2*x*y^4", 10, 9},
        {"-2*y^3 + 2*x*y^2 + 2*x^2*y^2 + 3*x*y^5", -1, -1},
        {"4*x^3 + y^4 + 3*x*y^3 + 4*x^2*y^2 + 3*y^6 - 4*x^5*y + 4*x^6", 6, 6},
        {"y^2 + 4*x*y + 4*y^3 + x^4 - 3*y^5 + x^2*y^3", 1, 1},
        {"-2*y^2 + 4*x*y^2 + 2*x^3 - 3*x^3*y - 4*x^4 - 4*x^3*y^2", 2, 2},
        {"-3*y^2 - 2*y^3 - 2*y^4 + x^4 - 4*x^2*y^3", 3, 3},
        {"-27*x^2 + 81*x^4 - 54*x^5", -1, -1},
        {"y^2 + 4*y^4 - 4*x*y^3 - 3*x^4 + x^5", 3, 3},
        {"-4*y^2 + 2*x^2 + 3*x*y^2 - 4*x^2*y + x^3 + y^4 - 2*x^4*y^2", 1, 1},
        {"-5*y^4 + 4*x^3*y - 4*x*y^5", 9, 9},
        {"3*x^2 - 3*x^3 - 3*y^5 - x*y^4 - 2*x^3*y^2", 4, 4},
        {"2*x*y - 4*x^2 - 2*x^2*y + 4*x^3 + y^4 + x^4 + y^5 + 3*x^2*y^3", 1, 1},
        {"y^2 + 2*x^2 - 2*y^3 - x^5 + 2*x^3*y^3", 1, 1},
        {"9*x^2*y - 24*x*y^3 - 12*x^3*y + 27*x^4 + 16*y^5 + 16*x^2*y^3 - 72*x^3*y^2 + 4*x^4*y - 36*x^5 + 48*x^2*y^4 + 48*x^4*y^2 + 12*x^6", -1, -1},
        {"-3*y^3 + x^3 + 2*y^4 - 2*x*y^3 - 3*x^2*y^3", 4, 4},
        {"x*y - y^3 + 4*x*y^3 + 7*y^6", 1, 1},
        {"2*y^2 - 3*x^3 + 3*x*y^4 - 4*x^5 + 4*x*y^5", 2, 2},
        {"-3*x*y + 4*y^4 + 2*x^3*y + x^4 + 3*x^3*y^3 + 4*x^6", 1, 1},
        {"-y^2 - 4*y^3 - 3*x*y^3 + 3*x^2*y^2", -1, -1},
        {"4*x*y - y^3 + 3*x^2*y + 3*x*y^3 - x^2*y^2 - y^5", 1, 1},
        {"-12*x^2 + 48*x*y^2 - 48*x^3 - 48*y^4 + 96*x^2*y^2 + 4*x^3*y - 48*x^4 - 16*x^2*y^3 - 4*x^3*y^2 + 16*x^4*y + 16*x*y^5 + 16*x^2*y^4 - 32*x^3*y^3 - 16*x^4*y^2 + 16*x^5*y - 16*x*y^6 + 32*x^3*y^4 - 16*x^5*y^2", -1, -1},
        {"2*y^2 - x*y - 2*x^3*y^2 + 4*x^3*y^3 - 3*x^4*y^2", 1, 1},
        {"-y^2 - 2*x*y^2 - 4*x^3 + 4*x^3*y^3", 2, 2},
        {"-6*x*y - 2*x^3 + y^4 + x^4 + 4*x^2*y^3 + 2*x^3*y^3", 1, 1},
        {"3*x*y - 4*x^2*y + x^3 + x^2*y^3 - 3*y^6 - 2*x^5*y", 1, 1},
        {"-y^2 - 4*x^2 + 3*x*y^2 - x^3*y^3", 1, 1},
};

std::optional<std::uint64_t> from_peer(std::int64_t v) {
    return v < 0 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(v));
}

std::optional<std::uint64_t> from_modular(const ModularLocalLength& m) {
    EXPECT_NE(m.kind, ModularLocalLength::Kind::no_answer);
    return m.kind == ModularLocalLength::Kind::finite ? std::optional<std::uint64_t>(m.length) : std::nullopt;
}

std::vector<PolyQ> tjurina_generators(const PolyQ& f) {
    std::vector<PolyQ> g{f};
    for (auto& d : nonzero_partial_derivatives(f)) g.push_back(std::move(d));
    return g;
}

TEST(MilnorNumber, ModularRouteMatchesSingular) {
    for (const auto& c : kSingularCurves) {
        SCOPED_TRACE(c.f);
        const PolyQ f = poly(c.f, xy);
        EXPECT_EQ(milnor_number(f), from_peer(c.mu));
        EXPECT_EQ(tjurina_number(f), from_peer(c.tau));
        const std::uint32_t p = random_word_prime();
        EXPECT_EQ(from_modular(local_length_mod_prime(nonzero_partial_derivatives(f), 2, p)), from_peer(c.mu));
        EXPECT_EQ(from_modular(local_length_mod_prime(tjurina_generators(f), 2, p)), from_peer(c.tau));
    }
}

TEST(MilnorNumber, ModularRouteMatchesTheRationalOne) {
    // Random germs in two and three variables with rational coefficients; the
    // rational standard basis (with the degree cut) is the reference.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> num(-6, 6), den(1, 4), deg(2, 6);
    for (int k = 0; k < 40; ++k) {
        const std::vector<std::string>& vars = k % 4 == 3 ? xyz : xy;
        const int n = static_cast<int>(vars.size());
        PolyQ::TermList t;
        for (int i = 0; i < n; ++i) {  // pure powers keep most of them isolated
            std::vector<int> e(n, 0);
            e[i] = 3 + (k + i) % 3;
            t.push_back({Monomial(e), Rational(1)});
        }
        for (int j = 0; j < 5; ++j) {
            std::vector<int> e(n, 0);
            for (int left = deg(rng); left > 0; --left) ++e[std::uniform_int_distribution<int>(0, n - 1)(rng)];
            const int a = num(rng);
            if (a) t.push_back({Monomial(e), Rational(a) / Rational(den(rng))});
        }
        const PolyQ f = PolyQ::from_terms(vars, 0, PolyQ::kDefaultParameter, std::move(t));
        SCOPED_TRACE(k);
        for (const auto& g : {nonzero_partial_derivatives(f), tjurina_generators(f)}) {
            const auto rational = count_standard_monomials(local_algebra_leads(g, vars.size()), vars.size());
            EXPECT_EQ(from_modular(local_length_mod_prime(g, vars.size(), random_word_prime())), rational);
            const auto agreed = local_length_two_primes(g, vars.size());
            ASSERT_TRUE(agreed.has_value());
            EXPECT_EQ(*agreed, rational);
        }
    }
}

TEST(MilnorNumber, LatePurePowersMatchSingular) {
    // Germs whose pure powers enter the leads of the standard basis only at a
    // high degree while the staircase closes well below it; Singular's milnor
    // and tjurina in the ring ds, from data/make_late_powers.sing. One prime's
    // images are checked as well, since the command's route may fall back.
    for (const auto& row : catest::data_rows("late_powers.txt")) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE(row[1]);
        const std::vector<std::string> vars = catest::split(row[0], ',');
        const PolyQ f = poly(row[1], vars);
        const auto mu = from_peer(std::stoll(row[2])), tau = from_peer(std::stoll(row[3]));
        EXPECT_EQ(milnor_number(f), mu);
        EXPECT_EQ(tjurina_number(f), tau);
        const std::uint32_t p = random_word_prime();
        EXPECT_EQ(from_modular(local_length_mod_prime(nonzero_partial_derivatives(f), vars.size(), p)), mu);
        EXPECT_EQ(from_modular(local_length_mod_prime(tjurina_generators(f), vars.size(), p)), tau);
    }
}

TEST(MilnorNumber, NonIsolatedSettledWithinASmallBudget) {
    // The standard basis of a singularity that is not isolated takes a few
    // steps: it must be found within a budget far below the quick one, not
    // after rising degree caps that each leave the staircase open (and fill
    // ever larger dense tables below them). Singular: vdim -1 for all.
    const std::vector<std::string> xyzw{"x", "y", "z", "w"};
    struct Germ {
        const char* f;
        const std::vector<std::string>& vars;
    };
    const std::uint32_t p = 2147483629u;
    for (const Germ& g : {Germ{"x^2*y^2 + z^2", xyz}, Germ{"x*y^2 + z^4", xyz}, Germ{"x^2 + y^2*z^2", xyz},
                          Germ{"x*y*z + x^3", xyz}, Germ{"x*y*z", xyz}, Germ{"x*y*z*w", xyzw},
                          Germ{"x^2*y^2", xy}, Germ{"x^4 - 2*x^2*y^3 + y^6", xy}, Germ{"x^2", xy}}) {
        SCOPED_TRACE(g.f);
        const PolyQ f = poly(g.f, g.vars);
        for (const auto& gens : {nonzero_partial_derivatives(f), tjurina_generators(f)})
            EXPECT_EQ(local_length_mod_prime(gens, g.vars.size(), p, 1000, 10000).kind,
                      ModularLocalLength::Kind::infinite);
    }
}

TEST(MilnorNumber, UnluckyPrimeOnlyOvercounts) {
    // x^3 + P*x*y + y^3 is a node (mu = 1) over Q; modulo a prime dividing P
    // the quadratic part vanishes and it becomes D4 (mu = 4). The two random
    // primes of the command never both divide P.
    const std::uint32_t p = 2147483647u, q = 2147483629u;
    const PolyQ f = poly("x^3 + 4611685975477714963*x*y + y^3", xy);  // P = p * q
    EXPECT_EQ(from_modular(local_length_mod_prime(nonzero_partial_derivatives(f), 2, p)),
              std::optional<std::uint64_t>(4));
    EXPECT_EQ(from_modular(local_length_mod_prime(nonzero_partial_derivatives(f), 2, q)),
              std::optional<std::uint64_t>(4));
    EXPECT_EQ(milnor_number(f), std::optional<std::uint64_t>(1));
    EXPECT_EQ(tjurina_number(f), std::optional<std::uint64_t>(1));
    // A prime dividing a denominator gives no modular answer at all.
    EXPECT_EQ(local_length_mod_prime({poly("x^2 + 1/2147483647*y^2", xy)}, 2, p).kind,
              ModularLocalLength::Kind::no_answer);
}

TEST(MilnorNumber, NonIsolatedAnswersAtOnce) {
    // A squared factor through the origin: the critical locus is a curve.
    for (const char* f : {"4*x^4*y^2 + 5*x^2*y^3 + x^2*y^2 - x*y^6 + y^4", "x^2*y^2", "x^4 + 2*x^2*y^3 + y^6",
                          "x^3*y^2 - y^7 + 7*x*y^6 - 3*x^7*y^2 + 11*y^11"}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(milnor_number(poly(f, xy)).has_value());
        EXPECT_FALSE(tjurina_number(poly(f, xy)).has_value());
    }
    EXPECT_FALSE(tjurina_number(poly("x^2 - y^2*z", xyz)).has_value());
    // g (x + y^2)^2 in three variables: the local computation grows without a
    // degree cut, and the common factor on a plane through the origin settles it.
    const PolyQ g = poly("x^8 + 2*x^7*y^2 + x^6*y^4 + 5*x^3*y^2*z^2 + 3*x^3*y^2 + 2*x^3*z^2 + 10*x^2*y^4*z^2 + "
                         "7*x^2*y^4 + 4*x^2*y^2*z^2 + 1/2*x^2*y^2*z + 2*x^2*y*z + x^2*z^4 + 5*x*y^6*z^2 + 5*x*y^6 + "
                         "2*x*y^4*z^2 + x*y^4*z + 4*x*y^3*z + 2*x*y^2*z^4 + y^8 + 1/2*y^6*z + 2*y^5*z + y^4*z^4",
                         xyz);
    EXPECT_TRUE(common_factor_through_origin(nonzero_partial_derivatives(g), 3));
    EXPECT_FALSE(milnor_number(g).has_value());
    EXPECT_FALSE(tjurina_number(g).has_value());
    // The plane is drawn at random; one that collapses to a line through the
    // origin (about one draw in a hundred) must never be taken.
    const auto isolated = nonzero_partial_derivatives(poly("x^3 + y^4 + z^5", xyz));
    for (int k = 0; k < 600; ++k) ASSERT_FALSE(common_factor_through_origin(isolated, 3)) << "draw " << k;
    // The x axis lies in the critical locus (no term in x alone survives
    // differentiation); Singular: vdim -1 for both.
    const std::vector<std::string> xyzw{"x", "y", "z", "w"};
    for (const char* f : {"y^4 + z^3 + w^4 + 3*x*y*z^2 - y^2 - 3*x^2*z*w + 3*x*z^3 + 1/2*x^2*w^2",
                          "y^2 + z^5 + w^3 - y*w - 7/3*x^2*y*w - 2*y*z + 1/2*y^2 - 3*z^2"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(axis_in_variety(tjurina_generators(poly(f, xyzw)), 4));
        EXPECT_FALSE(milnor_number(poly(f, xyzw)).has_value());
        EXPECT_FALSE(tjurina_number(poly(f, xyzw)).has_value());
    }
    EXPECT_FALSE(axis_in_variety(nonzero_partial_derivatives(poly("x^3 + y^4 + x*y", xy)), 2));
}

TEST(SingularitySpectrum, QuasiHomogeneous) {
    const auto q = quasi_homogeneous_weights(poly("x^4 + y^5", xy));
    ASSERT_TRUE(q);
    EXPECT_EQ(rational_list(q->weights), "5, 4");
    EXPECT_EQ(q->degree.to_string(), "20");
    const auto s = singularity_spectrum(poly("x^4 + y^5", xy), *q);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(rational_list(s.spectrum),
              "-11/20, -7/20, -3/10, -3/20, -1/10, -1/20, 1/20, 1/10, 3/20, 3/10, 7/20, 11/20");
    const auto a2 = singularity_spectrum(poly("x^2 + y^3", xy), *quasi_homogeneous_weights(poly("x^2 + y^3", xy)));
    EXPECT_EQ(rational_list(a2.spectrum), "-1/6, 1/6");
    // Monomials with several weightings: quasi-homogeneous all the same. An
    // A1 point has the spectrum {n/2 - 1}; x^2*y is not isolated, and that is
    // the reason given, not a missing weighting.
    for (const auto& [f, vars, spectrum] : std::vector<std::tuple<const char*, std::vector<std::string>, const char*>>{
             {"x*y", xy, "0"}, {"x*y + z^2", xyz, "1/2"}}) {
        const auto q = quasi_homogeneous_weights(poly(f, vars));
        ASSERT_TRUE(q) << f;
        EXPECT_EQ(rational_list(singularity_spectrum(poly(f, vars), *q).spectrum), spectrum) << f;
    }
    const auto weights = quasi_homogeneous_weights(poly("x^2*y", xy));
    ASSERT_TRUE(weights);
    const auto line = singularity_spectrum(poly("x^2*y", xy), *weights);
    EXPECT_FALSE(line.ok);
    EXPECT_EQ(line.message, "the singularity is not isolated");
    EXPECT_FALSE(quasi_homogeneous_weights(poly("x^4 + y^5 + x^2*y^3", xy)));
    EXPECT_FALSE(quasi_homogeneous_weights(poly("x + x^2", {"x"})));
    EXPECT_FALSE(quasi_homogeneous_weights(poly("7", {"x"})));
}

bool same_basis_ideal(const std::vector<PolyQ>& a, const std::vector<PolyQ>& b) {
    for (const auto& p : a)
        if (!p.is_zero() && !reduces_to_zero(p, b)) return false;
    for (const auto& p : b)
        if (!p.is_zero() && !reduces_to_zero(p, a)) return false;
    return true;
}

TEST(TangentConeAndSingularLocus, FromStandardBases) {
    const auto cone = tangent_cone(ideal("x*y + x^3, y^2 + x^4", xy));
    EXPECT_TRUE(same_basis_ideal(cone, compute_groebner_basis(ideal("x*y, y^2, x^5", xy))));
    EXPECT_TRUE(same_basis_ideal(tangent_cone(ideal("y^2 - x^2 - x^3", xy)), compute_groebner_basis(ideal("y^2 - x^2", xy))));
    EXPECT_TRUE(has_unit(tangent_cone(ideal("x^2 + y^2 - 1", xy))));
    const auto sing = singular_locus(ideal("x^3 - y^2*z^2", xyz), 3);
    EXPECT_TRUE(same_basis_ideal(sing, compute_groebner_basis(ideal("x^2, y*z^2, y^2*z", xyz))));
    EXPECT_TRUE(has_unit(singular_locus(ideal("x^2 + y^2 - 1", xy), 2)));
    // A curve in space: the twisted cubic is smooth, the union of two axes is not.
    EXPECT_TRUE(has_unit(singular_locus(ideal("y - x^2, z - x^3", xyz), 3)));
    EXPECT_TRUE(same_basis_ideal(singular_locus(ideal("x*y, z", xyz), 3), compute_groebner_basis(ideal("x, y, z", xyz))));
}

TEST(PlaneCurves, GenusCountsEverySingularPoint) {
    struct Case {
        const char* f;
        std::int64_t genus;
    };
    for (const Case& c : std::vector<Case>{{"y^2 - x^3", 0},
                                           {"y^2 - x^2 - x^3", 0},
                                           {"y^2 - x^5", 0},
                                           {"x^2 - y^5", 0},
                                           {"y^2 - x^5 + 4*x^4 - 5*x^3 + 2*x^2", 0},  // y^2 - x^2 (x - 1)^2 (x - 2)
                                           {"y^2 - x^3 - x", 1},
                                           {"x^4 + y^4 - 1", 3},
                                           {"x^2 + y^2 - 1", 0},
                                           {"y^2 - x^5 + 10*x^4 - 35*x^3 + 50*x^2 - 24*x", 2},
                                           {"x + y", 0},
                                           // Singular points with irrational coordinates, genus from Singular:
                                           // y^2 - (x^2 - 2)^2 (x - 1), two conjugate nodes;
                                           {"-x^5 + x^4 + 4*x^3 - 4*x^2 - 4*x + y^2 + 4", 0},
                                           // (x^2 - 2)^3 + (y^2 - 3)^2, four conjugate cusps;
                                           {"x^6 - 6*x^4 + 12*x^2 + y^4 - 6*y^2 + 1", 3},
                                           // (y^2 - 2 x^2)^2 - x^7, cusps infinitely near the origin at t = +-sqrt 2.
                                           {"y^4 - 4*x^2*y^2 + 4*x^4 - x^7", 1}}) {
        SCOPED_TRACE(c.f);
        const GenusResult g = plane_curve_genus(poly(c.f, xy));
        ASSERT_TRUE(g.ok) << g.message;
        EXPECT_EQ(g.genus, c.genus);
    }
    EXPECT_FALSE(plane_curve_genus(poly("y^2 - x^2", {"x", "y", "z"})).ok);
    EXPECT_FALSE(plane_curve_genus(poly("y^2 - 2*x^2*y + x^4", xy)).ok);  // a double component
}

TEST(PlaneCurves, ResolutionFollowsEveryChart) {
    const ResolutionResult a = resolve_singularity(poly("x^2 - y^5", xy));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.blowups, 2u);
    EXPECT_EQ(a.multiplicities, (std::vector<std::uint32_t>{2, 2}));
    const ResolutionResult cusp = resolve_singularity(poly("y^2 - x^3", xy));
    EXPECT_EQ(cusp.multiplicities, (std::vector<std::uint32_t>{2}));
    const ResolutionResult smooth = resolve_singularity(poly("x^2 + y^2 - 1", xy));
    EXPECT_TRUE(smooth.ok);
    EXPECT_EQ(smooth.blowups, 0u);
    // Three smooth branches with rational and irrational tangents.
    const ResolutionResult triple = resolve_singularity(poly("x*y^2 - 2*x^3 + y^4", xy));
    ASSERT_TRUE(triple.ok) << triple.message;
    EXPECT_EQ(triple.delta, 3u);
    // (y^2 - 2 x^2)^2 - x^6: after the first blow-up two conjugate nodes at
    // t = +-sqrt 2, each resolved by one more blow-up.
    const ResolutionResult conjugate = resolve_singularity(poly("y^4 - 4*x^2*y^2 + 4*x^4 - x^6", xy));
    ASSERT_TRUE(conjugate.ok) << conjugate.message;
    EXPECT_EQ(conjugate.multiplicities, (std::vector<std::uint32_t>{4, 2, 2}));
    EXPECT_EQ(conjugate.delta, 8u);
}

TEST(Normalization, CuspGainsAFraction) {
    const NormalizationResult cusp = normalization(ideal("y^2 - x^3", xy));
    ASSERT_TRUE(cusp.ok);
    ASSERT_EQ(cusp.fractions.size(), 1u);
    // x^2/y equals y/x on the curve.
    const PolyQ num = cusp.fractions[0].first, den = cusp.fractions[0].second;
    EXPECT_TRUE(reduces_to_zero(num * poly("x", xy) - den * poly("y", xy), compute_groebner_basis(ideal("y^2 - x^3", xy))));
    EXPECT_TRUE(normalization(ideal("x^2 + y^2 - 1", xy)).fractions.empty());
    EXPECT_TRUE(normalization(ideal("x^2 + y^2 - 1", xy)).ok);
    EXPECT_TRUE(normalization(ideal("x^2 + y^2 - z^2", xyz)).ok);  // the cone is normal
    EXPECT_FALSE(normalization(ideal("x*y, y*z", xyz)).ok);
    const NormalizationResult points = normalization(ideal("x^3", {"x"}));
    ASSERT_TRUE(points.ok);
    EXPECT_TRUE(same_basis_ideal(points.ring, {poly("x", {"x"})}));
}

// The cusps y^a - x^b (gcd(a, b) = 1) have the normalization Q[t] with
// x = t^a, y = t^b. Each fraction must become a power of t under that
// parametrization, and with the ring Q[t^a, t^b] its multiples must reach
// every power of t.
TEST(Normalization, CuspsReachEveryPowerOfT) {
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {3, 5}, {4, 5}, {2, 7}, {5, 7}, {3, 8}}) {
        const std::string f = "y^" + std::to_string(a) + " - x^" + std::to_string(b);
        SCOPED_TRACE(f);
        const NormalizationResult r = normalization(ideal(f, xy));
        ASSERT_TRUE(r.ok) << r.message;
        // The value semigroup of the curve's ring, then the shifted copies.
        const int top = (a - 1) * (b - 1) + a + b;
        std::vector<bool> reached(top + 1, false);
        for (int i = 0; a * i <= top; ++i)
            for (int j = 0; a * i + b * j <= top; ++j) reached[a * i + b * j] = true;
        std::vector<int> shifts;
        for (const auto& [num, den] : r.fractions) {
            ASSERT_EQ(num.size(), 1u);
            ASSERT_EQ(den.size(), 1u);
            const auto power = [&](const PolyQ& p) {
                return a * p.terms().front().exponents.get(0) + b * p.terms().front().exponents.get(1);
            };
            ASSERT_GE(power(num), power(den)) << "not integral";
            shifts.push_back(power(num) - power(den));
        }
        for (int e = 0; e <= top; ++e)
            for (int s : shifts)
                if (e >= s && reached[e - s]) reached[e] = true;
        for (int e = 0; e <= top; ++e) EXPECT_TRUE(reached[e]) << "t^" << e << " missing";
    }
    // Two conjugate nodes at (+-sqrt 2, 0) of y^2 - (x^2 - 2)^2 (x - 1): the
    // one fraction y/(x^2 - 2) squares to x - 1 on the curve.
    const IdealGenerators nodes = ideal("-x^5 + x^4 + 4*x^3 - 4*x^2 - 4*x + y^2 + 4", xy);
    const NormalizationResult r = normalization(nodes);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.fractions.size(), 1u);
    const auto& [num, den] = r.fractions.front();
    EXPECT_TRUE(reduces_to_zero(num * num - poly("x - 1", xy) * den * den, compute_groebner_basis(nodes)));
}

TEST(CohomologyFormulas, KnownValues) {
    using V = std::vector<std::uint64_t>;
    EXPECT_EQ(curve_cohomology(poly("y^2 - x^3 - x", xy)), (V{1, 1}));
    EXPECT_EQ(curve_cohomology(poly("x^4 + y^4 - 1", xy)), (V{1, 3}));
    EXPECT_EQ(curve_cohomology(poly("x + y + z", xyz)), (V{0, 0}));
    EXPECT_EQ(twisted_curve_cohomology(poly("y^2 - x^3 - x", xy), 1), (V{3, 0}));
    EXPECT_EQ(twisted_curve_cohomology(poly("y^2 - x^3 - x", xy), -1), (V{0, 3}));
    EXPECT_EQ(hypersurface_cohomology(poly("x^5 + y^5", xy)), (V{5}));
    EXPECT_EQ(hypersurface_cohomology(poly("x^3 + y^3 + z^3", xyz)), (V{1, 1}));
    EXPECT_EQ(hypersurface_cohomology(poly("x^4 + y^4 + z^4 + w^4", {"w", "x", "y", "z"})), (V{1, 0, 1}));
    EXPECT_EQ(hypersurface_cohomology(poly("x^3", {"x"})), V{});
    EXPECT_EQ(line_bundle_cohomology(2, 1), (V{3, 0, 0}));
    EXPECT_EQ(line_bundle_cohomology(2, -3), (V{0, 0, 1}));
    EXPECT_EQ(line_bundle_cohomology(1, -3), (V{0, 2}));
    EXPECT_EQ(line_bundle_cohomology(0, -5), (V{1}));
    EXPECT_THROW(line_bundle_cohomology(-1, 2), Error);
}

TEST(LocalCohomology, HochsterFormula) {
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(local_cohomology({{1, 1}}, 2, {0, 0}), (V{0, 1, 0}));
    EXPECT_EQ(local_cohomology({{1, 1}}, 2, {-1, 0}), (V{0, 1, 0}));
    EXPECT_EQ(local_cohomology({{1, 1}}, 2, {1, 0}), (V{0, 0, 0}));
    EXPECT_EQ(local_cohomology({{1, 0}, {0, 1}}, 2, {0, 0}), (V{1, 0, 0}));
    EXPECT_EQ(local_cohomology({}, 2, {-1, -1}), (V{0, 0, 1}));
    EXPECT_EQ(local_cohomology({{1, 1, 1, 1}}, 4, {0, 0, 0, 0}), (V{0, 0, 0, 1, 0}));
    EXPECT_EQ(local_cohomology({{1, 1, 0}, {0, 1, 1}}, 3, {0, 0, 0}), (V{0, 1, 0, 0}));
    EXPECT_EQ(local_cohomology({{1, 1}}, 2, {-1, -1}), (V{0, 0, 0}));  // not a face
    EXPECT_THROW(local_cohomology({{2, 1}}, 2, {0, 0}), Error);
    EXPECT_THROW(local_cohomology({{1, 1}}, 2, {0}), Error);
}

}  // namespace
}  // namespace orvanel
