/*
 * Carries out F4 and its matrix reductions modulo a prime, with one set of templates for 32-bit
 * and 64-bit residues. Computing new elements, normal forms and verification all build a Macaulay
 * layout, complete it and pass it to reduce_rows; new elements then go through echelonize. A
 * recorded run also stores the matrix shapes and the positions of the results in a trace. Replay
 * feeds those shapes back to the same kernels with coefficients modulo another prime, skipping
 * pair selection and preprocessing, and returns nullopt when the outcome does not fit the recorded
 * shape.
 */
#include "groebner/f4_modp.h"

#include "groebner/f4_trace.h"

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
// The general template has no definition, so using a residue width without a specialization fails
// to compile.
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
template <class W, class Layout>
void reduce_rows(const Layout& layout, const std::vector<const W*>& source_coefs,
                 const std::vector<const W*>& explicit_coefs, W p, bool parallel,
                 std::vector<SparseRowOf<W>>& out) {
    // A pivot row is a monomial multiple of a basis element, which shifts the columns but leaves
    // the coefficients alone. Each reference therefore pairs the row's own column list with the
    // coefficient array of its source, without copying. Both must outlive the reduction.
    const auto& piv_rows = layout.pivots();
    std::vector<PivotRefOf<W>> pivots(piv_rows.size());
    for (std::size_t r = 0; r < piv_rows.size(); ++r)
        pivots[r] = {piv_rows[r].cols.data(), source_coefs[static_cast<std::size_t>(piv_rows[r].source)],
                     static_cast<std::uint32_t>(piv_rows[r].cols.size())};
    std::vector<std::int32_t> pivot_of(layout.columns());
    for (std::uint32_t c = 0; c < layout.columns(); ++c) pivot_of[c] = layout.pivot_of(c);

    const auto& rows = layout.reducible();
    out.assign(rows.size(), SparseRowOf<W>{});
    // Task t takes rows t, t + step, t + 2 step and so on. Each row writes only its own slot of
    // `out`, which already has its full size, so the tasks need no lock.
    auto work = [&](std::size_t begin, std::size_t step) {
        typename KernelOf<W>::Eliminator elim(p, layout.columns());
        for (std::size_t i = begin; i < rows.size(); i += step) {
            const auto& row = rows[i];
            // A source of 0 or more is a basis index. Negative values number the explicit
            // polynomials: -1 is the first, -2 the second.
            const W* coefs = row.source >= 0 ? source_coefs[static_cast<std::size_t>(row.source)]
                                             : explicit_coefs[static_cast<std::size_t>(-1 - row.source)];
            elim.load(row.cols.data(), coefs, row.cols.size());
            elim.reduce(pivot_of.data(), pivots.data(), out[i]);
        }
    };
    // Each task clears an accumulator as wide as the matrix and every row
    // walks its pivots: a matrix below a few hundred thousand cells (rows
    // times columns) is reduced sooner, in processor time, than handed out.
    constexpr std::size_t kSharedCells = std::size_t{1} << 18;
    // The limit is 262144 cells: 1000 rows by 200 columns stay below it, 1000 by 300 exceed it and
    // may be split when `parallel` is set.
    const bool large = rows.size() * static_cast<std::size_t>(layout.columns()) >= kSharedCells;
    const std::size_t tasks = parallel && large ? task_count(rows.size(), 16) : 0;
    run_tasks(tasks, [&](std::size_t t, std::size_t step) { work(t, step); });
}

