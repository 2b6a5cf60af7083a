#include "groebner/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "groebner/parallel.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

SparseMatrix::SparseMatrix(std::uint64_t rows, std::uint64_t cols) : rows_(rows), cols_(cols) {
    if (rows > kMaxSparseRows) throw Error(kErrLimit, "sparse matrix too large");
    row_entries_.resize(rows);
}

SparseMatrix::SparseMatrix(const Matrix& m) : SparseMatrix(m.rows, m.cols) {
    for (std::uint64_t i = 0; i < m.rows; ++i)
        for (std::uint64_t j = 0; j < m.cols; ++j) set(i, j, m.entries[i * m.cols + j]);
}

void SparseMatrix::set(std::uint64_t r, std::uint64_t c, Rational v) {
    if (r >= rows_ || c >= cols_) throw Error(kErrInvalidArgument, "sparse index out of range");
    compressed_ = false;
    if (batch_mode_) {
        pending_.push_back({std::move(v), c, r});
        return;
    }
    if (v.is_zero()) {
        row_entries_[r].erase(c);
        return;
    }
    row_entries_[r][c] = std::move(v);
}

void SparseMatrix::flush_pending() {
    if (!batch_mode_) return;
    batch_mode_ = false;
    compressed_ = false;
    if (pending_.empty()) return;
    // Counting sort by row, stable within a row.
    std::vector<std::uint64_t> start(rows_ + 1, 0);
    for (const auto& t : pending_) ++start[t.row + 1];
    for (std::uint64_t r = 0; r < rows_; ++r) start[r + 1] += start[r];
    std::vector<std::uint64_t> fill(start.begin(), start.end() - 1);
    std::vector<SparseTriplet> bucket(pending_.size());
    for (auto& t : pending_) bucket[fill[t.row]++] = std::move(t);
    pending_.clear();
    for (std::uint64_t r = 0; r < rows_; ++r) {
        const auto b = bucket.begin() + static_cast<std::ptrdiff_t>(start[r]);
        const auto e = bucket.begin() + static_cast<std::ptrdiff_t>(start[r + 1]);
        if (e - b >= 2)
            std::sort(b, e, [](const SparseTriplet& x, const SparseTriplet& y) { return x.column < y.column; });
        RowMap& row = row_entries_[r];
        row.clear();
        for (auto it = b; it != e;) {
            Rational sum = std::move(it->value);
            const std::uint64_t c = it->column;
            for (++it; it != e && it->column == c; ++it) sum += it->value;
            if (!sum.is_zero()) row.emplace_hint(row.end(), c, std::move(sum));
        }
    }
}

const SparseMatrix::RowMap& SparseMatrix::row(std::uint64_t i) {
    if (i >= rows_) throw Error(kErrInvalidArgument, "sparse row out of range");
    flush_pending();
    return row_entries_[i];
}

std::uint64_t SparseMatrix::nnz() {
    flush_pending();
    std::uint64_t n = 0;
    for (const auto& r : row_entries_) n += r.size();
    return n;
}

void SparseMatrix::compress() {
    flush_pending();
    if (compressed_) return;
    values_.clear();
    column_index_.clear();
    row_start_.assign(rows_ + 1, 0);
    if (rows_ < 4096) {
        for (std::uint64_t r = 0; r < rows_; ++r) row_start_[r + 1] = row_start_[r] + row_entries_[r].size();
    } else {
        const std::uint64_t hw = std::max<std::uint64_t>(1, std::thread::hardware_concurrency());
        const std::uint64_t chunks = std::min<std::uint64_t>((rows_ + 1023) / 1024, hw);
        gb::run_tasks(chunks, [&](std::size_t t, std::size_t) {
            const std::uint64_t lo = t * rows_ / chunks, hi = t + 1 == chunks ? rows_ : (t + 1) * rows_ / chunks;
            for (std::uint64_t r = lo; r < hi; ++r) row_start_[r + 1] = row_entries_[r].size();
        });
        for (std::uint64_t r = 1; r <= rows_; ++r) row_start_[r] += row_start_[r - 1];
    }
    values_.reserve(row_start_[rows_]);
    column_index_.reserve(row_start_[rows_]);
    for (const auto& row : row_entries_)
        for (const auto& [c, v] : row) {
            values_.push_back(v);
            column_index_.push_back(c);
        }
    compressed_ = true;
}

