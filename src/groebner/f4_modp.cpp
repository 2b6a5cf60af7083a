#include "groebner/f4_modp.h"

#include <algorithm>
#include <numeric>

#include "groebner/f4_driver.h"
#include "groebner/macaulay.h"
#include "groebner/modp_elimination.h"
#include "groebner/parallel.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

namespace {

// The elimination kernel of each residue width.
template <class W>
struct KernelOf;
template <>
struct KernelOf<std::uint32_t> {
    using Eliminator = ModpEliminator;
};
template <>
struct KernelOf<std::uint64_t> {
    using Eliminator = WideEliminator;
};

// Rows of one matrix to reduce by its pivot rows; results in `out`, one per row.
// Large batches go to the worker pool, each task with its own accumulator.
template <class W>
void reduce_rows(const MacaulayLayout& layout, const std::vector<const W*>& source_coefs,
                 const std::vector<const W*>& explicit_coefs, W p, bool parallel,
                 std::vector<SparseRowOf<W>>& out) {
    const auto& piv_rows = layout.pivots();
    std::vector<PivotRefOf<W>> pivots(piv_rows.size());
    for (std::size_t r = 0; r < piv_rows.size(); ++r)
        pivots[r] = {piv_rows[r].cols.data(), source_coefs[static_cast<std::size_t>(piv_rows[r].source)],
                     static_cast<std::uint32_t>(piv_rows[r].cols.size())};
    std::vector<std::int32_t> pivot_of(layout.columns());
    for (std::uint32_t c = 0; c < layout.columns(); ++c) pivot_of[c] = layout.pivot_of(c);

    const auto& rows = layout.reducible();
    out.assign(rows.size(), SparseRowOf<W>{});
    auto work = [&](std::size_t begin, std::size_t step) {
        typename KernelOf<W>::Eliminator elim(p, layout.columns());
        for (std::size_t i = begin; i < rows.size(); i += step) {
            const auto& row = rows[i];
            const W* coefs = row.source >= 0 ? source_coefs[static_cast<std::size_t>(row.source)]
                                             : explicit_coefs[static_cast<std::size_t>(-1 - row.source)];
            elim.load(row.cols.data(), coefs, row.cols.size());
            elim.reduce(pivot_of.data(), pivots.data(), out[i]);
        }
    };
    const std::size_t tasks = parallel ? task_count(rows.size(), 16) : 0;
    run_tasks(tasks, [&](std::size_t t, std::size_t step) { work(t, step); });
}

// Echelon form of reduced rows (all free of the old pivot columns): each row is
// reduced by the new pivots found before it; the survivors are then reduced by
// each other, so that no new pivot column appears in another new row.
template <class W>
std::vector<SparseRowOf<W>> echelonize(std::vector<SparseRowOf<W>> rows, std::size_t ncols, W p) {
    using Row = SparseRowOf<W>;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.empty(); }), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.cols[0] < b.cols[0]; });
    std::vector<Row> piv;
    piv.reserve(rows.size());
    std::vector<PivotRefOf<W>> refs;
    refs.reserve(rows.size());
    std::vector<std::int32_t> pivot_of(ncols, -1);
    typename KernelOf<W>::Eliminator elim(p, ncols);
    Row reduced;
    for (auto& row : rows) {
        if (pivot_of[row.cols[0]] < 0) {
            // No pivot yet at its leading column: the row's own tail may still
            // hold pivot columns; reduce those later, in the final pass.
            make_row_monic(row, p);
        } else {
            elim.load(row.cols.data(), row.coefs.data(), row.cols.size());
            elim.reduce(pivot_of.data(), refs.data(), reduced);
            if (reduced.empty()) continue;
            make_row_monic(reduced, p);
            row = std::move(reduced);
            reduced = Row{};
        }
        pivot_of[row.cols[0]] = static_cast<std::int32_t>(piv.size());
        piv.push_back(std::move(row));
        const Row& r = piv.back();
        refs.push_back({r.cols.data(), r.coefs.data(), static_cast<std::uint32_t>(r.cols.size())});
    }
    // Full reduction of the tails, from the last pivot backwards, so every row is
    // reduced by rows that are already fully reduced.
    std::vector<std::size_t> order(piv.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return piv[a].cols[0] > piv[b].cols[0]; });
    for (const std::size_t i : order) {
        Row& row = piv[i];
        if (row.cols.size() < 2) continue;
        const std::uint32_t lead = row.cols[0];
        // Reduce the tail only: leave the leading column out of the accumulator.
        elim.load(row.cols.data() + 1, row.coefs.data() + 1, row.cols.size() - 1);
        elim.reduce(pivot_of.data(), refs.data(), reduced);
        row.cols.assign(1, lead);
        row.coefs.assign(1, 1);
        row.cols.insert(row.cols.end(), reduced.cols.begin(), reduced.cols.end());
        row.coefs.insert(row.coefs.end(), reduced.coefs.begin(), reduced.coefs.end());
        refs[i] = {row.cols.data(), row.coefs.data(), static_cast<std::uint32_t>(row.cols.size())};
    }
    return piv;
}

