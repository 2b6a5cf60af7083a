#pragma once
// F4 modulo one prime, recorded and replayed modulo others. The recorded run
// keeps, for each matrix it reduced, the shape of the matrix (columns, pivot
// rows, and only the rows that gave new elements) and the supports of the new
// elements; a replay modulo another prime fills the same matrices with that
// prime's residues, with no pair selection and no symbolic preprocessing, and
// checks each step against the record: the same number of new elements, with
// the same leading monomials and no term outside the recorded supports. A
// prime where the run departs from the record (an unlucky prime, or an
// unlucky recording prime) makes the replay decline: the caller then runs F4
// itself. A replay that agrees with the record gives the image F4 gives
// modulo that prime whenever that image has the record's leading monomials.
// Inter-reduction of a basis is recorded and replayed the same way.

#include <cstdint>
#include <optional>
#include <vector>

#include "groebner/f4_modp.h"
#include "groebner/macaulay.h"

namespace orvanel::gb {

/// A Macaulay matrix's shape, kept beyond its layout: what the row reduction
/// reads of a MacaulayLayout.
struct MatrixPlan {
    std::vector<MonId> column_monomials;
    std::vector<MacaulayLayout::Row> pivot_rows;
    std::vector<MacaulayLayout::Row> rows;  // the rows to reduce
    std::vector<std::int32_t> pivot_col;

    std::size_t columns() const noexcept { return column_monomials.size(); }
    MonId column_monomial(std::uint32_t c) const noexcept { return column_monomials[c]; }
    const std::vector<MacaulayLayout::Row>& pivots() const noexcept { return pivot_rows; }
    const std::vector<MacaulayLayout::Row>& reducible() const noexcept { return rows; }
    std::int32_t pivot_of(std::uint32_t c) const noexcept { return pivot_col[c]; }
};

/// A recorded inter-reduction (reduce_basis_modp): the elements kept, the
/// matrix of the normal forms of their tails, and the supports of the result.
struct ReduceTrace {
    std::vector<std::uint32_t> kept;      // input indices of the minimal basis
    std::vector<std::uint32_t> reducers;  // input indices of the sources of the pivot rows
    MatrixPlan plan;                      // explicit rows: the kept elements' tails
    std::vector<std::uint32_t> order;  // result k is kept element order[k]
    std::vector<std::vector<std::uint32_t>> tail_cols;  // per result: its tail's columns
    bool complete = false;
};

/// A recorded F4 run (f4_modp on 64-bit residues).
struct F4Trace {
    struct Step {
        MatrixPlan plan;
        std::vector<std::vector<std::uint32_t>> found_cols;  // new elements, in the order they join
    };
    std::vector<std::vector<MonId>> gens;  // terms of the generators, as they entered
    std::vector<Step> steps;
    std::vector<std::uint32_t> live;  // basis indices handed to the final inter-reduction
    ReduceTrace final_reduction;
    /// The run ended normally (not at the pair limit, not in the unit ideal)
    /// and its record stayed within kMaxRecordedEntries.
    bool complete = false;
    std::uint64_t entries = 0;  // pivot row entries recorded
    bool too_large = false;
};

/// Pivot row entries a recorded F4 run keeps at most (about 128 MB of column
/// indices); a larger run is not recorded. The runs whose replay pays stay far
/// below it, and the bound keeps a lift that ends at the time limit within
/// about a gigabyte.
inline constexpr std::uint64_t kMaxRecordedEntries = std::uint64_t{1} << 25;

/// f4_modp on 64-bit residues, recording the run in `trace` (trace.complete
/// tells whether it can be replayed).
std::vector<ModpPolyWide> f4_modp_recorded(MonomialTable& table, std::vector<ModpPolyWide> gens, std::uint64_t p,
                                           const F4Options& options, GbStats& stats, F4Trace& trace);

/// The result of f4_modp modulo q by replaying `trace`, every polynomial with
/// the terms of the recorded result (zero residues where a coefficient
/// vanishes modulo q); empty when the run modulo q departs from the record.
/// `gens` are the generators modulo q over the recorded table, in the recorded
/// order, each with the recorded terms or a part of them (monomials of the
/// recorded table, which the replay does not touch).
std::optional<std::vector<ModpPolyWide>> f4_modp_replay(const F4Trace& trace,
                                                        const std::vector<ModpPolyWide>& gens, std::uint64_t q,
                                                        bool parallel);

/// reduce_basis_modp on 64-bit residues, recording it in `trace`: the same
/// result, the tails reduced by every element of `basis` (which must then be
/// a Gröbner basis, as its minimal part is), the largest leading monomial first.
std::vector<ModpPolyWide> reduce_basis_recorded(MonomialTable& table, std::vector<ModpPolyWide> basis,
                                                std::uint64_t p, bool parallel, ReduceTrace& trace);

/// reduce_basis_modp modulo q by replaying `trace`: `basis` has the recorded
/// input's terms in the same order (zero residues allowed, leading ones 1).
/// The result as for f4_modp_replay.
std::optional<std::vector<ModpPolyWide>> reduce_basis_replay(const ReduceTrace& trace,
                                                             const std::vector<ModpPolyWide>& basis, std::uint64_t q,
                                                             bool parallel);

/// f with its zero residues left out.
ModpPolyWide without_zeros(const ModpPolyWide& f);

}  // namespace orvanel::gb
