/*
 * Runs Buchberger's algorithm and two kinds of inter-reduction over any of three coefficient
 * types. In buchberger, generators and non-zero remainders enter through one helper that keeps the
 * basis and the pair set in step; pairs are taken until none is left or the limit is hit, and the
 * live elements go to reduce_basis. That function drops redundant leading monomials and reduces
 * tails once, while interreduce_full repeats whole passes until nothing changes and so also suits
 * lists that are not Gröbner bases.
 */
#include "groebner/buchberger_engine.h"

#include <algorithm>

#include "groebner/basis_charge.h"
#include "groebner/seq_ops.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

template <class F>
std::vector<typename F::Poly> reduce_basis(MonomialTable& table, const F& field, std::vector<typename F::Poly> basis) {
    using Poly = typename F::Poly;
    basis.erase(std::remove_if(basis.begin(), basis.end(), [](const Poly& g) { return g.empty(); }), basis.end());
    for (auto& g : basis) normalize_in_place(field, g);
    std::vector<char> keep(basis.size(), 1);
    for (std::size_t i = 0; i < basis.size(); ++i)
        for (std::size_t j = 0; j < basis.size() && keep[i]; ++j) {
            if (i == j || !keep[j]) continue;
            const MonId a = basis[j].mons[0], b = basis[i].mons[0];
            // Of several elements with the same leading monomial the first one stays; without the
            // index test they would eliminate each other.
            if (table.divides(a, b) && (a != b || j < i)) keep[i] = 0;
        }
    std::vector<Poly> minimal;
    for (std::size_t i = 0; i < basis.size(); ++i)
        if (keep[i]) minimal.push_back(std::move(basis[i]));
    // Each element reduced to completion except for its leading term (which no
    // other leading monomial divides): its tail becomes the normal form.
    std::vector<Poly> out;
    out.reserve(minimal.size());
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        const MonId lead = minimal[i].mons[0];
        // Returning null for the leading monomial keeps that term in place. The scan may include
        // element i itself, since its leading monomial cannot divide the smaller ones of its tail.
        // Results go to out, so minimal stays unchanged while it supplies reducers.
        Poly h = reduce_with(table, field, minimal[i], [&](MonId m) -> const Poly* {
            if (m == lead) return nullptr;
            for (const auto& g : minimal)
                if (table.divides(g.mons[0], m)) return &g;
            return nullptr;
        });
        normalize_in_place(field, h);
        out.push_back(std::move(h));
    }
    std::sort(out.begin(), out.end(), [&](const Poly& a, const Poly& b) { return table.compare(a.mons[0], b.mons[0]) > 0; });
    return out;
}

template <class F>
std::vector<typename F::Poly> buchberger(MonomialTable& table, const F& field, std::vector<typename F::Poly> gens,
                                         std::uint64_t max_pairs, GbStats& stats) {
    using Poly = typename F::Poly;
    // A non-zero constant generates the whole ring, so the run can end at once with the basis {1}.
    auto unit = [] {
        Poly one;
        one.mons.push_back(0);
        one.coefs.emplace_back(1);
        return std::vector<Poly>{std::move(one)};
    };
    std::vector<Poly> basis;
    BasisCharge charge;
    PairSet pairs(table);
    // pairs.add and push_back must stay paired: the indices in a critical pair and in retired(k)
    // are positions in basis. The leading monomial is read before g is moved away.
    auto add = [&](Poly g, std::uint32_t sugar) {
        normalize_in_place(field, g);
        charge.add(g);
        pairs.add(g.mons[0], sugar, stats);
        basis.push_back(std::move(g));
    };
    for (auto& g : gens) {
        if (g.empty()) continue;
        if (table.degree(g.mons[0]) == 0) return unit();
        std::uint32_t sugar = 0;
        // The sugar starts as the highest degree among all terms, not that of the leading one: x +
        // y^3 with x leading gets 3, not 1.
        for (const MonId m : g.mons) sugar = std::max(sugar, table.degree(m));
        add(std::move(g), sugar);
    }
    std::vector<const Poly*> reducers;
    while (!pairs.empty()) {
        check_wall_clock();
        // Hitting the limit is not an error here: the flag is set and the elements found so far
        // are still reduced and returned.
        if (stats.pairs_reduced >= max_pairs) {
            stats.pair_limit_reached = true;
            break;
        }
        const CriticalPair pr = pairs.take_one();
        ++stats.pairs_reduced;
        // The pointers are rebuilt for each pair because add can reallocate basis and the set of
        // retired elements can change. Retired elements are skipped as reducers but stay stored,
        // which keeps the indices stable.
        reducers.clear();
        for (std::uint32_t k = 0; k < basis.size(); ++k)
            if (!pairs.retired(k)) reducers.push_back(&basis[k]);
        Poly h = reduce_full(table, field, s_poly(table, field, basis[pr.i], basis[pr.j]), reducers);
        if (h.empty()) continue;
        if (table.degree(h.mons[0]) == 0) return unit();
        // A new element inherits at least the sugar of its pair, raised if one of its own terms
        // has a higher degree.
        std::uint32_t sugar = pr.sugar;
        for (const MonId m : h.mons) sugar = std::max(sugar, table.degree(m));
        add(std::move(h), sugar);
    }
    std::vector<Poly> live;
    for (std::uint32_t k = 0; k < basis.size(); ++k)
        if (!pairs.retired(k)) live.push_back(std::move(basis[k]));
    return reduce_basis(table, field, std::move(live));
}

