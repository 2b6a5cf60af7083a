/*
 * Checks over Q, by exact integer reduction, that polynomials and critical pairs vanish modulo a
 * basis, and computes exact normal forms. Each task follows the same sequence: a Macaulay layout
 * is made from the basis terms, the rows to reduce are added, the layout is completed, and an
 * ExactReducer works on it. The reducer keeps a reference to the layout and pointers to the
 * integer polynomials, so these must stay in place while it is used.
 */
#include "groebner/exact_verification.h"

#include <algorithm>
#include <utility>

#include "groebner/exact_reduction.h"
#include "groebner/f4_driver.h"
#include "groebner/macaulay.h"

namespace orvanel::gb {

namespace {

// The pointers refer to the elements of the argument itself, so that vector must not be resized or
// destroyed while they are in use.
std::vector<const ZPoly*> pointers(const std::vector<ZPoly>& polys) {
    std::vector<const ZPoly*> out;
    for (const auto& g : polys) out.push_back(&g);
    return out;
}

// Basis indices by ascending number of terms, ties in basis order: sizes 5, 2, 2 give 1, 2, 0.
std::vector<std::uint32_t> by_size(const std::vector<ZPoly>& basis) {
    std::vector<std::uint32_t> order(basis.size());
    for (std::uint32_t k = 0; k < basis.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return basis[a].size() < basis[b].size(); });
    return order;
}

// Adds the nonzero polynomials as explicit rows to reduce; their pointers, in order.
std::vector<const ZPoly*> add_member_rows(MacaulayLayout& layout, const std::vector<ZPoly>& polys) {
    // A zero polynomial is skipped in both the layout and the list, which keeps explicit row e
    // matched with rows[e]; the reducer finds coefficients by that position.
    std::vector<const ZPoly*> rows;
    for (const auto& f : polys) {
        if (f.empty()) continue;
        layout.add_reducible(f.mons);
        rows.push_back(&f);
    }
    return rows;
}

}  // namespace

namespace {

// Every member, and with `pairs` every critical pair the criteria keep,
// reduces to zero by the basis.
bool rows_reduce_to_zero(MonomialTable& table, const std::vector<ZPoly>& basis, const std::vector<ZPoly>& members,
                         bool pairs, bool parallel) {
    // With no basis elements nothing can be reduced, so only zero members pass.
    if (basis.empty()) {
        for (const auto& f : members)
            if (!f.empty()) return false;
        return true;
    }
    MacaulayLayout layout(table, term_lists_of(basis));
    if (pairs) add_pair_rows(layout, table, basis, kept_pairs(table, basis));
    std::vector<const ZPoly*> explicit_rows = add_member_rows(layout, members);
    // Completion comes after the pair rows and member rows are in, since it works out the pivots
    // their monomials need.
    layout.complete(by_size(basis));
    const ExactReducer reducer(layout, pointers(basis), std::move(explicit_rows));
    return reducer.all_reduce_to_zero(parallel);
}

}  // namespace

bool verify_exact(MonomialTable& table, const std::vector<ZPoly>& basis, const std::vector<ZPoly>& members,
                  bool parallel) {
    return rows_reduce_to_zero(table, basis, members, true, parallel);
}

bool reduce_to_zero_exact(MonomialTable& table, const std::vector<ZPoly>& basis, const std::vector<ZPoly>& members,
                          bool parallel) {
    return rows_reduce_to_zero(table, basis, members, false, parallel);
}

// Members are destroyed in reverse order of declaration, so the reducer goes before the layout and
// the polynomials it points into. Keep the reducer last.
struct LaidOutReduction::Parts {
    MonomialTable table;
    std::vector<ZPoly> basis, members;
    std::unique_ptr<MacaulayLayout> layout;
    std::unique_ptr<ExactReducer> reducer;
    explicit Parts(const RingShape& shape) : table(shape.vars.size(), engine_order(shape)) {}
};

// The basis must not be empty, because its first element fixes the variables and the order of the
// table. Both vectors are filled completely before pointers into them are taken.
LaidOutReduction::LaidOutReduction(const std::vector<PolyQ>& basis, const std::vector<const PolyQ*>& members)
    : parts_(std::make_unique<Parts>(ring_shape_of(basis.front()))) {
    Parts& p = *parts_;
    for (const PolyQ& g : basis) p.basis.push_back(to_zpoly(g, p.table));
    for (const PolyQ* f : members)
        if (!f->is_zero()) p.members.push_back(to_zpoly(*f, p.table));
    p.layout = std::make_unique<MacaulayLayout>(p.table, term_lists_of(p.basis));
    std::vector<const ZPoly*> explicit_rows = add_member_rows(*p.layout, p.members);
    p.layout->complete(by_size(p.basis));
    p.reducer = std::make_unique<ExactReducer>(*p.layout, pointers(p.basis), std::move(explicit_rows));
}

// Defined here because unique_ptr needs the complete Parts type to delete it.
LaidOutReduction::~LaidOutReduction() = default;

std::size_t LaidOutReduction::rows() const noexcept { return parts_->members.size(); }

// Only member rows were added to this layout, so the row number is also the index among the
// nonzero members.
bool LaidOutReduction::reduces_to_zero(std::size_t row) const { return parts_->reducer->reduces_to_zero(row); }

std::uint64_t LaidOutReduction::charged_bytes() const noexcept {
    return parts_->table.charged_bytes() + parts_->layout->charged_bytes();
}

std::vector<QPoly> normal_forms_exact(MonomialTable& table, const std::vector<ZPoly>& basis,
                                      const std::vector<ZPoly>& polys, bool parallel) {
    std::vector<QPoly> out(polys.size());
    MacaulayLayout layout(table, term_lists_of(basis));
    std::vector<const ZPoly*> explicit_rows;
    // Maps each reduced row back to its place in polys: for f, 0, h it holds 0, 2, and out[1]
    // stays empty.
    std::vector<std::size_t> where;
    for (std::size_t i = 0; i < polys.size(); ++i) {
        if (polys[i].empty()) continue;
        layout.add_reducible(polys[i].mons);
        explicit_rows.push_back(&polys[i]);
        where.push_back(i);
    }
    if (where.empty()) return out;
    layout.complete(by_size(basis));
    const ExactReducer reducer(layout, pointers(basis), std::move(explicit_rows));
    std::vector<ExactReducer::Remainder> rows = reducer.normal_forms(parallel);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Monomials and coefficients are appended in the same column order and so stay aligned; a
        // zero remainder leaves f empty.
        QPoly& f = out[where[r]];
        for (const auto c : rows[r].row.cols) f.mons.push_back(layout.column_monomial(c));
        for (const auto& c : rows[r].row.coefs) {
            // The primitive integer row is scaled back to the true remainder: scale 3/2 with
            // entries 2, -3 gives 3, -9/2.
            mpq_class q = rows[r].scale * c;
            f.coefs.push_back(std::move(q));
        }
    }
    return out;
}

}  // namespace orvanel::gb