// Echelon form of reduced rows (all free of the old pivot columns): each row is
// reduced by the new pivots found before it; the survivors are then reduced by
// each other, so that no new pivot column appears in another new row.
// With `origin`, the index in `rows` of each row kept as a pivot, in the
// order of the result.
template <class W>
std::vector<SparseRowOf<W>> echelonize(std::vector<SparseRowOf<W>> rows, std::size_t ncols, W p,
                                       std::vector<std::uint32_t>* origin = nullptr) {
    using Row = SparseRowOf<W>;
    std::vector<std::uint32_t> sorted;
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty()) sorted.push_back(i);
    // Smaller columns stand for larger monomials, so rows with the largest leading monomials come
    // first. Stability keeps rows with the same leading column in input order, which makes the
    // choice of pivot rows reproducible.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return rows[a].cols[0] < rows[b].cols[0]; });
    std::vector<Row> piv;
    // The entries of `refs` point into rows stored in `piv`. There can be no more pivots than
    // rows, so reserving that many means the stored rows are not relocated while the references
    // are in use.
    piv.reserve(rows.size());
    std::vector<PivotRefOf<W>> refs;
    refs.reserve(rows.size());
    // Holds -1 for a column without a pivot, otherwise the pivot's position, which is the same in
    // `piv` and `refs`.
    std::vector<std::int32_t> pivot_of(ncols, -1);
    typename KernelOf<W>::Eliminator elim(p, ncols);
    Row reduced;
    for (const std::uint32_t i : sorted) {
        Row& row = rows[i];
        if (pivot_of[row.cols[0]] < 0) {
            // No pivot yet at its leading column: the row's own tail may still
            // hold pivot columns; reduce those later, in the final pass.
            make_row_monic(row, p);
        } else {
            elim.load(row.cols.data(), row.coefs.data(), row.cols.size());
            elim.reduce(pivot_of.data(), refs.data(), reduced);
            // An empty remainder means the row depends on the pivots found so far and adds nothing
            // to the rank.
            if (reduced.empty()) continue;
            make_row_monic(reduced, p);
            row = std::move(reduced);
            reduced = Row{};
        }
        pivot_of[row.cols[0]] = static_cast<std::int32_t>(piv.size());
        if (origin) origin->push_back(i);
        piv.push_back(std::move(row));
        // The reference is taken after the move, from the row in its final place.
        const Row& r = piv.back();
        refs.push_back({r.cols.data(), r.coefs.data(), static_cast<std::uint32_t>(r.cols.size())});
    }
    // Full reduction of the tails, from the last pivot backwards, so every row is
    // reduced by rows that are already fully reduced.
    std::vector<std::size_t> order(piv.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Pivots need not have been found in column order. With rows leading at 2, 2 and 3, the second
    // may reduce to a row leading at 5, which is stored before the one leading at 3. Sorting puts
    // 5 first here, so the row at 3 is reduced by a finished row.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return piv[a].cols[0] > piv[b].cols[0]; });
    for (const std::size_t i : order) {
        Row& row = piv[i];
        if (row.cols.size() < 2) continue;
        // The pivot registered at this column is the row itself, so loading the leading term would
        // cancel the whole row.
        const std::uint32_t lead = row.cols[0];
        // Reduce the tail only: leave the leading column out of the accumulator.
        elim.load(row.cols.data() + 1, row.coefs.data() + 1, row.cols.size() - 1);
        elim.reduce(pivot_of.data(), refs.data(), reduced);
        row.cols.assign(1, lead);
        row.coefs.assign(1, 1);
        row.cols.insert(row.cols.end(), reduced.cols.begin(), reduced.cols.end());
        row.coefs.insert(row.coefs.end(), reduced.coefs.begin(), reduced.coefs.end());
        // Rewriting the row may have moved its storage and changed its length. Rows with smaller
        // leading columns still read this reference, so it must be renewed.
        refs[i] = {row.cols.data(), row.coefs.data(), static_cast<std::uint32_t>(row.cols.size())};
    }
    return piv;
}

// Column order is the layout's descending monomial order, so the leading term comes out first. A
// row reduced to zero becomes an empty polynomial.
template <class W, class Layout>
ModpPolyOf<W> row_to_poly(const SparseRowOf<W>& row, const Layout& layout) {
    ModpPolyOf<W> f;
    f.mons.reserve(row.cols.size());
    for (const auto c : row.cols) f.mons.push_back(layout.column_monomial(c));
    f.coefs = row.coefs;
    return f;
}

