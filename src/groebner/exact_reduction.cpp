#include "groebner/exact_reduction.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "groebner/parallel.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

ExactReducer::ExactReducer(const MacaulayLayout& layout, std::vector<const ZPoly*> basis,
                           std::vector<const ZPoly*> explicit_rows)
    : layout_(layout), basis_(std::move(basis)), explicit_(std::move(explicit_rows)) {}

const std::vector<mpz_class>& ExactReducer::coefs_of(std::int64_t source) const {
    return source >= 0 ? basis_[static_cast<std::size_t>(source)]->coefs
                       : explicit_[static_cast<std::size_t>(-1 - source)]->coefs;
}

namespace {

// The gcd of `within` and the nonzero entries of row[begin, end) and of
// `rest`; 0 when all vanish.
mpz_class content_of(const std::vector<mpz_class>& row, std::size_t begin, std::size_t end,
                     const std::vector<mpz_class>* rest, const mpz_class& within) {
    mpz_class g = within;
    bool any = false;
    for (std::size_t k = begin; k < end && g != 1; ++k)
        if (sgn(row[k]) != 0) {
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), row[k].get_mpz_t());
            any = true;
        }
    if (rest && !rest->empty()) {
        for (std::size_t k = 0; k < rest->size() && g != 1; ++k)
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), (*rest)[k].get_mpz_t());
        any = true;
    }
    return any ? g : mpz_class(0);
}

// Divides the entries of row[begin, end) and of `rest` by their common gcd
// (its part dividing `within` unless that is 0); returns the divisor.
mpz_class remove_content(std::vector<mpz_class>& row, std::size_t begin, std::size_t end,
                         std::vector<mpz_class>* rest, const mpz_class& within = 0) {
    const mpz_class g = content_of(row, begin, end, rest, within);
    if (g == 0 || g == 1) return 1;
    for (std::size_t k = begin; k < end; ++k)
        if (sgn(row[k]) != 0) mpz_divexact(row[k].get_mpz_t(), row[k].get_mpz_t(), g.get_mpz_t());
    if (rest)
        for (auto& x : *rest) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    return g;
}

// Sets x to zero. Storage of a large entry is given back: the columns a
// reduction passes over would otherwise each keep the largest integer they
// held, many times the size of the row at any one time.
void release(mpz_class& x) {
    if (x.get_mpz_t()->_mp_alloc > 4)
        mpz_class().swap(x);
    else
        mpz_set_ui(x.get_mpz_t(), 0);
}

// Scaling steps between removals of the content the multipliers brought.
constexpr int kContentInterval = 8;
constexpr int kMaxContentInterval = 128;

}  // namespace