template <class W>
ModpPolyOf<W> row_to_poly(const SparseRowOf<W>& row, const MacaulayLayout& layout) {
    ModpPolyOf<W> f;
    f.mons.reserve(row.cols.size());
    for (const auto c : row.cols) f.mons.push_back(layout.column_monomial(c));
    f.coefs = row.coefs;
    return f;
}

template <class W>
std::vector<const W*> coef_lists(const std::vector<ModpPolyOf<W>>& polys) {
    std::vector<const W*> out;
    out.reserve(polys.size());
    for (const auto& g : polys) out.push_back(g.coefs.data());
    return out;
}

template <class W>
std::vector<ModpPolyOf<W>> normal_forms_of(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis,
                                           const std::vector<ModpPolyOf<W>>& polys, W p, bool parallel) {
    MacaulayLayout layout(table, term_lists_of(basis));
    for (const auto& f : polys) layout.add_reducible(f.mons);
    layout.complete(reducer_order_of(basis, std::vector<char>(basis.size(), 0)));
    std::vector<SparseRowOf<W>> reduced;
    reduce_rows(layout, coef_lists(basis), coef_lists(polys), p, parallel, reduced);
    std::vector<ModpPolyOf<W>> out;
    out.reserve(reduced.size());
    for (const auto& r : reduced) out.push_back(row_to_poly(r, layout));
    return out;
}

template <class W>
bool verify_of(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis,
               const std::vector<ModpPolyOf<W>>& members, W p, bool parallel) {
    MacaulayLayout layout(table, term_lists_of(basis));
    add_pair_rows(layout, table, basis, kept_pairs(table, basis));
    std::vector<const W*> explicit_coefs;
    for (const auto& f : members) {
        if (f.empty()) continue;
        layout.add_reducible(f.mons);
        explicit_coefs.push_back(f.coefs.data());
    }
    layout.complete(reducer_order_of(basis, std::vector<char>(basis.size(), 0)));
    std::vector<SparseRowOf<W>> reduced;
    reduce_rows(layout, coef_lists(basis), explicit_coefs, p, parallel, reduced);
    for (const auto& r : reduced)
        if (!r.empty()) return false;
    return true;
}

template <class W>
std::vector<ModpPolyOf<W>> reduce_basis_of(MonomialTable& table, std::vector<ModpPolyOf<W>> basis, W p,
                                           bool parallel) {
    using P = ModpPolyOf<W>;
    basis.erase(std::remove_if(basis.begin(), basis.end(), [](const P& g) { return g.empty(); }), basis.end());
    // Minimal basis: drop an element whose leading monomial another's divides
    // (of equal leading monomials the first stays).
    std::vector<char> keep(basis.size(), 1);
    for (std::size_t i = 0; i < basis.size(); ++i) {
        for (std::size_t j = 0; j < basis.size() && keep[i]; ++j) {
            if (i == j) continue;
            const MonId a = basis[j].mons[0], b = basis[i].mons[0];
            if (table.divides(a, b) && (a != b || j < i)) keep[i] = 0;
        }
    }
    std::vector<P> minimal;
    for (std::size_t i = 0; i < basis.size(); ++i)
        if (keep[i]) minimal.push_back(std::move(basis[i]));
    std::vector<P> tails(minimal.size());
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        tails[i].mons.assign(minimal[i].mons.begin() + 1, minimal[i].mons.end());
        tails[i].coefs.assign(minimal[i].coefs.begin() + 1, minimal[i].coefs.end());
    }
    std::vector<P> reduced = normal_forms_of(table, minimal, tails, p, parallel);
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        minimal[i].mons.resize(1);
        minimal[i].coefs.resize(1);
        minimal[i].mons.insert(minimal[i].mons.end(), reduced[i].mons.begin(), reduced[i].mons.end());
        minimal[i].coefs.insert(minimal[i].coefs.end(), reduced[i].coefs.begin(), reduced[i].coefs.end());
    }
    std::sort(minimal.begin(), minimal.end(),
              [&](const P& a, const P& b) { return table.compare(a.mons[0], b.mons[0]) > 0; });
    return minimal;
}