// Entry k belongs to polys[k], matching the source numbers in a layout. The pointers are borrowed:
// changing or destroying the polynomials invalidates them, so callers build the list afresh for
// each reduction.
template <class W>
std::vector<const W*> coef_lists(const std::vector<ModpPolyOf<W>>& polys) {
    std::vector<const W*> out;
    out.reserve(polys.size());
    for (const auto& g : polys) out.push_back(g.coefs.data());
    return out;
}

// The shape of a completed layout, with only the rows to reduce listed in
// `rows` (all of them when null).
MatrixPlan plan_of(const MacaulayLayout& layout, const std::vector<std::uint32_t>* rows) {
    // Everything is copied, so the plan outlives the layout. It offers the same accessors that
    // reduce_rows uses, which lets a replay pass it in place of a layout.
    MatrixPlan plan;
    plan.column_monomials.resize(layout.columns());
    plan.pivot_col.resize(layout.columns());
    for (std::uint32_t c = 0; c < layout.columns(); ++c) {
        plan.column_monomials[c] = layout.column_monomial(c);
        plan.pivot_col[c] = layout.pivot_of(c);
    }
    plan.pivot_rows = layout.pivots();
    if (!rows) {
        plan.rows = layout.reducible();
    } else {
        // Leaving out the rows that reduced to zero spares a replay from eliminating dependent
        // rows again.
        plan.rows.reserve(rows->size());
        for (const std::uint32_t i : *rows) plan.rows.push_back(layout.reducible()[i]);
    }
    return plan;
}

// The normal forms; with `trace`, the layout's shape and each form's columns
// go there. `candidates` orders the reducers (shortest first when null).
template <class W>
std::vector<ModpPolyOf<W>> normal_forms_of(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis,
                                           const std::vector<ModpPolyOf<W>>& polys, W p, bool parallel,
                                           ReduceTrace* trace = nullptr,
                                           const std::vector<std::uint32_t>* candidates = nullptr) {
    MacaulayLayout layout(table, term_lists_of(basis));
    // Rows are added in the order of `polys`, zero polynomials included, so result i is the normal
    // form of polys[i]. reduce_basis_of relies on this when it joins heads and tails by index.
    for (const auto& f : polys) layout.add_reducible(f.mons);
    layout.complete(candidates ? *candidates : reducer_order_of(basis, std::vector<char>(basis.size(), 0)));
    std::vector<SparseRowOf<W>> reduced;
    reduce_rows(layout, coef_lists(basis), coef_lists(polys), p, parallel, reduced);
    std::vector<ModpPolyOf<W>> out;
    out.reserve(reduced.size());
    for (const auto& r : reduced) out.push_back(row_to_poly(r, layout));
    if (trace) {
        // Recorded last, because the column lists are moved out of `reduced` and row_to_poly still
        // needs them above.
        trace->plan = plan_of(layout, nullptr);
        for (auto& r : reduced) trace->tail_cols.push_back(std::move(r.cols));
    }
    return out;
}

