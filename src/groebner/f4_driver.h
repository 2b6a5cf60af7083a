#pragma once
// The F4 loop, whatever the coefficients (internal): pairs of the lowest sugar
// degree are turned into the rows of one Macaulay matrix (one row per lcm as
// its pivot, the other multiples to reduce), symbolic preprocessing adds the
// reducers, the backend reduces the matrix and returns the new elements.
//
// Backend: `Poly` (terms `mons`, leading first); `normalize(Poly&)` (monic or
// primitive); `unit()` (the polynomial 1); `new_elements(layout, basis)` (the
// rows reduced by the pivots and echelonized, as normalized polynomials);
// `reduce_basis(table, live)` (the reduced basis of a Gröbner basis).

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "groebner/f4_modp.h"
#include "groebner/homogenization_check.h"
#include "groebner/macaulay.h"
#include "groebner/pair_set.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

template <class P>
std::vector<const std::vector<MonId>*> term_lists_of(const std::vector<P>& basis) {
    std::vector<const std::vector<MonId>*> out;
    out.reserve(basis.size());
    for (const auto& g : basis) out.push_back(&g.mons);
    return out;
}

/// Reducer candidates: the elements not retired, fewest terms first, then the
/// retired ones (any divisor reduces correctly; short ones keep rows sparse).
template <class P>
std::vector<std::uint32_t> reducer_order_of(const std::vector<P>& basis, const std::vector<char>& retired) {
    std::vector<std::uint32_t> order;
    for (std::uint32_t k = 0; k < basis.size(); ++k)
        if (!basis[k].empty()) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (retired[a] != retired[b]) return retired[a] < retired[b];
        return basis[a].size() < basis[b].size();
    });
    return order;
}

/// The rows of critical pairs: for the pair (i, j) with lcm L the multiples
/// (L / LM_i) g_i and (L / LM_j) g_j, the first multiple of each lcm becoming its
/// pivot row and the others rows to reduce; a multiple already present is not
/// added again.
template <class P>
void add_pair_rows(MacaulayLayout& layout, MonomialTable& table, const std::vector<P>& basis,
                   const std::vector<CriticalPair>& pairs) {
    std::set<std::pair<std::uint32_t, MonId>> rows;
    for (const CriticalPair& pr : pairs) {
        for (const std::uint32_t k : {pr.i, pr.j}) {
            const MonId u = table.quotient(pr.lcm, basis[k].mons[0]);
            if (!rows.insert({k, u}).second) continue;
            if (!layout.add_pivot(u, k)) layout.add_reducible(u, k);
        }
    }
}

/// The critical pairs of a fixed basis that the Gebauer–Möller criteria keep,
/// the elements taken in list order.
template <class P>
std::vector<CriticalPair> kept_pairs(MonomialTable& table, const std::vector<P>& basis) {
    PairSet pairs(table);
    GbStats stats;
    for (const auto& g : basis) pairs.add(g.mons[0], table.degree(g.mons[0]), stats);
    return pairs.take_all();
}

/// True when the leading monomials of `basis` leave at most `standard`
/// standard monomials of degree `degree` (homogeneous input: the part of that
/// degree is then complete when `standard` is the ideal's Hilbert function).
template <class P>
bool degree_complete(const MonomialTable& table, const std::vector<P>& basis, std::uint32_t degree,
                     std::uint64_t standard) {
    std::vector<std::vector<Exponent>> leads;
    leads.reserve(basis.size());
    for (const auto& g : basis) {
        const Exponent* e = table.exponents(g.mons[0]);
        leads.emplace_back(e, e + table.nvars());
    }
    return count_standard_monomials(leads, table.nvars(), degree, true, standard).has_value();
}

template <class Backend>
std::vector<typename Backend::Poly> f4_run(MonomialTable& table, Backend& backend,
                                           std::vector<typename Backend::Poly> gens, const F4Options& options,
                                           GbStats& stats) {
    using Poly = typename Backend::Poly;
    std::vector<Poly> basis;
    PairSet pairs(table);
    auto add_element = [&](Poly g, std::uint32_t sugar) {
        backend.normalize(g);
        pairs.add(g.mons[0], sugar, stats);
        basis.push_back(std::move(g));
    };
    for (auto& g : gens) {
        if (g.empty()) continue;
        if (table.degree(g.mons[0]) == 0) return {backend.unit()};
        std::uint32_t sugar = 0;
        for (const MonId m : g.mons) sugar = std::max(sugar, table.degree(m));
        add_element(std::move(g), sugar);
    }
    std::vector<char> retired;
    while (!pairs.empty()) {
        check_wall_clock();
        const bool hilbert_driven = static_cast<bool>(options.hilbert_function);
        std::vector<CriticalPair> batch = pairs.take_lowest(hilbert_driven);
        if (options.max_degree && batch.front().sugar > options.max_degree) break;
        if (hilbert_driven && degree_complete(table, basis, batch.front().sugar,
                                              options.hilbert_function(batch.front().sugar)))
            continue;
        if (stats.pairs_reduced + batch.size() > options.max_pairs) {
            stats.pair_limit_reached = true;
            break;
        }
        stats.pairs_reduced += batch.size();
        ++stats.matrices;
        const std::uint32_t sugar = batch.front().sugar;
        retired.assign(basis.size(), 0);
        for (std::uint32_t k = 0; k < basis.size(); ++k) retired[k] = pairs.retired(k);
        MacaulayLayout layout(table, term_lists_of(basis));
        add_pair_rows(layout, table, basis, batch);
        layout.complete(reducer_order_of(basis, retired));
        std::vector<Poly> found = backend.new_elements(layout, basis);
        check_wall_clock();
        std::sort(found.begin(), found.end(),
                  [&](const Poly& a, const Poly& b) { return table.compare(a.mons[0], b.mons[0]) < 0; });
        for (auto& g : found) {
            if (table.degree(g.mons[0]) == 0) return {backend.unit()};
            std::uint32_t s = sugar;
            for (const MonId m : g.mons) s = std::max(s, table.degree(m));
            add_element(std::move(g), s);
        }
    }
    std::vector<Poly> live;
    std::vector<std::uint32_t> live_index;
    for (std::uint32_t k = 0; k < basis.size(); ++k) {
        if (pairs.retired(k)) continue;
        live.push_back(std::move(basis[k]));
        live_index.push_back(k);
    }
    // A backend that records the run learns which elements stay.
    if constexpr (requires { backend.note_live(live_index); }) backend.note_live(live_index);
    return backend.reduce_basis(table, std::move(live));
}

}  // namespace orvanel::gb
