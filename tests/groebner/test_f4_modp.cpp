#include <gtest/gtest.h>

#include <random>
#include <type_traits>

#include "gb_test_util.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/homogenization_check.h"
#include "test_seed.h"

namespace orvanel {
namespace {

using namespace gbtest;

// The basis modulo p by F4: 32-bit residues below 2^31, 64-bit ones above.
template <class W = std::uint32_t>
std::vector<PolyP> f4_image(const std::vector<PolyQ>& gens, std::type_identity_t<W> p, bool parallel = true) {
    const gb::RingShape shape = gb::ring_shape_of(gens[0]);
    gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
    std::vector<gb::ModpPolyOf<W>> images;
    if constexpr (std::is_same_v<W, std::uint32_t>) {
        for (const auto& g : gens) images.push_back(*gb::to_modp(g, table, p));
    } else {
        for (const auto& g : image_mod(gens, static_cast<std::int64_t>(p))) images.push_back(gb::to_modp(g, table, p));
    }
    gb::GbStats stats;
    gb::F4Options options;
    options.max_pairs = 1u << 30;
    options.parallel = parallel;
    const auto basis = gb::f4_modp(table, images, p, options, stats);
    std::vector<PolyP> out;
    for (const auto& g : basis) out.push_back(gb::to_poly(g, table, shape, p));
    return out;
}

TEST(F4Modp, ClassicIdealsAgreeWithReference) {
    const ReferenceCase cases[] = {
        {"cyclic4", cyclic_texts(4), cyclic_vars(4), 2, "cyclic4_p32003_dp.txt"},
        {"cyclic5", cyclic_texts(5), cyclic_vars(5), 2, "cyclic5_p32003_dp.txt"},
        {"cyclic6", cyclic_texts(6), cyclic_vars(6), 2, "cyclic6_p32003_dp.txt"},
        {"katsura3", katsura_texts(3), katsura_vars(3), 2, "katsura3_p32003_dp.txt"},
        {"katsura5", katsura_texts(5), katsura_vars(5), 2, "katsura5_p32003_dp.txt"},
        {"katsura6", katsura_texts(6), katsura_vars(6), 2, "katsura6_p32003_dp.txt"},
        {"katsura4 lex", katsura_texts(4), katsura_vars(4), 0, "katsura4_p32003_lp.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = parse_list(c.gens, c.vars, c.order);
        const auto want = parse_list<ModularIntRT>(data_lines(c.file), c.vars, c.order, 32003);
        EXPECT_TRUE(same_basis(f4_image(gens, 32003), want));
        EXPECT_TRUE(same_basis(f4_image(gens, 32003, false), want));
    }
}

// Primes from 2^31 up to the last below 2^62 (the elimination on 64-bit
// residues): the rational bases of the stored data read modulo p.
TEST(F4Modp, WidePrimesAgreeWithTheRationalBasis) {
    const ReferenceCase cases[] = {
        {"cyclic5", cyclic_texts(5), cyclic_vars(5), 2, "cyclic5_q_dp.txt"},
        {"katsura5", katsura_texts(5), katsura_vars(5), 2, "katsura5_q_dp.txt"},
        {"katsura4 lex", katsura_texts(4), katsura_vars(4), 0, "katsura4_q_lp.txt"},
    };
    for (const std::uint64_t p : {std::uint64_t{2147483659}, std::uint64_t{4611686018427387847}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " mod " + std::to_string(p));
            const auto gens = parse_list(c.gens, c.vars, c.order);
            const auto want = image_mod(parse_list(data_lines(c.file), c.vars, c.order), static_cast<std::int64_t>(p));
            EXPECT_TRUE(same_basis(f4_image<std::uint64_t>(gens, p), want));
            EXPECT_TRUE(same_basis(f4_image<std::uint64_t>(gens, p, false), want));
        }
    }
}

// Random homogeneous ideals in w, x, y, z: three or four forms of degree 2 or
// 3 with random coefficients and a random support of five terms.
std::vector<PolyQ> random_forms(std::mt19937_64& rng) {
    const std::vector<std::string> vs{"w", "x", "y", "z"};
    std::vector<PolyQ> gens;
    const int count = 3 + static_cast<int>(rng() % 2);
    for (int k = 0; k < count; ++k) {
        const int degree = 2 + static_cast<int>(rng() % 2);
        PolyQ::TermList terms;
        for (int t = 0; t < 5; ++t) {
            std::vector<int> e(4, 0);
            for (int d = 0; d < degree; ++d) ++e[rng() % 4];
            terms.push_back({Monomial(e), Rational(mpz_class(static_cast<long>(rng() % 19) - 9), mpz_class(1))});
        }
        gens.push_back(PolyQ::from_terms(vs, 0, 2, std::move(terms)));
    }
    return gens;
}

// Homogeneous input under lex taken degree by degree, the pairs of a degree
// dropped once the leading monomials have the ideal's Hilbert function there
// (read from the basis under graded reverse lex): the same reduced basis as
// the run over every pair, from no more pairs.
TEST(F4Modp, HilbertDrivenLexBasisAgreesWithTheFullRun) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    const std::uint32_t p = 1000003;
    for (int it = 0; it < 6 * iterations(); ++it) {
        SCOPED_TRACE(it);
        const auto gens = random_forms(rng);
        auto run = [&](gb::Order order, const std::function<std::uint64_t(std::uint32_t)>& hilbert,
                       gb::GbStats& stats, gb::MonomialTable& table) {
            std::vector<gb::ModpPoly> images;
            for (const auto& g : gens) images.push_back(*gb::to_modp(g, table, p));
            gb::F4Options options;
            options.max_pairs = 1u << 30;
            options.hilbert_function = hilbert;
            return gb::f4_modp(table, images, p, options, stats);
        };
        gb::MonomialTable graded_table(4, gb::Order::degrevlex);
        gb::GbStats graded_stats;
        std::vector<std::vector<gb::Exponent>> leads;
        for (const auto& g : run(gb::Order::degrevlex, {}, graded_stats, graded_table)) {
            const gb::Exponent* e = graded_table.exponents(g.mons[0]);
            leads.emplace_back(e, e + 4);
        }
        const auto hilbert = [&](std::uint32_t d) {
            return *gb::count_standard_monomials(leads, 4, d, true, std::uint64_t{1} << 40);
        };
        gb::MonomialTable full_table(4, gb::Order::lex), driven_table(4, gb::Order::lex);
        gb::GbStats full_stats, driven_stats;
        const auto full = run(gb::Order::lex, {}, full_stats, full_table);
        const auto driven = run(gb::Order::lex, hilbert, driven_stats, driven_table);
        const gb::RingShape shape = gb::ring_shape_of(gens[0]);
        std::vector<PolyP> a, b;
        for (const auto& g : full) a.push_back(gb::to_poly(g, full_table, shape, p));
        for (const auto& g : driven) b.push_back(gb::to_poly(g, driven_table, shape, p));
        EXPECT_TRUE(same_basis(b, a));
        EXPECT_LE(driven_stats.pairs_reduced, full_stats.pairs_reduced);
    }
}

}  // namespace
}  // namespace orvanel