// Applies Buchberger's criterion in one matrix. For a kept pair, one multiple at the lcm serves as
// pivot and the other is reduced by it, so a zero remainder does the work of an S-polynomial
// reducing to zero. The members must vanish too, which places them in the ideal of the basis.
// Basis elements must be nonzero, since their leading monomials are read directly.
template <class W>
bool verify_of(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis,
               const std::vector<ModpPolyOf<W>>& members, W p, bool parallel) {
    MacaulayLayout layout(table, term_lists_of(basis));
    add_pair_rows(layout, table, basis, kept_pairs(table, basis));
    std::vector<const W*> explicit_coefs;
    for (const auto& f : members) {
        // A zero member is skipped for both the row and its coefficients, which keeps the two
        // numberings aligned.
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

// With `trace`, the inter-reduction is recorded there. With `all_reducers`
// the tails are reduced by every element, not only by the minimal ones, the
// one of the largest leading monomial first (the multiple of least degree):
// the same normal forms, through far fewer rows when the basis holds an
// element at most monomials of the tails (a homogeneous basis with its
// homogenizing variable set to 1, say).
template <class W>
std::vector<ModpPolyOf<W>> reduce_basis_of(MonomialTable& table, std::vector<ModpPolyOf<W>> basis, W p,
                                           bool parallel, ReduceTrace* trace = nullptr, bool all_reducers = false) {
    using P = ModpPolyOf<W>;
    // These are copies, because the elements of the minimal basis are moved out of `basis` below.
    // The index list remembers where each reducer came from, as zero elements are left out.
    std::vector<P> reducers;
    std::vector<std::uint32_t> reducer_index;
    if (all_reducers) {
        for (std::uint32_t i = 0; i < basis.size(); ++i) {
            if (basis[i].empty()) continue;
            reducers.push_back(basis[i]);
            reducer_index.push_back(i);
        }
    }
    // Minimal basis: drop an element whose leading monomial another's divides
    // (of equal leading monomials the first stays), and the zero ones.
    std::vector<char> keep(basis.size(), 1);
    // With leading monomials x^2, x, x, the first is dropped because x divides it and the third
    // because the second equals it and comes earlier. Only the second stays.
    for (std::size_t i = 0; i < basis.size(); ++i) {
        keep[i] = !basis[i].empty();
        for (std::size_t j = 0; j < basis.size() && keep[i]; ++j) {
            if (i == j || basis[j].empty()) continue;
            const MonId a = basis[j].mons[0], b = basis[i].mons[0];
            if (table.divides(a, b) && (a != b || j < i)) keep[i] = 0;
        }
    }
    std::vector<P> minimal;
    for (std::uint32_t i = 0; i < basis.size(); ++i) {
        if (!keep[i]) continue;
        minimal.push_back(std::move(basis[i]));
        if (trace) trace->kept.push_back(i);
    }
    // Heads are split off because each element, or another with the same leading monomial, is
    // among the reducers and would cancel them.
    std::vector<P> tails(minimal.size());
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        tails[i].mons.assign(minimal[i].mons.begin() + 1, minimal[i].mons.end());
        tails[i].coefs.assign(minimal[i].coefs.begin() + 1, minimal[i].coefs.end());
    }
    std::vector<P> reduced;
    if (all_reducers) {
        std::vector<std::uint32_t> candidates(reducers.size());
        std::iota(candidates.begin(), candidates.end(), 0u);
        std::stable_sort(candidates.begin(), candidates.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = table.compare(reducers[a].mons[0], reducers[b].mons[0]);
            return c != 0 ? c > 0 : reducers[a].size() < reducers[b].size();
        });
        reduced = normal_forms_of(table, reducers, tails, p, parallel, trace, &candidates);
        if (trace) trace->reducers = std::move(reducer_index);
    } else {
        reduced = normal_forms_of(table, minimal, tails, p, parallel, trace);
        // Here the reducers are exactly the minimal elements, so reducer r of the plan is element
        // kept[r] of the input.
        if (trace) trace->reducers = trace->kept;
    }
    // Each tail monomial is smaller than the head, and reduction only brings in smaller ones
    // still, so appending the normal form keeps the terms in descending order.
    for (std::size_t i = 0; i < minimal.size(); ++i) {
        minimal[i].mons.resize(1);
        minimal[i].coefs.resize(1);
        minimal[i].mons.insert(minimal[i].mons.end(), reduced[i].mons.begin(), reduced[i].mons.end());
        minimal[i].coefs.insert(minimal[i].coefs.end(), reduced[i].coefs.begin(), reduced[i].coefs.end());
    }
    // These are positions in `minimal`, not in the input; a replay goes through `kept` to get back
    // to the input. Leading monomials are distinct by now, so the sort has no ties.
    std::vector<std::uint32_t> order(minimal.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return table.compare(minimal[a].mons[0], minimal[b].mons[0]) > 0;
    });
    std::vector<P> out;
    out.reserve(minimal.size());
    for (const std::uint32_t i : order) out.push_back(std::move(minimal[i]));
    // Set at the very end, so a reduction that did not finish is never taken for a usable trace.
    if (trace) {
        trace->order = std::move(order);
        trace->complete = true;
    }
    return out;
}