template <class F>
std::vector<typename F::Poly> interreduce_full(MonomialTable& table, const F& field, std::vector<typename F::Poly> b) {
    using Poly = typename F::Poly;
    b.erase(std::remove_if(b.begin(), b.end(), [](const Poly& g) { return g.empty(); }), b.end());
    for (auto& g : b) normalize_in_place(field, g);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < b.size();) {
            std::vector<const Poly*> others;
            for (std::size_t j = 0; j < b.size(); ++j)
                if (j != i) others.push_back(&b[j]);
            // The leading term is reduced as well, so an element can vanish: in {x^2, x} the first
            // reduces to zero by the second and is erased.
            Poly h = reduce_full(table, field, b[i], others);
            if (h.empty()) {
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // The next element has moved into position i, so i must not advance.
                continue;
            }
            normalize_in_place(field, h);
            // Both sides are normalized, so a mere change of scale does not count as a change and
            // the passes can come to an end.
            if (h.mons != b[i].mons || h.coefs != b[i].coefs) {
                b[i] = std::move(h);
                changed = true;
            }
            ++i;
        }
    }
    return b;
}

// The templates are defined only in this source file, so a further coefficient type needs its own
// instantiations here before other sources can link against it.
template std::vector<ZPoly> interreduce_full<IntegerRing>(MonomialTable&, const IntegerRing&, std::vector<ZPoly>);
template std::vector<ZPoly> buchberger<IntegerRing>(MonomialTable&, const IntegerRing&, std::vector<ZPoly>,
                                                    std::uint64_t, GbStats&);
template std::vector<ZPoly> reduce_basis<IntegerRing>(MonomialTable&, const IntegerRing&, std::vector<ZPoly>);
template std::vector<QPoly> interreduce_full<RationalField>(MonomialTable&, const RationalField&, std::vector<QPoly>);
template std::vector<ModpPoly> interreduce_full<PrimeField>(MonomialTable&, const PrimeField&, std::vector<ModpPoly>);
template std::vector<QPoly> buchberger<RationalField>(MonomialTable&, const RationalField&, std::vector<QPoly>,
                                                      std::uint64_t, GbStats&);
template std::vector<ModpPoly> buchberger<PrimeField>(MonomialTable&, const PrimeField&, std::vector<ModpPoly>,
                                                      std::uint64_t, GbStats&);
template std::vector<QPoly> reduce_basis<RationalField>(MonomialTable&, const RationalField&, std::vector<QPoly>);
template std::vector<ModpPoly> reduce_basis<PrimeField>(MonomialTable&, const PrimeField&, std::vector<ModpPoly>);

}  // namespace orvanel::gb
