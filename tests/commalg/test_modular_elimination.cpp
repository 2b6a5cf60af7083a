// Intersections and saturations by the modular method with a membership check
// (and through the portfolio that tries it), against the elimination by F5
// over Q that they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "../test_seed.h"
#include "commalg/ideal_ops.h"
#include "commalg_test_util.h"
#include "groebner/f5.h"

namespace orvanel {
namespace {

const std::vector<std::string> kVars{"x", "y", "z"};

// The elements free of the first variable of the lex basis of `system` by F5,
// over kVars.
std::vector<PolyQ> eliminated_by_f5(const std::vector<PolyQ>& system) {
    const GroebnerResult r = groebner_f5(system);
    EXPECT_TRUE(r.verified);
    std::vector<PolyQ> out;
    for (const PolyQ& g : r.basis)
        if (!g.is_zero() && g.degree_in(0) == 0) {
            PolyQ h = g.with_variables(kVars);
            h.set_order_code(MonomialOrder::lex);
            out.push_back(h.monic());
        }
    return out;
}

::testing::AssertionResult same_set(std::vector<PolyQ> a, std::vector<PolyQ> b) {
    auto key = [](std::vector<PolyQ>& v) {
        for (auto& p : v) p = p.monic();
        std::sort(v.begin(), v.end(), [](const PolyQ& f, const PolyQ& g) {
            return monomial_lex_less(f.leading_monomial(), g.leading_monomial());
        });
    };
    key(a);
    key(b);
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " elements";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return ::testing::AssertionFailure() << "element " << i << " differs";
    return ::testing::AssertionSuccess();
}

PolyQ random_poly(std::mt19937_64& rng) {
    PolyQ::TermList terms;
    const int n = 2 + static_cast<int>(rng() % 2);
    for (int t = 0; t < n; ++t) {
        const int e0 = static_cast<int>(rng() % 3), e1 = static_cast<int>(rng() % 2), e2 = static_cast<int>(rng() % 2);
        terms.push_back({Monomial{e0, e1, e2}, Rational(static_cast<std::int32_t>(rng() % 13) - 6)});
    }
    terms.push_back({Monomial{0, 0, 0}, Rational(static_cast<std::int32_t>(rng() % 5) - 2)});
    return PolyQ::from_terms(kVars, MonomialOrder::lex, 0, std::move(terms));
}

TEST(ModularElimination, IntersectionsAndSaturationsAgreeWithF5) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    std::vector<std::string> ext{"t"};
    ext.insert(ext.end(), kVars.begin(), kVars.end());
    auto lifted = [&](const PolyQ& p) {
        PolyQ q = p.with_variables(ext);
        q.set_order_code(MonomialOrder::lex);
        return q;
    };
    const PolyQ t = PolyQ::from_variable(ext, 0), one(ext, Rational::one());
    int modular = 0;  // results of the modular method (it may decline)
    for (int it = 0; it < 7; ++it) {
        SCOPED_TRACE(it);
        IdealGenerators I, J;
        for (int k = 0; k < 2; ++k) I.push_back(random_poly(rng));
        for (int k = 0; k < 2; ++k) J.push_back(random_poly(rng));
        const PolyQ f = random_poly(rng);
        if (I[0].is_zero() || J[0].is_zero() || f.is_constant()) continue;
        std::vector<PolyQ> meet, sat;
        for (const PolyQ& g : I) meet.push_back(t * lifted(g));
        for (const PolyQ& h : J) meet.push_back((one - t) * lifted(h));
        for (const PolyQ& g : I) sat.push_back(lifted(g));
        sat.push_back(one - t * lifted(f));
        const auto meet_by_primes = ideal_intersection_by_primes(I, J);
        if (meet_by_primes) {
            ++modular;
            EXPECT_TRUE(same_set(*meet_by_primes, eliminated_by_f5(meet)));
        }
        const auto sat_by_primes = ideal_saturation_by_primes(I, f);
        if (sat_by_primes) {
            ++modular;
            EXPECT_TRUE(same_set(*sat_by_primes, eliminated_by_f5(sat)));
        }
        EXPECT_TRUE(same_set(ideal_intersection(I, J), eliminated_by_f5(meet)));
    }
    EXPECT_GE(modular, 6);
}

// Quotients whose elimination over Q under lex runs for minutes (the first
// one) come through the elimination order and the lifted lex basis (the
// last two through the homogenization, past the budget over Q): each
// answer equals Singular's reduced lp basis of quotient(I, f)
// (data/make_quotients.sing), element for element.
TEST(ModularElimination, QuotientsAgreeWithSingular) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    struct Case {
        IdealGenerators I;
        PolyQ f;
        std::vector<PolyQ> want;
    };
    std::vector<Case> cases;
    for (const auto& row : catest::data_rows("quotients.txt")) {
        const std::string& line = row[0];
        if (line.rfind("I: ", 0) == 0) {
            cases.push_back({catest::ideal(line.substr(3), vars), PolyQ(vars, Rational::zero()), {}});
        } else if (line.rfind("f: ", 0) == 0) {
            cases.back().f = catest::poly(line.substr(3), vars);
        } else {
            cases.back().want.push_back(catest::poly(line, vars));
        }
    }
    ASSERT_FALSE(cases.empty());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        const IdealGenerators got = ideal_quotient(c.I, c.f);
        for (const PolyQ& g : got) EXPECT_EQ(g.order_code(), MonomialOrder::lex);
        EXPECT_TRUE(same_set(got, c.want));
        // The same ideal through the saturation's membership test: each element
        // times f lies in I.
        for (const PolyQ& g : got) EXPECT_TRUE(ideal_contains(c.I, {g * c.f}));
    }
}