// The coefficient side of f4_run for residues modulo p. The driver calls normalize on each element
// it adds, new_elements once per matrix, note_live after the last matrix and reduce_basis at the
// end. With a trace set, the results are the same but each step's shape is stored as well.
template <class W>
struct ModpBackend {
    using Poly = ModpPolyOf<W>;
    W p;
    bool parallel;
    F4Trace* trace = nullptr;  // when set, the run is recorded there
    void normalize(Poly& g) const { make_monic(g, p); }
    static Poly unit() { return Poly{{0}, {1}}; }
    std::vector<Poly> new_elements(const MacaulayLayout& layout, const std::vector<Poly>& basis) const {
        std::vector<SparseRowOf<W>> reduced;
        // The explicit list is empty because every row of a pair matrix is a multiple of a basis
        // element.
        reduce_rows(layout, coef_lists(basis), {}, p, parallel, reduced);
        check_wall_clock();
        std::vector<std::uint32_t> origin;
        std::vector<SparseRowOf<W>> piv = echelonize(std::move(reduced), layout.columns(), p, trace ? &origin : nullptr);
        if (trace && !trace->too_large) {
            // In the order the driver adds them: smallest leading monomial first.
            std::sort(piv.begin(), piv.end(), [](const auto& a, const auto& b) { return a.cols[0] > b.cols[0]; });
            // Restores the layout's row order. Replay depends only on which rows are listed and on
            // their relative order, which settles ties in echelonize, not on which row gave which
            // element.
            std::sort(origin.begin(), origin.end());
            F4Trace::Step step{plan_of(layout, &origin), {}};
            for (const auto& row : piv) step.found_cols.push_back(row.cols);
            for (const auto& row : step.plan.pivot_rows) trace->entries += row.cols.size();
            if (trace->entries > kMaxRecordedEntries) {
                // Too large to keep: the run goes on unrecorded.
                trace->too_large = true;
                // Frees the steps stored so far. The flag stops further recording and later keeps
                // the trace from being marked complete.
                trace->steps = {};
            } else {
                trace->steps.push_back(std::move(step));
            }
        }
        std::vector<Poly> out;
        for (const auto& row : piv) out.push_back(row_to_poly(row, layout));
        return out;
    }
    void note_live(const std::vector<std::uint32_t>& live) const {
        if (trace) trace->live = live;
    }
    std::vector<Poly> reduce_basis(MonomialTable& table, std::vector<Poly> live) const {
        return reduce_basis_of(table, std::move(live), p, parallel, trace ? &trace->final_reduction : nullptr);
    }
};

template <class W>
std::vector<ModpPolyOf<W>> f4_of(MonomialTable& table, std::vector<ModpPolyOf<W>> gens, W p,
                                 const F4Options& options, GbStats& stats) {
    ModpBackend<W> backend{p, options.parallel};
    return f4_run(table, backend, std::move(gens), options, stats);
}

using Wide = std::uint64_t;

// The residues of a term list (keys in the order of `expected`, a part of
// it) spread onto `expected`, zero where a key is missing; empty when the
// list has a key `expected` has not.
template <class K>
std::optional<std::vector<Wide>> spread_onto(const K* keys, const Wide* coefs, std::size_t len,
                                             const std::vector<K>& expected) {
    // Walks both lists once. Keys 2, 7 with residues 4, 9 spread onto 2, 5, 7 give 4, 0, 9. With
    // key 6 in place of 7 the walk never gets past it, so j ends at 1 instead of 2 and the result
    // is empty.
    std::vector<Wide> out(expected.size(), 0);
    std::size_t j = 0;
    for (std::size_t t = 0; t < expected.size() && j < len; ++t)
        if (keys[j] == expected[t]) out[t] = coefs[j++];
    if (j != len) return std::nullopt;
    return out;
}

}  // namespace

