// The modular method on inhomogeneous ideals (graded reverse lex): where it
// proves its lift, the basis equals the one F5 computes over Q; the dimension
// count behind the proof rejects the lift an unlucky prime suggests.
#include <gtest/gtest.h>

#include <random>

#include "gb_test_util.h"
#include "groebner/f5.h"
#include "groebner/homogenization_check.h"
#include "groebner/multimodular.h"
#include "groebner/reduction.h"
#include "test_seed.h"

namespace orvanel {
namespace {

using namespace gbtest;

// A coefficient of up to about 70 bits over a small denominator, so that the
// lift needs several primes.
Rational random_coefficient(std::mt19937_64& rng, bool large) {
    mpz_class num = static_cast<long>(rng() % 19) - 9;
    if (num == 0) num = 1;
    if (large) num = num * (mpz_class(static_cast<unsigned long>(rng() >> 4)) << 6) + 1;
    return Rational(num, mpz_class(static_cast<unsigned long>(1 + rng() % 5)));
}

// Random ideals in x, y, z: three quadrics with random quadratic forms and a
// few lower terms (no zeros at infinity: the count proves the lift), or two or
// three sparse generators (often zeros at infinity: the method may decline).
std::vector<PolyQ> random_ideal(std::mt19937_64& rng, bool dense, bool large) {
    const std::vector<std::string> vs{"x", "y", "z"};
    const Monomial quadratic[] = {{2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 2, 0}, {0, 1, 1}, {0, 0, 2}};
    const Monomial low[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<PolyQ> gens;
    const int n = dense ? 3 : 2 + static_cast<int>(rng() % 2);
    for (int k = 0; k < n; ++k) {
        PolyQ::TermList terms;
        if (dense) {
            for (const Monomial& m : quadratic) terms.push_back({m, random_coefficient(rng, large)});
            for (int t = 0; t < 2; ++t) terms.push_back({low[rng() % 4], random_coefficient(rng, large)});
        } else {
            for (int t = 0; t < 3; ++t) {
                const int e0 = static_cast<int>(rng() % 3), e1 = static_cast<int>(rng() % 3), e2 = static_cast<int>(rng() % 2);
                terms.push_back({Monomial{e0, e1, e2}, random_coefficient(rng, large)});
            }
        }
        gens.push_back(PolyQ::from_terms(vs, 2, 0, std::move(terms)));
    }
    return gens;
}

TEST(ModularInhomogeneous, ProvenLiftsAgreeWithF5) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    int proven = 0;
    for (int it = 0; it < 12 * iterations(); ++it) {
        const bool dense = it % 2 == 0, large = it % 3 == 0;
        const auto gens = random_ideal(rng, dense, large);
        SCOPED_TRACE(it);
        const GroebnerResult ref = groebner_f5(gens);
        ASSERT_TRUE(ref.verified);
        gb::MultimodularReport report;
        const auto got = gb::groebner_multimodular(gens, {}, report);
        EXPECT_EQ(got.has_value(), report.proven);
        if (!got) continue;
        ++proven;
        EXPECT_TRUE(same_basis(*got, ref.basis));
    }
    // The dense half has no zeros at infinity.
    EXPECT_GE(proven, 6 * iterations());
}

// t·I + (1 - t)·J, whose elimination of t gives I ∩ J. Under lex the method
// cannot prove the lift itself; the caller's check (the t-free elements lie in
// I and in J) makes its t-free part the basis of I ∩ J. Under graded reverse
// lex the homogenization keeps a point at infinity (t = 1, x = 0) that the
// ideal need not have: the method may decline, never differ.
TEST(ModularInhomogeneous, IntersectionSystemAgreesWithF5) {
    const std::vector<std::string> vs{"t", "x", "y", "z"};
    struct Case {
        std::vector<std::string> I, J;
    };
    const Case cases[] = {
        {{"x^2 - y", "y^2 - z + 3", "z^2 - x"}, {"x - y*z - 1", "y^2 + 2*x - 5", "3*z^3 - 7*x"}},
        {{"x*y - 1", "x^2 + z^2 - 4", "y*z + x"}, {"x + y + z", "x*y*z - 2", "x^2 - y^2 + 11*z"}},
        {{"x^2 - y", "z"}, {"x - y", "z^2 + 3*x*y"}},  // meeting: a positive-dimensional system
    };
    auto t_free = [](const std::vector<PolyQ>& basis) {
        std::vector<PolyQ> out;
        for (const auto& g : basis)
            if (g.degree_in(0) == 0) out.push_back(g);
        return out;
    };
    for (const std::int32_t order : {0, 2}) {
        const PolyQ t = parse<Rational>("t", vs, order), one_minus_t = parse<Rational>("1 - t", vs, order);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.I.front() + (order ? " grevlex" : " lex"));
            const auto I = groebner_f5(parse_list(c.I, vs, 2)).basis, J = groebner_f5(parse_list(c.J, vs, 2)).basis;
            std::vector<PolyQ> gens;
            for (const auto& g : parse_list(c.I, vs, order)) gens.push_back((t * g).monic());
            for (const auto& h : parse_list(c.J, vs, order)) gens.push_back((one_minus_t * h).monic());
            gb::MultimodularOptions options;
            options.accept_lift = [&](const std::vector<PolyQ>& lift) {
                for (PolyQ h : t_free(lift)) {
                    h.set_order_code(2);
                    if (!reduces_to_zero(h, I) || !reduces_to_zero(h, J)) return false;
                }
                return true;
            };
            gb::MultimodularReport report;
            const auto got = gb::groebner_multimodular(gens, options, report);
            const GroebnerResult ref = groebner_f5(gens);
            ASSERT_TRUE(ref.verified);
            if (order == 0) {
                ASSERT_TRUE(got.has_value());
                EXPECT_TRUE(same_basis(t_free(*got), t_free(ref.basis)));
            } else if (got) {
                EXPECT_TRUE(same_basis(*got, ref.basis));
            }
        }
    }
}