// An intersection whose elimination under the elimination order is of far
// higher degree than its answer (a reduced lex basis of 11 elements with
// coefficients of hundreds of digits): its elements lie in I and in J, it is
// reduced, and its leading monomials are those of Singular's reduced lp basis
// of intersect(I, J) (stored below), so it is that basis.
TEST(ModularElimination, IntersectionThroughTheHomogenizedEliminationIsTheReducedBasis) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const IdealGenerators I = catest::ideal(
        "-3*x*w^2 - 3*x^2 + 3*w^2 + 3*x, -16*x*w + 8*y*w + 4*z*w - 16*x + 8*y + 4*z - 4*w - 4, "
        "3*x*w^3 + y*z^2*w - 2*z^2 + 5",
        vars);
    const IdealGenerators J = catest::ideal("3*x - 5*y + 3*z + 3*w, -3*y*z - 2*w", vars);
    const std::vector<std::vector<int>> singular_leads{{0, 1, 8, 4}, {0, 2, 0, 30}, {0, 2, 1, 0}, {0, 3, 0, 0},
                                                       {1, 0, 1, 18}, {1, 0, 2, 2}, {1, 0, 3, 0}, {1, 1, 0, 0},
                                                       {2, 0, 1, 0},  {3, 0, 0, 2}, {4, 0, 0, 0}};
    const IdealGenerators got = ideal_intersection(I, J);
    ASSERT_EQ(got.size(), singular_leads.size());
    std::vector<std::vector<int>> leads;
    for (const PolyQ& g : got) {
        EXPECT_EQ(g.order_code(), MonomialOrder::lex);
        EXPECT_EQ(g.variables(), vars);
        EXPECT_EQ(g.leading_coefficient(), Rational::one());
        const Monomial m = g.leading_monomial();
        leads.push_back({m.get(0), m.get(1), m.get(2), m.get(3)});
    }
    std::sort(leads.begin(), leads.end());
    EXPECT_EQ(leads, singular_leads);
    // Reduced: no term but the leading ones divisible by a leading monomial.
    for (const PolyQ& g : got)
        for (const auto& t : g.terms()) {
            if (t.exponents == g.leading_monomial()) continue;
            for (const PolyQ& h : got) EXPECT_FALSE(h.leading_monomial().is_divisor_of(t.exponents));
        }
    EXPECT_TRUE(ideal_contains(I, got));
    EXPECT_TRUE(ideal_contains(J, got));
}

}  // namespace
}  // namespace orvanel
