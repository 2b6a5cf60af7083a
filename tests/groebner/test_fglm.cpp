// Lexicographic bases by change of order (graded basis, then FGLM) against the
// bases computed directly under lex, modulo p and over Q.
#include <gtest/gtest.h>

#include <random>

#include "gb_test_util.h"
#include "test_seed.h"
#include "groebner/buchberger.h"
#include "groebner/buchberger_zp.h"
#include "groebner/f4_modp.h"
#include "groebner/f5.h"
#include "groebner/fglm.h"
#include "groebner/gb_ring.h"
#include "groebner/groebner.h"

namespace orvanel {
namespace {

using namespace gbtest;
const std::vector<std::string> kXYZ{"x", "y", "z"};

// A random ideal in x, y, z: a monic pure power of each variable plus random
// lower terms (zero-dimensional), sometimes one random generator more; or, with
// `positive_dimension`, the pure power of z left out and the generators made
// divisible by x - y.
template <class Coef>
std::vector<Poly<Coef>> random_ideal(std::mt19937_64& rng, bool positive_dimension, std::int64_t p) {
    auto coef = [&](std::int64_t c) {
        if constexpr (std::is_same_v<Coef, Rational>) {
            return Rational::from_int64(c);
        } else {
            c %= p;
            return ModularIntRT(c < 0 ? c + p : c, p);
        }
    };
    auto random_terms = [&](Poly<Coef>& f, int count, int max_exp) {
        for (int t = 0; t < count; ++t) {
            const std::int64_t c = static_cast<std::int64_t>(rng() % 19) - 9;
            if (c)
                f.add_term(Monomial{static_cast<int>(rng() % max_exp), static_cast<int>(rng() % max_exp),
                                    static_cast<int>(rng() % max_exp)},
                           coef(c));
        }
    };
    std::vector<Poly<Coef>> out;
    for (int v = 0; v < 3; ++v) {
        if (positive_dimension && v == 2) break;
        Poly<Coef> f(kXYZ, 0, 2);
        Monomial m{0, 0, 0};
        m.set(static_cast<std::size_t>(v), 2 + static_cast<int>(rng() % 2));
        f.add_term(m, coef(1));
        random_terms(f, 3, 2);
        out.push_back(std::move(f));
    }
    if (rng() % 4 == 0) {  // often the unit ideal
        Poly<Coef> g(kXYZ, 0, 2);
        random_terms(g, 4, 3);
        if (!g.is_zero()) out.push_back(std::move(g));
    }
    if (positive_dimension) {
        Poly<Coef> line(kXYZ, 0, 2);
        line.add_term(Monomial{1, 0, 0}, coef(1));
        line.add_term(Monomial{0, 1, 0}, coef(-1));
        for (auto& f : out) f = f * line;
    }
    return out;
}

TEST(Fglm, ConvertedBasesModPAgreeWithDirectLex) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    int proper = 0;
    for (int it = 0; it < 30 * iterations(); ++it) {
        SCOPED_TRACE(it);
        const bool positive = it % 5 == 4;
        const std::int64_t p = (it % 3 == 0) ? 2147483629 : 101;
        const auto gens = random_ideal<ModularIntRT>(rng, positive, p);
        const auto direct = groebner_f5_zp(gens);
        ASSERT_TRUE(direct.verified) << direct.note;
        EXPECT_TRUE(same_basis(groebner_basis_zp(gens).basis, direct.basis));
        const auto lex = gb::lex_basis_by_conversion_zp(gens);
        if (positive) {
            EXPECT_FALSE(lex.has_value());
        } else {
            ASSERT_TRUE(lex.has_value());
            EXPECT_TRUE(same_basis(*lex, direct.basis));
            proper += lex->size() > 1;
        }
        EXPECT_TRUE(same_basis(compute_groebner_basis_zp(gens), direct.basis));
    }
    EXPECT_GT(proper, 8);
}

// Primes past 2^31 take the 64-bit residues (the elimination's precomputed
// quotients, 128-bit products in the quotient ring): the converted bases
// against the lexicographic basis over Q read modulo p (its coefficients are
// small, so no prime here divides one), up to the last prime below 2^62.
TEST(Fglm, ConvertedBasesModWidePrimesAgreeWithTheRationalBasis) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    const std::int64_t primes[] = {2147483659, 1000000000039, 4611686018427387847};
    int proper = 0;
    for (int it = 0; it < 12 * iterations(); ++it) {
        SCOPED_TRACE(it);
        const bool positive = it % 6 == 5;
        const std::int64_t p = primes[it % 3];
        const auto over_q = random_ideal<Rational>(rng, positive, 0);
        const auto gens = image_mod(over_q, p);
        const auto lex = gb::lex_basis_by_conversion_zp(gens);
        if (positive) {
            EXPECT_FALSE(lex.has_value());
            continue;
        }
        ASSERT_TRUE(lex.has_value());
        EXPECT_TRUE(same_basis(*lex, image_mod(compute_groebner_basis(over_q), p)));
        for (const auto& g : *lex) EXPECT_EQ(g.terms()[0].coefficient.modulus, p);
        proper += lex->size() > 1;
    }
    EXPECT_GT(proper, 3);
}

TEST(Fglm, ConvertedBasesOverQAgreeWithDirectLex) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    for (int it = 0; it < 8 * iterations(); ++it) {
        SCOPED_TRACE(it);
        const auto gens = random_ideal<Rational>(rng, false, 0);
        const auto direct = groebner_basis(gens);
        ASSERT_TRUE(direct.verified) << direct.note;
        const auto lex = gb::lex_basis_by_conversion(gens);
        ASSERT_TRUE(lex.has_value());
        EXPECT_TRUE(same_basis(*lex, direct.basis));
    }
}