// 3x^2 + 1 modulo 3 is the constant 1 (after homogenization h^2): a lift from
// such a prime would claim the unit ideal. The count refuses it and accepts
// the true leading monomial x^2.
TEST(ModularInhomogeneous, CountRejectsTheUnluckyPrimesLift) {
    const std::vector<std::string> vs{"x", "y"};
    const auto gens = parse_list({"3*x^2 + 1"}, vs, 2);
    gb::MonomialTable table(2, gb::Order::degrevlex);
    const gb::Exponent one[2] = {0, 0}, x2[2] = {2, 0};
    const gb::MonId unit = table.insert(one), lead = table.insert(x2);
    EXPECT_FALSE(gb::homogenization_proves(gens, {unit}, table, 3, 2000));
    EXPECT_TRUE(gb::homogenization_proves(gens, {lead}, table, 1000003, 2000));
}

TEST(ModularInhomogeneous, StandardMonomialCounts) {
    struct Case {
        std::vector<std::vector<gb::Exponent>> leads;
        std::size_t nvars;
        std::uint32_t degree;
        bool last_fills;
        std::uint64_t want;
    };
    const Case cases[] = {
        {{{2, 0}, {0, 3}}, 2, 10, false, 6},       // 1, x, y, xy, y^2, xy^2
        {{{2, 0}, {0, 3}}, 2, 2, false, 5},        // all but x^2
        {{{2, 0, 0}}, 3, 5, true, 11},             // degree 5 in x, y, h without x^2: 6 + 5
        {{{0, 0}}, 2, 7, false, 0},                // the unit ideal
        {{}, 3, 4, false, 35},                     // no leads: C(7, 3)
        {{{1, 0, 0}, {0, 1, 0}}, 3, 9, true, 1},   // only h^9
    };
    for (const auto& c : cases) {
        const auto got = gb::count_standard_monomials(c.leads, c.nvars, c.degree, c.last_fills, 1000);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.want);
    }
    EXPECT_FALSE(gb::count_standard_monomials({}, 3, 30, false, 1000).has_value());
}

// Counts of one degree (the Hilbert-driven F4 asks them at every degree) against
// every monomial of that degree tested for divisibility: random leads in two to
// five variables, shared variables and all, and degrees past theirs.
TEST(ModularInhomogeneous, StandardMonomialCountsOfOneDegree) {
    std::mt19937_64 rng(test::fixed_seed());
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = 2 + rng() % 4;
        std::vector<std::vector<gb::Exponent>> leads(1 + rng() % 12, std::vector<gb::Exponent>(n));
        for (auto& l : leads)
            for (auto& e : l) e = static_cast<gb::Exponent>(rng() % 4 == 0 ? 0 : rng() % 5);
        const std::uint32_t degree = rng() % 14;
        std::uint64_t want = 0;
        std::vector<std::uint32_t> m(n, 0);
        // Every exponent vector of total degree `degree`, the last variable taking the rest.
        const auto visit = [&](auto&& self, std::size_t i, std::uint32_t left) -> void {
            if (i + 1 == n) {
                m[i] = left;
                bool standard = true;
                for (const auto& l : leads) {
                    bool divides = true;
                    for (std::size_t j = 0; j < n && divides; ++j) divides = l[j] <= m[j];
                    if (divides) standard = false;
                }
                want += standard ? 1 : 0;
                return;
            }
            for (std::uint32_t k = 0; k <= left; ++k) {
                m[i] = k;
                self(self, i + 1, left - k);
            }
        };
        visit(visit, 0, degree);
        SCOPED_TRACE(round);
        EXPECT_EQ(gb::count_standard_monomials(leads, n, degree, true, std::uint64_t{1} << 40),
                  std::optional<std::uint64_t>(want));
        if (want > 0) {
            EXPECT_FALSE(gb::count_standard_monomials(leads, n, degree, true, want - 1).has_value());
        }
    }
}

}  // namespace
}  // namespace orvanel
