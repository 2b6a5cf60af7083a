#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "groebner/field.h"
#include "groebner/seq_ops.h"
#include "test_seed.h"

namespace orvanel::gb {
namespace {

// Random polynomials in 3 variables (degree <= 4), terms sorted descending
// and distinct, with coefficients of up to ~40 bits (or residues mod p).
template <class F>
typename F::Poly random_poly(MonomialTable& table, std::mt19937_64& rng, const F& field, std::size_t terms) {
    std::vector<MonId> mons;
    std::uniform_int_distribution<int> e(0, 4);
    for (std::size_t t = 0; t < terms; ++t) {
        const Exponent x[3] = {Exponent(e(rng)), Exponent(e(rng)), Exponent(e(rng))};
        mons.push_back(table.insert(x));
    }
    std::sort(mons.begin(), mons.end(), [&](MonId a, MonId b) { return table.compare(a, b) > 0; });
    mons.erase(std::unique(mons.begin(), mons.end()), mons.end());
    typename F::Poly out;
    out.mons = mons;
    for (std::size_t t = 0; t < mons.size(); ++t) {
        if constexpr (std::is_same_v<F, PrimeField>) {
            out.coefs.push_back(std::uniform_int_distribution<std::uint32_t>(1, field.p - 1)(rng));
        } else {
            mpz_class c(static_cast<unsigned long>(rng() >> 24));
            if (c == 0) c = 1;
            if (rng() & 1) c = -c;
            out.coefs.push_back(c);
        }
    }
    return out;
}

// The in-place merge against the allocating one, with the output buffer
// carried from case to case (so it holds stale coefficients of every size),
// including cancellations: g is taken as a copy of f in a third of the cases.
template <class F>
void check_in_place_merge(const F& field) {
    std::mt19937_64 rng(test::fixed_seed());
    MonomialTable table(3, Order::degrevlex);
    typename F::Poly buffer;
    for (int round = 0; round < 300; ++round) {
        const auto f = random_poly(table, rng, field, 1 + rng() % 20);
        const auto g = round % 3 == 0 ? f : random_poly(table, rng, field, 1 + rng() % 20);
        const std::size_t fa = rng() % 2, gb = std::min<std::size_t>(rng() % 2, g.size());
        const MonId u = round % 3 == 0 ? 0 : table.insert(std::vector<Exponent>{Exponent(rng() % 2), 0, 1}.data());
        typename F::Elem c = g.coefs[0], s = f.coefs[0];
        const bool scaled = rng() & 1;
        const auto want = sub_multiple_from(table, field, f, fa, c, u, g, gb, scaled ? &s : nullptr);
        auto consumed = f;
        sub_multiple_into(buffer, table, field, consumed, fa, c, u, g, gb, scaled ? &s : nullptr);
        ASSERT_EQ(buffer.mons, want.mons) << "round " << round;
        ASSERT_EQ(buffer.coefs, want.coefs) << "round " << round;
    }
}

TEST(SeqOps, InPlaceMergeMatchesAllocatingMerge) {
    check_in_place_merge(IntegerRing{});
    check_in_place_merge(PrimeField{32003});
}

// Full reduction over Z (which runs on the alternating buffers) against the
// same reduction over Q: the integer remainder is a nonzero multiple of the
// rational one (made primitive with a positive leading coefficient).
TEST(SeqOps, FractionFreeReductionMatchesRationalReduction) {
    std::mt19937_64 rng(test::fixed_seed());
    MonomialTable table(3, Order::degrevlex);
    const IntegerRing zz;
    const RationalField qq;
    for (int round = 0; round < 40; ++round) {
        std::vector<ZPoly> reducers;
        for (int k = 0; k < 3; ++k) {
            auto r = random_poly(table, rng, zz, 2 + rng() % 4);
            normalize_in_place(zz, r);
            reducers.push_back(std::move(r));
        }
        const ZPoly f = random_poly(table, rng, zz, 1 + rng() % 15);
        std::vector<const ZPoly*> zr;
        std::vector<QPoly> qr;
        for (const auto& r : reducers) {
            zr.push_back(&r);
            QPoly q;
            q.mons = r.mons;
            for (const auto& c : r.coefs) q.coefs.push_back(mpq_class(c, r.coefs[0]));
            for (auto& c : q.coefs) c.canonicalize();
            qr.push_back(std::move(q));
        }
        std::vector<const QPoly*> qp;
        for (const auto& q : qr) qp.push_back(&q);
        QPoly fq;
        fq.mons = f.mons;
        for (const auto& c : f.coefs) fq.coefs.push_back(mpq_class(c));
        const ZPoly rz = reduce_full(table, zz, f, zr);
        const QPoly rq = reduce_full(table, qq, fq, qp);
        ASSERT_EQ(rz.mons, rq.mons) << "round " << round;
        if (rz.empty()) continue;
        const mpq_class ratio = mpq_class(rz.coefs[0]) / rq.coefs[0];
        ASSERT_GT(rz.coefs[0], 0);
        for (std::size_t t = 0; t < rz.size(); ++t) ASSERT_EQ(mpq_class(rz.coefs[t]), ratio * rq.coefs[t]) << round;
    }
}

}  // namespace
}  // namespace orvanel::gb