// The lift from images modulo primes alone (no basis over Q) against the
// basis it stands in for: a Gröbner basis of an ideal containing the input,
// equal to the input's own basis here (no prime divides these small
// coefficients' leading terms), with the dimension of its quotient. Also with
// an element in z alone added, as the splits of the decompositions add one
// (often giving the unit ideal, of dimension 0), the images computed from the
// generators or from the input's basis with that element. Positive dimension
// gives nothing.
TEST(Fglm, LiftOfLargerIdealAgreesWithDirectLex) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    for (int it = 0; it < 12 * iterations(); ++it) {
        SCOPED_TRACE(it);
        const bool positive = it % 6 == 5;
        const auto gens = random_ideal<Rational>(rng, positive, 0);
        if (positive) {
            EXPECT_FALSE(gb::lex_basis_of_larger_ideal(gens).has_value());
            continue;
        }
        PolyQ q(kXYZ, 0, 2);
        q.add_term(Monomial{0, 0, 1 + static_cast<int>(rng() % 2)}, Rational::one());
        q.add_term(Monomial{0, 0, 0}, Rational::from_int64(static_cast<std::int64_t>(rng() % 5) - 2));
        auto with_q = gens;
        with_q.push_back(q);
        const auto basis = groebner_basis(gens);
        ASSERT_TRUE(basis.verified) << basis.note;
        std::vector<PolyQ> basis_with_q = basis.basis;  // images from the basis, checked against the generators
        basis_with_q.push_back(q);
        for (const auto& system : {gens, with_q}) {
            const auto direct = groebner_basis(system);
            ASSERT_TRUE(direct.verified) << direct.note;
            const std::vector<PolyQ>* const sources[] = {nullptr, &basis_with_q};
            for (const std::vector<PolyQ>* source : sources) {
                if (source && system.size() == gens.size()) continue;
                const auto lift = gb::lex_basis_of_larger_ideal(system, source);
                ASSERT_TRUE(lift.has_value());
                EXPECT_TRUE(same_basis(lift->basis, direct.basis));
                EXPECT_EQ(gb::quotient_dimension(direct.basis), lift->dimension);
            }
        }
    }
}

TEST(Fglm, ClassicIdealsModPAgreeWithReference) {
    struct Case {
        std::vector<std::string> gens;
        std::vector<std::string> vars;
        const char* file;
    };
    const Case cases[] = {
        {cyclic_texts(6), cyclic_vars(6), "cyclic6_p32003_lp.txt"},
        {katsura_texts(5), katsura_vars(5), "katsura5_p32003_lp.txt"},
        {katsura_texts(4), katsura_vars(4), "katsura4_p32003_lp.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto gens = parse_list<ModularIntRT>(c.gens, c.vars, 0, 32003);
        const auto want = parse_list<ModularIntRT>(data_lines(c.file), c.vars, 0, 32003);
        const auto lex = gb::lex_basis_by_conversion_zp(gens);
        ASSERT_TRUE(lex.has_value());
        EXPECT_TRUE(same_basis(*lex, want));
        EXPECT_TRUE(same_basis(compute_groebner_basis_zp(gens), want));
    }
}

// The membership check behind the conversion: the members of the ideal pass,
// a perturbed one does not, nor does anything against a positive-dimensional basis.
TEST(Fglm, QuotientNormalFormsDecideMembership) {
    const std::uint32_t p = 32003;
    const auto vars = katsura_vars(4);
    gb::MonomialTable table(vars.size(), gb::Order::degrevlex);
    std::vector<gb::ModpPoly> gens;
    for (const auto& g : parse_list(katsura_texts(4), vars, 2)) gens.push_back(*gb::to_modp(g, table, p));
    gb::GbStats stats;
    const auto graded = gb::f4_modp(table, gens, p, gb::F4Options{}, stats);
    auto lex = gb::fglm_to_lex_modp(table, graded, p);
    ASSERT_TRUE(lex.has_value());
    EXPECT_TRUE(gb::reduce_to_zero_in_quotient_modp(table, graded, *lex, p));
    EXPECT_TRUE(gb::reduce_to_zero_in_quotient_modp(table, graded, gens, p));
    for (std::size_t k = 0; k < lex->size(); ++k) {
        SCOPED_TRACE(k);
        auto wrong = *lex;
        auto& c = wrong[k].coefs.back();
        c = c % (p - 1) + 1;
        EXPECT_FALSE(gb::reduce_to_zero_in_quotient_modp(table, graded, {wrong[k]}, p));
    }
    const std::vector<std::string> xy{"x", "y"};
    gb::MonomialTable t2(2, gb::Order::degrevlex);
    const auto line = *gb::to_modp(parse("x - y", xy, 2), t2, p);
    EXPECT_FALSE(gb::reduce_to_zero_in_quotient_modp(t2, {line}, {line}, p));
    // The unit ideal: everything is a member, and its lex basis is {1}.
    gb::MonomialTable t3(2, gb::Order::degrevlex);
    const auto one = *gb::to_modp(parse("1", xy, 2), t3, p);
    const auto unit = gb::fglm_to_lex_modp(t3, {one}, p);
    ASSERT_TRUE(unit.has_value());
    ASSERT_EQ(unit->size(), 1u);
    EXPECT_TRUE(gb::reduce_to_zero_in_quotient_modp(t3, {one}, {line}, p));
}

}  // namespace
}  // namespace orvanel