template <class W>
struct ModpBackend {
    using Poly = ModpPolyOf<W>;
    W p;
    bool parallel;
    void normalize(Poly& g) const { make_monic(g, p); }
    static Poly unit() { return Poly{{0}, {1}}; }
    std::vector<Poly> new_elements(const MacaulayLayout& layout, const std::vector<Poly>& basis) const {
        std::vector<SparseRowOf<W>> reduced;
        reduce_rows(layout, coef_lists(basis), {}, p, parallel, reduced);
        check_wall_clock();
        std::vector<Poly> out;
        for (const auto& row : echelonize(std::move(reduced), layout.columns(), p)) out.push_back(row_to_poly(row, layout));
        return out;
    }
    std::vector<Poly> reduce_basis(MonomialTable& table, std::vector<Poly> live) const {
        return reduce_basis_of(table, std::move(live), p, parallel);
    }
};

template <class W>
std::vector<ModpPolyOf<W>> f4_of(MonomialTable& table, std::vector<ModpPolyOf<W>> gens, W p,
                                 const F4Options& options, GbStats& stats) {
    ModpBackend<W> backend{p, options.parallel};
    return f4_run(table, backend, std::move(gens), options, stats);
}

}  // namespace

std::vector<ModpPoly> normal_forms_modp(MonomialTable& table, const std::vector<ModpPoly>& basis,
                                        const std::vector<ModpPoly>& polys, std::uint32_t p, bool parallel) {
    return normal_forms_of(table, basis, polys, p, parallel);
}
std::vector<ModpPolyWide> normal_forms_modp(MonomialTable& table, const std::vector<ModpPolyWide>& basis,
                                            const std::vector<ModpPolyWide>& polys, std::uint64_t p, bool parallel) {
    return normal_forms_of(table, basis, polys, p, parallel);
}

bool verify_modp(MonomialTable& table, const std::vector<ModpPoly>& basis, const std::vector<ModpPoly>& members,
                 std::uint32_t p, bool parallel) {
    return verify_of(table, basis, members, p, parallel);
}
bool verify_modp(MonomialTable& table, const std::vector<ModpPolyWide>& basis,
                 const std::vector<ModpPolyWide>& members, std::uint64_t p, bool parallel) {
    return verify_of(table, basis, members, p, parallel);
}

std::vector<ModpPoly> reduce_basis_modp(MonomialTable& table, std::vector<ModpPoly> basis, std::uint32_t p,
                                        bool parallel) {
    return reduce_basis_of(table, std::move(basis), p, parallel);
}
std::vector<ModpPolyWide> reduce_basis_modp(MonomialTable& table, std::vector<ModpPolyWide> basis, std::uint64_t p,
                                            bool parallel) {
    return reduce_basis_of(table, std::move(basis), p, parallel);
}

std::vector<ModpPoly> f4_modp(MonomialTable& table, std::vector<ModpPoly> gens, std::uint32_t p,
                              const F4Options& options, GbStats& stats) {
    return f4_of(table, std::move(gens), p, options, stats);
}
std::vector<ModpPolyWide> f4_modp(MonomialTable& table, std::vector<ModpPolyWide> gens, std::uint64_t p,
                                  const F4Options& options, GbStats& stats) {
    return f4_of(table, std::move(gens), p, options, stats);
}

}  // namespace orvanel::gb