std::vector<ModpPolyWide> f4_modp_recorded(MonomialTable& table, std::vector<ModpPolyWide> gens, std::uint64_t p,
                                           const F4Options& options, GbStats& stats, F4Trace& trace) {
    trace = F4Trace{};
    // Zero generators are skipped just as f4_run skips them, so entry k here is basis element k of
    // the run. This has to happen before the generators are moved away.
    for (const auto& g : gens)
        if (!g.empty()) trace.gens.push_back(g.mons);
    ModpBackend<Wide> backend{p, options.parallel, &trace};
    std::vector<ModpPolyWide> out = f4_run(table, backend, std::move(gens), options, stats);
    // A run that ends early with the unit ideal never reaches the final reduction, so its trace
    // stays incomplete and cannot be replayed.
    trace.complete = trace.final_reduction.complete && !stats.pair_limit_reached && !trace.too_large;
    return out;
}

// Rebuilds the basis modulo q in the recorded order, so the source numbers in each plan refer to
// the same elements as before. Coefficients that vanish modulo q are kept as explicit zeros,
// because the plan's column lists have the recorded lengths and are read side by side with the
// coefficient arrays.
std::optional<std::vector<ModpPolyWide>> f4_modp_replay(const F4Trace& trace,
                                                        const std::vector<ModpPolyWide>& gens, std::uint64_t q,
                                                        bool parallel) {
    if (!trace.complete) return std::nullopt;
    std::vector<ModpPolyWide> basis;
    for (const auto& g : gens) {
        if (g.empty()) continue;
        // Checked before indexing, since more nonzero generators than recorded would run past the
        // end of trace.gens.
        if (basis.size() == trace.gens.size()) return std::nullopt;
        const std::vector<MonId>& terms = trace.gens[basis.size()];
        auto coefs = spread_onto(g.mons.data(), g.coefs.data(), g.size(), terms);
        // A vanished leading coefficient cannot be made monic, and the leading monomial would no
        // longer be the recorded one.
        if (!coefs || (*coefs)[0] == 0) return std::nullopt;
        ModpPolyWide f{terms, std::move(*coefs)};
        make_monic(f, q);
        basis.push_back(std::move(f));
    }
    if (basis.size() != trace.gens.size()) return std::nullopt;
    for (const F4Trace::Step& step : trace.steps) {
        check_wall_clock();
        std::vector<SparseRowOf<Wide>> reduced;
        reduce_rows(step.plan, coef_lists(basis), {}, q, parallel, reduced);
        std::vector<SparseRowOf<Wide>> piv = echelonize(std::move(reduced), step.plan.columns(), q);
        // A different count means the matrix has another rank modulo q, so later source numbers
        // would no longer match.
        if (piv.size() != step.found_cols.size()) return std::nullopt;
        std::sort(piv.begin(), piv.end(), [](const auto& a, const auto& b) { return a.cols[0] > b.cols[0]; });
        for (std::size_t i = 0; i < piv.size(); ++i) {
            const std::vector<std::uint32_t>& cols = step.found_cols[i];
            // spread_onto alone would accept a row that starts at a later recorded column and put
            // a zero in the leading place, so the pivot column is compared separately.
            if (piv[i].cols[0] != cols[0]) return std::nullopt;
            auto coefs = spread_onto(piv[i].cols.data(), piv[i].coefs.data(), piv[i].cols.size(), cols);
            if (!coefs) return std::nullopt;
            ModpPolyWide f;
            f.mons.reserve(cols.size());
            for (const std::uint32_t c : cols) f.mons.push_back(step.plan.column_monomial(c));
            f.coefs = std::move(*coefs);
            basis.push_back(std::move(f));
        }
    }
    std::vector<ModpPolyWide> live;
    live.reserve(trace.live.size());
    for (const std::uint32_t k : trace.live) live.push_back(std::move(basis[k]));
    return reduce_basis_replay(trace.final_reduction, live, q, parallel);
}

