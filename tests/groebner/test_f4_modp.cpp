#include <gtest/gtest.h>

#include <random>
#include <type_traits>

#include "gb_test_util.h"
#include "groebner/f4_modp.h"
#include "groebner/f4_trace.h"
#include "groebner/gb_ring.h"
#include "groebner/homogenization_check.h"
#include "test_seed.h"
#include "poly/primes.h"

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


// A run of F4 modulo one 62-bit prime recorded, and replayed modulo others.
class F4Replay {
public:
    F4Replay(const std::vector<PolyQ>& gens, gb::Order order, bool hilbert_driven)
        : gens_(gens), shape_(gb::ring_shape_of(gens[0])), order_(order), table_(4, order) {
        if (hilbert_driven) options_.hilbert_function = graded_hilbert_function();
        options_.max_pairs = 1u << 30;
        gb::GbStats stats;
        recorded_ = gb::f4_modp_recorded(table_, images_over(table_, kRecordPrime), kRecordPrime, options_, stats,
                                         trace_);
    }
    static constexpr std::uint64_t kRecordPrime = 4611686018427387847;

    const gb::F4Trace& trace() const { return trace_; }
    gb::MonomialTable& table() { return table_; }
    const std::vector<gb::ModpPolyWide>& recorded() const { return recorded_; }
    /// The replay modulo q, over table(), or empty when it declines.
    std::optional<std::vector<gb::ModpPolyWide>> replay_raw(std::uint64_t q) {
        return gb::f4_modp_replay(trace_, images_over(table_, q), q, true);
    }
    /// The same as polynomials.
    std::optional<std::vector<PolyP>> replay(std::uint64_t q) {
        const auto basis = replay_raw(q);
        if (!basis) return std::nullopt;
        return polys(*basis, table_, q);
    }
    /// F4 itself modulo q.
    std::vector<PolyP> f4(std::uint64_t q) {
        gb::MonomialTable table(4, order_);
        gb::GbStats stats;
        return polys(gb::f4_modp(table, images_over(table, q), q, options_, stats), table, q);
    }

private:
    std::vector<gb::ModpPolyWide> images_over(gb::MonomialTable& table, std::uint64_t q) const {
        std::vector<gb::ModpPolyWide> out;
        for (const auto& g : image_mod(gens_, static_cast<std::int64_t>(q))) out.push_back(gb::to_modp(g, table, q));
        return out;
    }
    std::vector<PolyP> polys(const std::vector<gb::ModpPolyWide>& basis, const gb::MonomialTable& table,
                             std::uint64_t q) const {
        std::vector<PolyP> out;
        for (const auto& g : basis) out.push_back(gb::to_poly(gb::without_zeros(g), table, shape_, q));
        return out;
    }
    std::function<std::uint64_t(std::uint32_t)> graded_hilbert_function() {
        gb::MonomialTable graded(4, gb::Order::degrevlex);
        gb::GbStats stats;
        gb::F4Options options;
        options.max_pairs = 1u << 30;
        std::vector<std::vector<gb::Exponent>> leads;
        for (const auto& g : gb::f4_modp(graded, images_over(graded, kRecordPrime), kRecordPrime, options, stats)) {
            const gb::Exponent* e = graded.exponents(g.mons[0]);
            leads.emplace_back(e, e + 4);
        }
        return [leads](std::uint32_t d) {
            return *gb::count_standard_monomials(leads, 4, d, true, std::uint64_t{1} << 40);
        };
    }

    std::vector<PolyQ> gens_;
    gb::RingShape shape_;
    gb::Order order_;
    gb::F4Options options_;
    gb::MonomialTable table_;
    gb::F4Trace trace_;
    std::vector<gb::ModpPolyWide> recorded_;
};

// Random 62-bit primes other than the recording one.
std::vector<std::uint64_t> replay_primes(std::mt19937_64& rng, int count) {
    std::vector<std::uint64_t> out;
    while (static_cast<int>(out.size()) < count) {
        std::uint64_t q = ((rng() >> 2) | (std::uint64_t{1} << 61)) | 1u;
        while (!is_prime_u64(q)) q += 2;
        if (q != F4Replay::kRecordPrime) out.push_back(q);
    }
    return out;
}

// Replays of a recorded run give the image F4 itself gives modulo each
// prime: under lex (degree by degree, as the lexicographic lifts run, and
// pair by pair) and under graded reverse lex.
TEST(F4Modp, ReplayedImagesEqualTheF4Images) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    for (int it = 0; it < 4 * iterations(); ++it) {
        SCOPED_TRACE(it);
        const auto gens = random_forms(rng);
        for (const auto& [order, driven] : {std::pair{gb::Order::lex, true}, std::pair{gb::Order::lex, false},
                                            std::pair{gb::Order::degrevlex, false}}) {
            SCOPED_TRACE(driven ? "lex by degree" : order == gb::Order::lex ? "lex" : "degrevlex");
            F4Replay run(gens, order, driven);
            ASSERT_TRUE(run.trace().complete);
            for (const std::uint64_t q : replay_primes(rng, 3)) {
                const auto replayed = run.replay(q);
                ASSERT_TRUE(replayed.has_value()) << q;
                EXPECT_TRUE(same_basis(*replayed, run.f4(q)));
            }
        }
    }
}