Matrix SparseMatrix::to_dense() {
    Matrix m(rows_, cols_, Rational::zero());
    compress();
    for (std::uint64_t r = 0; r < rows_; ++r)
        for (std::uint64_t k = row_start_[r]; k < row_start_[r + 1]; ++k) m.at(r, column_index_[k]) = values_[k];
    return m;
}

namespace {

using Entry = std::pair<std::uint64_t, Rational>;
using WorkRow = std::vector<Entry>;

// Position of column c in a row sorted by column, or the insertion point.
WorkRow::iterator find_col(WorkRow& row, std::uint64_t c) {
    return std::lower_bound(row.begin(), row.end(), c, [](const Entry& e, std::uint64_t col) { return e.first < col; });
}

}  // namespace

SparseRrefResult sparse_rref(SparseMatrix& a, const SparseRrefOptions& options) {
    SparseRrefResult res;
    const std::uint64_t rows = a.rows(), cols = a.cols();
    std::vector<WorkRow> w(rows);
    std::uint64_t nnz = 0;
    std::vector<std::uint64_t> col_count(cols, 0);
    for (std::uint64_t i = 0; i < rows; ++i) {
        const auto& m = a.row(i);
        w[i].reserve(3 * m.size());
        for (const auto& [c, v] : m) {
            w[i].emplace_back(c, v);
            ++col_count[c];
        }
        nnz += m.size();
    }
    res.nnz_before = res.nnz_peak = nnz;
    std::uint64_t r = 0;
    for (std::uint64_t c = 0; c < cols && r < rows; ++c) {
        check_wall_clock();
        // Pivot search among rows r.. with an entry in column c.
        std::int64_t best = -1;
        double best_mag = 0;
        std::uint64_t best_cost = 0;
        for (std::uint64_t i = r; i < rows; ++i) {
            auto it = find_col(w[i], c);
            if (it == w[i].end() || it->first != c) continue;
            switch (options.pivot) {
            case PivotStrategy::first_nonzero:
                if (best < 0) best = static_cast<std::int64_t>(i);
                break;
            case PivotStrategy::largest_magnitude: {
                const double mag = std::fabs(it->second.to_double());
                if (best < 0 || mag > best_mag) best = static_cast<std::int64_t>(i), best_mag = mag;
                break;
            }
            case PivotStrategy::markowitz: {
                const std::uint64_t nc = col_count[c], nr = w[i].size();
                const std::uint64_t cost = (nc == 0 || nr == 0) ? 0 : (nc - 1) * (nr - 1);
                if (best < 0 || cost < best_cost) best = static_cast<std::int64_t>(i), best_cost = cost;
                break;
            }
            case PivotStrategy::shortest_row:
            default:
                if (best < 0 || w[i].size() < best_cost) best = static_cast<std::int64_t>(i), best_cost = w[i].size();
                break;
            }
            if (options.pivot == PivotStrategy::first_nonzero && best >= 0) break;
        }
        if (best < 0) continue;
        if (static_cast<std::uint64_t>(best) != r) {
            std::swap(w[r], w[static_cast<std::uint64_t>(best)]);
            ++res.row_swaps;
        }
        WorkRow& piv = w[r];
        const Rational v = find_col(piv, c)->second;
        if (!v.is_one())
            for (auto& e : piv) e.second /= v;
        for (std::uint64_t i = 0; i < rows; ++i) {
            if (i == r) continue;
            WorkRow& row = w[i];
            auto it = find_col(row, c);
            if (it == row.end() || it->first != c) continue;
            const Rational f = it->second;
            for (const auto& [k, pv] : piv) {
                ++res.updates;
                auto pos = find_col(row, k);
                const bool present = pos != row.end() && pos->first == k;
                Rational x = present ? pos->second - f * pv : -(f * pv);
                if (x.is_zero()) {
                    if (present) {
                        row.erase(pos);
                        --col_count[k];
                        --nnz;
                    }
                } else if (present) {
                    pos->second = std::move(x);
                } else {
                    row.insert(pos, Entry{k, std::move(x)});
                    ++col_count[k];
                    ++nnz;
                    if (options.count_fill_in) ++res.fill_in;
                }
            }
            res.nnz_peak = std::max(res.nnz_peak, nnz);
        }
        res.pivot_columns.push_back(c);
        ++r;
    }
    res.reduced = SparseMatrix(rows, cols);
    for (std::uint64_t i = 0; i < rows; ++i)
        for (auto& [c, v] : w[i]) res.reduced.set(i, c, std::move(v));
    res.rank = res.pivot_columns.size();
    res.nnz_after = nnz;
    return res;
}

}  // namespace orvanel
