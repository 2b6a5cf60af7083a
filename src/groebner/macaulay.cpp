/*
 * Gathers the rows of one matrix as monomial ids, then renumbers them as columns. The add methods
 * build a row by multiplying a basis element's terms, or take given terms, and touch_row queues
 * each monomial not met before. complete() empties that queue by adding pivot rows, which may
 * queue more, and finally reuses status_ as the map from monomial to column. All rows must
 * therefore be added before complete(), because the add methods read status_ as pivot marks.
 */
#include "groebner/macaulay.h"

#include <algorithm>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

MacaulayLayout::MacaulayLayout(MonomialTable& t, std::vector<const std::vector<MonId>*> basis_terms)
    : table(t), basis_(std::move(basis_terms)) {
    status_.assign(table.size(), 0);
}

std::uint32_t& MacaulayLayout::status(MonId m) {
    // Products can have ids past the current end, so the array grows by half its old size beyond
    // what is needed: 100 slots and a table of 120 give 170. A resize invalidates references
    // returned earlier.
    if (m >= status_.size()) status_.resize(std::max<std::size_t>(table.size(), m + 1) + status_.size() / 2, 0);
    return status_[m];
}

void MacaulayLayout::touch_row(const Row& row) {
    entries_ += row.cols.size();
    if (entries_ > kMaxMatrixEntries) throw Error(kErrLimit, "groebner: matrix too large");
    // Column indices and residues of the rows laid out (and the reduction's
    // copy of them), charged ahead by a quarter of what is laid out and at
    // least 4096 entries: in proportion to the matrix, so that a small one
    // runs under the smallest memory limit, and set a few dozen times at most.
    if (entries_ >= charged_entries_) {
        // A first row of 100 entries charges 100 + 25 + 4096 = 4221 entries, and the next charge
        // waits until 4221 are laid out.
        charged_entries_ = entries_ + entries_ / 4 + 4096;
        charge_.set(charged_entries_ * kBytesPerMatrixEntry, "Gröbner matrix");
    }
    for (const MonId m : row.cols) {
        std::uint32_t& s = status(m);
        if (s == 0) {
            s = 1;
            seen_.push_back(m);
            todo_.push_back(m);
        }
    }
}

bool MacaulayLayout::add_pivot(MonId multiplier, std::uint32_t k) {
    const std::vector<MonId>& terms = *basis_[k];
    const MonId lead = table.mul(multiplier, terms[0]);
    {
        // The reference must end with this block, since touch_row may resize status_. Marking the
        // lead first also keeps touch_row from queueing a monomial that already has its pivot.
        std::uint32_t& s = status(lead);
        if (s >= 2) return false;
        if (s == 0) seen_.push_back(lead);
        s = static_cast<std::uint32_t>(2 + pivots_.size());
    }
    Row row{static_cast<std::int64_t>(k), multiplier, {}};
    row.cols.reserve(terms.size());
    for (const MonId m : terms) row.cols.push_back(table.mul(multiplier, m));
    touch_row(row);
    pivots_.push_back(std::move(row));
    return true;
}

void MacaulayLayout::add_reducible(MonId multiplier, std::uint32_t k) {
    const std::vector<MonId>& terms = *basis_[k];
    Row row{static_cast<std::int64_t>(k), multiplier, {}};
    row.cols.reserve(terms.size());
    for (const MonId m : terms) row.cols.push_back(table.mul(multiplier, m));
    touch_row(row);
    reducible_.push_back(std::move(row));
}

void MacaulayLayout::add_reducible(const std::vector<MonId>& terms) {
    Row row{-1 - static_cast<std::int64_t>(explicit_count_++), 0, terms};
    touch_row(row);
    reducible_.push_back(std::move(row));
}

void MacaulayLayout::complete(const std::vector<std::uint32_t>& candidates) {
    while (!todo_.empty()) {
        check_wall_clock();
        const MonId m = todo_.back();
        todo_.pop_back();
        // A monomial queued by an earlier row may have become a pivot's lead since then.
        if (status(m) != 1) continue;
        const std::uint32_t mask = table.mask(m);
        const std::uint32_t deg = table.degree(m);
        for (const std::uint32_t k : candidates) {
            const MonId lead = (*basis_[k])[0];
            if ((table.mask(lead) & ~mask) || table.degree(lead) > deg) continue;
            if (table.divides(lead, m)) {
                add_pivot(table.quotient(m, lead), k);
                break;
            }
        }
    }
    column_monomial_ = seen_;
    std::sort(column_monomial_.begin(), column_monomial_.end(),
              [&](MonId a, MonId b) { return table.compare(a, b) > 0; });
    // status_ now maps each monomial of the matrix to its column.
    for (std::size_t c = 0; c < column_monomial_.size(); ++c)
        status_[column_monomial_[c]] = static_cast<std::uint32_t>(c);
    // Each lead has one pivot row at most, as add_pivot refuses a second, so no entry is
    // overwritten below.
    pivot_of_col_.assign(column_monomial_.size(), -1);
    for (std::size_t r = 0; r < pivots_.size(); ++r) {
        for (auto& c : pivots_[r].cols) c = status_[c];
        pivot_of_col_[pivots_[r].cols[0]] = static_cast<std::int32_t>(r);
    }
    for (auto& row : reducible_)
        for (auto& c : row.cols) c = status_[c];
}

}  // namespace orvanel::gb
