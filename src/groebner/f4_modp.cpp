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

// Rows of one matrix to reduce by its pivot rows; results in `out`, one per row.
// Large batches go to the worker pool, each task with its own accumulator.
void reduce_rows(const MacaulayLayout& layout, const std::vector<const std::uint32_t*>& source_coefs,
                 const std::vector<const std::uint32_t*>& explicit_coefs, std::uint32_t p, bool parallel,
                 std::vector<SparseRow>& out) {
    const auto& piv_rows = layout.pivots();
    std::vector<PivotRef> pivots(piv_rows.size());
    for (std::size_t r = 0; r < piv_rows.size(); ++r)
        pivots[r] = {piv_rows[r].cols.data(), source_coefs[static_cast<std::size_t>(piv_rows[r].source)],
                     static_cast<std::uint32_t>(piv_rows[r].cols.size())};
    std::vector<std::int32_t> pivot_of(layout.columns());
    for (std::uint32_t c = 0; c < layout.columns(); ++c) pivot_of[c] = layout.pivot_of(c);

    const auto& rows = layout.reducible();
    out.assign(rows.size(), SparseRow{});
    auto work = [&](std::size_t begin, std::size_t step) {
        ModpEliminator elim(p, layout.columns());
        for (std::size_t i = begin; i < rows.size(); i += step) {
            const auto& row = rows[i];
            const std::uint32_t* coefs = row.source >= 0
                                             ? source_coefs[static_cast<std::size_t>(row.source)]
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
std::vector<SparseRow> echelonize(std::vector<SparseRow> rows, std::size_t ncols, std::uint32_t p) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const SparseRow& r) { return r.empty(); }),
               rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SparseRow& a, const SparseRow& b) { return a.cols[0] < b.cols[0]; });
    std::vector<SparseRow> piv;
    piv.reserve(rows.size());
    std::vector<PivotRef> refs;
    refs.reserve(rows.size());
    std::vector<std::int32_t> pivot_of(ncols, -1);
    ModpEliminator elim(p, ncols);
    SparseRow reduced;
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
            reduced = SparseRow{};
        }
        pivot_of[row.cols[0]] = static_cast<std::int32_t>(piv.size());
        piv.push_back(std::move(row));
        const SparseRow& r = piv.back();
        refs.push_back({r.cols.data(), r.coefs.data(), static_cast<std::uint32_t>(r.cols.size())});
    }
    // Full reduction of the tails, from the last pivot backwards, so every row is
    // reduced by rows that are already fully reduced.
    std::vector<std::size_t> order(piv.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return piv[a].cols[0] > piv[b].cols[0]; });
    for (const std::size_t i : order) {
        SparseRow& row = piv[i];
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

ModpPoly row_to_poly(const SparseRow& row, const MacaulayLayout& layout) {
    ModpPoly f;
    f.mons.reserve(row.cols.size());
    for (const auto c : row.cols) f.mons.push_back(layout.column_monomial(c));
    f.coefs = row.coefs;
    return f;
}

std::vector<const std::uint32_t*> coef_lists(const std::vector<ModpPoly>& polys) {
    std::vector<const std::uint32_t*> out;
    out.reserve(polys.size());
    for (const auto& g : polys) out.push_back(g.coefs.data());
    return out;
}

struct ModpBackend {
    using Poly = ModpPoly;
    std::uint32_t p;
    bool parallel;
    void normalize(ModpPoly& g) const { make_monic(g, p); }
    static ModpPoly unit() { return ModpPoly{{0}, {1}}; }
    std::vector<ModpPoly> new_elements(const MacaulayLayout& layout, const std::vector<ModpPoly>& basis) const {
        std::vector<SparseRow> reduced;
        reduce_rows(layout, coef_lists(basis), {}, p, parallel, reduced);
        check_wall_clock();
        std::vector<ModpPoly> out;
        for (const auto& row : echelonize(std::move(reduced), layout.columns(), p)) out.push_back(row_to_poly(row, layout));
        return out;
    }
    std::vector<ModpPoly> reduce_basis(MonomialTable& table, std::vector<ModpPoly> live) const {
        return reduce_basis_modp(table, std::move(live), p, parallel);
    }
};

}  // namespace

std::vector<ModpPoly> normal_forms_modp(MonomialTable& table, const std::vector<ModpPoly>& basis,
                                        const std::vector<ModpPoly>& polys, std::uint32_t p, bool parallel) {
    MacaulayLayout layout(table, term_lists_of(basis));
    for (const auto& f : polys) layout.add_reducible(f.mons);
    layout.complete(reducer_order_of(basis, std::vector<char>(basis.size(), 0)));
    std::vector<SparseRow> reduced;
    reduce_rows(layout, coef_lists(basis), coef_lists(polys), p, parallel, reduced);
    std::vector<ModpPoly> out;
    out.reserve(reduced.size());
    for (const auto& r : reduced) out.push_back(row_to_poly(r, layout));
    return out;
}

bool verify_modp(MonomialTable& table, const std::vector<ModpPoly>& basis, const std::vector<ModpPoly>& members,
                 std::uint32_t p, bool parallel) {
    MacaulayLayout layout(table, term_lists_of(basis));
    add_pair_rows(layout, table, basis, kept_pairs(table, basis));
    std::vector<const std::uint32_t*> explicit_coefs;
    for (const auto& f : members) {
        if (f.empty()) continue;
        layout.add_reducible(f.mons);
        explicit_coefs.push_back(f.coefs.data());
    }
    layout.complete(reducer_order_of(basis, std::vector<char>(basis.size(), 0)));
    std::vector<SparseRow> reduced;
    reduce_rows(layout, coef_lists(basis), explicit_coefs, p, parallel, reduced);
    for (const auto& r : reduced)
        if (!r.empty()) return false;
    return true;
}

std::vector<ModpPoly> reduce_basis_modp(MonomialTable& table, std::vector<ModpPoly> basis, std::uint32_t p,
                                        bool parallel) {
    basis.erase(std::remove_if(basis.begin(), basis.end(), [](const ModpPoly& g) { return g.empty(); }),
                basis.end());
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
    std::vector<ModpPoly> minimal;
    for (std::size_t i = 0; i < basis.size(); ++i)
        if (keep[i]) minimal.push_back(std::move(basis[i]));
    std::vector<ModpPoly> tails(minimal.size());
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        tails[i].mons.assign(minimal[i].mons.begin() + 1, minimal[i].mons.end());
        tails[i].coefs.assign(minimal[i].coefs.begin() + 1, minimal[i].coefs.end());
    }
    std::vector<ModpPoly> reduced = normal_forms_modp(table, minimal, tails, p, parallel);
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        minimal[i].mons.resize(1);
        minimal[i].coefs.resize(1);
        minimal[i].mons.insert(minimal[i].mons.end(), reduced[i].mons.begin(), reduced[i].mons.end());
        minimal[i].coefs.insert(minimal[i].coefs.end(), reduced[i].coefs.begin(), reduced[i].coefs.end());
    }
    std::sort(minimal.begin(), minimal.end(),
              [&](const ModpPoly& a, const ModpPoly& b) { return table.compare(a.mons[0], b.mons[0]) > 0; });
    return minimal;
}

std::vector<ModpPoly> f4_modp(MonomialTable& table, std::vector<ModpPoly> gens, std::uint32_t p,
                              const F4Options& options, GbStats& stats) {
    ModpBackend backend{p, options.parallel};
    return f4_run(table, backend, std::move(gens), options, stats);
}

}  // namespace orvanel::gb