// A prime where the run departs from the record is detected: here the second
// generator is the first modulo q (the coefficient q + 1 is 1 there), so a
// row the record turned into an element reduces to zero. A generator losing
// a term modulo q (coefficient q) either declines or still gives F4's image.
TEST(F4Modp, ReplayDeclinesWhereTheRunDepartsFromTheRecord) {
    const std::uint64_t q = 4611686018427387733;  // prime, below the recording one
    ASSERT_TRUE(is_prime_u64(q));
    const std::string c = std::to_string(q + 1), z = std::to_string(q);
    const std::vector<std::string> vs{"w", "x", "y", "z"};
    const auto unlucky = parse_list({"x^2 - y^2 + z*w", "x^2 - " + c + "*y^2 + z*w", "y*z - w^2"}, vs, 0);
    F4Replay run(unlucky, gb::Order::lex, false);
    ASSERT_TRUE(run.trace().complete);
    EXPECT_FALSE(run.replay(q).has_value());
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    const std::uint64_t lucky = replay_primes(rng, 1)[0];
    const auto leads = [](const std::vector<PolyP>& basis) {
        std::vector<Monomial> out;
        for (const auto& g : basis) out.push_back(g.leading_monomial());
        return out;
    };
    EXPECT_NE(leads(run.f4(q)), leads(run.f4(lucky)));  // q is unlucky indeed
    ASSERT_TRUE(run.replay(lucky).has_value());
    EXPECT_TRUE(same_basis(*run.replay(lucky), run.f4(lucky)));
    const auto lost = parse_list({"x^2 + " + z + "*x*y - y^2 + z*w", "x*y - 3*y*z + w^2", "y*z - 2*w^2"}, vs, 0);
    F4Replay lost_run(lost, gb::Order::lex, false);
    ASSERT_TRUE(lost_run.trace().complete);
    if (const auto replayed = lost_run.replay(q)) EXPECT_TRUE(same_basis(*replayed, lost_run.f4(q)));
}

// A recorded inter-reduction replayed modulo other primes gives
// reduce_basis_modp's result, on the case it serves: the lex basis of a
// homogeneous ideal (last variable last) with that variable set to 1, a
// Gröbner basis far from reduced, whose recorded reduction uses every element.
TEST(F4Modp, ReplayedInterReductionEqualsReduceBasis) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    bool redundant = false;  // some basis had elements beyond its minimal part
    for (int it = 0; it < 4 * iterations(); ++it) {
        SCOPED_TRACE(it);
        F4Replay run(random_forms(rng), gb::Order::lex, true);
        gb::MonomialTable affine_table(3, gb::Order::lex);
        gb::RingShape shape;
        shape.vars = {"w", "x", "y"};
        // The basis modulo q (replayed) with z = 1, over affine_table.
        auto dehomogenized = [&](const std::vector<gb::ModpPolyWide>& basis) {
            std::vector<gb::ModpPolyWide> out;
            for (const auto& g : basis) {
                gb::ModpPolyWide f{{}, g.coefs};
                for (const gb::MonId m : g.mons) f.mons.push_back(affine_table.insert(run.table().exponents(m)));
                out.push_back(std::move(f));
            }
            return out;
        };
        gb::ReduceTrace trace;
        const auto recorded = gb::reduce_basis_recorded(affine_table, dehomogenized(run.recorded()),
                                                        F4Replay::kRecordPrime, true, trace);
        ASSERT_TRUE(trace.complete);
        EXPECT_EQ(recorded.size(), trace.kept.size());
        redundant = redundant || trace.reducers.size() > trace.kept.size();
        for (const std::uint64_t q : replay_primes(rng, 3)) {
            const auto basis = run.replay_raw(q);
            ASSERT_TRUE(basis.has_value());
            const auto affine = dehomogenized(*basis);
            const auto replayed = gb::reduce_basis_replay(trace, affine, q, true);
            ASSERT_TRUE(replayed.has_value());
            std::vector<gb::ModpPolyWide> stripped;
            for (const auto& g : affine) stripped.push_back(gb::without_zeros(g));
            const auto direct = gb::reduce_basis_modp(affine_table, stripped, q, true);
            ASSERT_EQ(replayed->size(), direct.size());
            for (std::size_t k = 0; k < direct.size(); ++k)
                EXPECT_TRUE(gb::to_poly(gb::without_zeros((*replayed)[k]), affine_table, shape, q) ==
                            gb::to_poly(direct[k], affine_table, shape, q));
        }
    }
    EXPECT_TRUE(redundant);
}

}  // namespace
}  // namespace orvanel