std::vector<ModpPolyWide> reduce_basis_recorded(MonomialTable& table, std::vector<ModpPolyWide> basis,
                                                std::uint64_t p, bool parallel, ReduceTrace& trace) {
    trace = ReduceTrace{};
    // The trace is cleared first because its lists are appended to. Every nonzero element serves
    // as a reducer here, whereas reduce_basis_modp uses the minimal ones only.
    return reduce_basis_of(table, std::move(basis), p, parallel, &trace, true);
}

// Repeats a recorded inter-reduction modulo q. The input must use the recorded indices and term
// lists, explicit zeros included, because row lengths come from the plan and not from the
// polynomials.
std::optional<std::vector<ModpPolyWide>> reduce_basis_replay(const ReduceTrace& trace,
                                                             const std::vector<ModpPolyWide>& basis, std::uint64_t q,
                                                             bool parallel) {
    if (!trace.complete) return std::nullopt;
    std::vector<const Wide*> reducers, tails;
    for (const std::uint32_t k : trace.reducers) {
        // Reducers must be monic, as they were when recorded; an index out of range or an empty
        // element also ends the replay.
        if (k >= basis.size() || basis[k].empty() || basis[k].coefs[0] != 1) return std::nullopt;
        reducers.push_back(basis[k].coefs.data());
    }
    for (const std::uint32_t k : trace.kept) {
        if (k >= basis.size() || basis[k].empty() || basis[k].coefs[0] != 1) return std::nullopt;
        // Skips the leading coefficient, matching the tails in the plan. For a single term this
        // points just past the end, where a row of length zero reads nothing.
        tails.push_back(basis[k].coefs.data() + 1);
    }
    std::vector<SparseRowOf<Wide>> reduced;
    reduce_rows(trace.plan, reducers, tails, q, parallel, reduced);
    std::vector<ModpPolyWide> out;
    out.reserve(trace.order.size());
    // `i` numbers the minimal elements and indexes tail_cols, reduced and kept alike, while the
    // loop order gives descending leading monomials.
    for (const std::uint32_t i : trace.order) {
        const std::vector<std::uint32_t>& cols = trace.tail_cols[i];
        auto coefs = spread_onto(reduced[i].cols.data(), reduced[i].coefs.data(), reduced[i].cols.size(), cols);
        if (!coefs) return std::nullopt;
        ModpPolyWide f;
        f.mons.reserve(cols.size() + 1);
        f.mons.push_back(basis[trace.kept[i]].mons[0]);
        for (const std::uint32_t c : cols) f.mons.push_back(trace.plan.column_monomial(c));
        f.coefs.reserve(cols.size() + 1);
        f.coefs.push_back(1);
        f.coefs.insert(f.coefs.end(), coefs->begin(), coefs->end());
        out.push_back(std::move(f));
    }
    return out;
}

// Removes the explicit zeros a replay leaves behind, keeping the remaining terms in order. A
// polynomial with no nonzero coefficient comes back empty.
ModpPolyWide without_zeros(const ModpPolyWide& f) {
    ModpPolyWide out;
    for (std::size_t t = 0; t < f.size(); ++t) {
        if (f.coefs[t] == 0) continue;
        out.mons.push_back(f.mons[t]);
        out.coefs.push_back(f.coefs[t]);
    }
    return out;
}


// The overloads from here on pick the residue width. The template deduces it from both the
// polynomials and p, so the two must agree.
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

// Runs without a trace. When the pair limit stops the loop, the elements found so far are still
// reduced and returned, so callers must look at stats.pair_limit_reached before treating the
// result as a Gröbner basis.
std::vector<ModpPoly> f4_modp(MonomialTable& table, std::vector<ModpPoly> gens, std::uint32_t p,
                              const F4Options& options, GbStats& stats) {
    return f4_of(table, std::move(gens), p, options, stats);
}
std::vector<ModpPolyWide> f4_modp(MonomialTable& table, std::vector<ModpPolyWide> gens, std::uint64_t p,
                                  const F4Options& options, GbStats& stats) {
    return f4_of(table, std::move(gens), p, options, stats);
}

}  // namespace orvanel::gb