bool ExactReducer::reduce(std::size_t i, ZRow* remainder, mpq_class* scale, Scratch& w) const {
    const auto& src = layout_.reducible()[i];
    if (src.cols.empty()) return true;
    const auto& rc = coefs_of(src.source);
    auto& row = w.row;
    auto &g = w.g, &s = w.s, &t = w.t;
    // Column c is entry c - base (columns only grow from the leading one);
    // entries past `hi` are zero, and the row grows as pivots reach further.
    const std::size_t base = src.cols.front();
    const auto at = [&](std::size_t col) -> mpz_class& { return row[col - base]; };
    std::size_t hi = src.cols.back() + 1;
    if (row.size() < hi - base) row.resize(hi - base);
    for (std::size_t k = 0; k < src.cols.size(); ++k) mpz_set(at(src.cols[k]).get_mpz_t(), rc[k].get_mpz_t());
    // The multipliers since the content was last removed. The content the
    // row gains comes from them, and its gcd with them is a gcd with a small
    // number at every entry (the full content would take gcds of the large
    // entries with each other). The removal is a pass over the row: when it
    // takes back less than a quarter of the growth, the next comes after
    // twice as many steps (to kMaxContentInterval), else after
    // kContentInterval again.
    int scaled_steps = 0, interval = kContentInterval;
    mpz_class grown = 1;
    std::size_t c = base;
    bool vanishes = true;
    for (; c < hi; ++c) {
        if (sgn(at(c)) == 0) {
            release(at(c));  // an entry that cancelled
            continue;
        }
        check_wall_clock();
        const std::int32_t r = layout_.pivot_of(static_cast<std::uint32_t>(c));
        if (r < 0) {
            if (!remainder) {
                vanishes = false;
                break;
            }
            remainder->cols.push_back(static_cast<std::uint32_t>(c));
            remainder->coefs.emplace_back();
            mpz_swap(remainder->coefs.back().get_mpz_t(), at(c).get_mpz_t());
            continue;
        }
        const auto& piv = layout_.pivots()[static_cast<std::size_t>(r)];
        const auto& pv = coefs_of(piv.source);
        mpz_gcd(g.get_mpz_t(), at(c).get_mpz_t(), pv[0].get_mpz_t());
        mpz_divexact(s.get_mpz_t(), pv[0].get_mpz_t(), g.get_mpz_t());
        mpz_divexact(t.get_mpz_t(), at(c).get_mpz_t(), g.get_mpz_t());
        release(at(c));
        const bool unit = s == 1;
        if (!unit) {
            // row <- s * row - t * pivot: the rest of the row and the
            // remainder so far are scaled; the row then stands for the true
            // remainder divided by the running scale.
            for (std::size_t k = c + 1; k < hi; ++k)
                if (sgn(at(k)) != 0) mpz_mul(at(k).get_mpz_t(), at(k).get_mpz_t(), s.get_mpz_t());
            if (remainder)
                for (auto& x : remainder->coefs) x *= s;
            if (scale) mpz_mul(mpq_denref(scale->get_mpq_t()), mpq_denref(scale->get_mpq_t()), s.get_mpz_t());
            grown *= s;
        }
        const std::size_t last = piv.cols.back() + std::size_t{1};
        if (last > hi) {
            if (row.size() < last - base)
                row.resize(std::max(last - base, std::min(2 * row.size(), layout_.columns() - base)));
            hi = last;
        }
        for (std::size_t b = 1; b < piv.cols.size(); ++b)
            mpz_submul(at(piv.cols[b]).get_mpz_t(), pv[b].get_mpz_t(), t.get_mpz_t());
        if (!unit && ++scaled_steps == interval) {
            const mpz_class content = remove_content(row, c + 1 - base, hi - base, remainder ? &remainder->coefs : nullptr, grown);
            const bool worth = 4 * mpz_sizeinbase(content.get_mpz_t(), 2) >= mpz_sizeinbase(grown.get_mpz_t(), 2);
            interval = worth ? kContentInterval : std::min(2 * interval, kMaxContentInterval);
            scaled_steps = 0;
            grown = 1;
            if (scale && content != 1)
                mpz_mul(mpq_numref(scale->get_mpq_t()), mpq_numref(scale->get_mpq_t()), content.get_mpz_t());
        }
    }
    // Leave the row zero for the next reduction.
    for (; c < hi; ++c)
        if (sgn(at(c)) != 0) release(at(c));
    return vanishes;
}

bool ExactReducer::reduces_to_zero(std::size_t i) const {
    Scratch w;
    return reduce(i, nullptr, nullptr, w);
}

ExactReducer::Remainder ExactReducer::normal_form(std::size_t i) const {
    Scratch w;
    return normal_form(i, w);
}

ExactReducer::Remainder ExactReducer::normal_form(std::size_t i, Scratch& w) const {
    Remainder out;
    // scale accumulates numerator / denominator separately; canonical at the end.
    reduce(i, &out.row, &out.scale, w);
    if (out.row.empty()) {
        out.scale = 0;
        return out;
    }
    const mpz_class c = remove_content(out.row.coefs, 0, out.row.coefs.size(), nullptr);
    mpz_mul(mpq_numref(out.scale.get_mpq_t()), mpq_numref(out.scale.get_mpq_t()), c.get_mpz_t());
    if (sgn(out.row.coefs[0]) < 0) {
        for (auto& x : out.row.coefs) x = -x;
        out.scale = -out.scale;
    }
    out.scale.canonicalize();
    return out;
}

bool ExactReducer::all_reduce_to_zero(bool parallel) const {
    const std::size_t rows = layout_.reducible().size();
    std::atomic<bool> failed{false};
    run_tasks(parallel ? task_count(rows, 2, rows * layout_.columns()) : 0, [&](std::size_t t, std::size_t step) {
        Scratch w;
        for (std::size_t i = t; i < rows && !failed.load(std::memory_order_relaxed); i += step)
            if (!reduce(i, nullptr, nullptr, w)) failed.store(true, std::memory_order_relaxed);
    });
    return !failed.load();
}

std::vector<ExactReducer::Remainder> ExactReducer::normal_forms(bool parallel) const {
    const std::size_t rows = layout_.reducible().size();
    std::vector<Remainder> out(rows);
    run_tasks(parallel ? task_count(rows, 2, rows * layout_.columns()) : 0, [&](std::size_t t, std::size_t step) {
        Scratch w;
        for (std::size_t i = t; i < rows; i += step) out[i] = normal_form(i, w);
    });
    return out;
}

}  // namespace orvanel::gb
