#include "groebner/exact_reduction.h"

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

// Divides the entries [begin, end) of h and all of `rest` by their common gcd.
mpz_class remove_content(std::vector<mpz_class>& h, std::size_t begin, std::size_t end, std::vector<mpz_class>* rest) {
    mpz_class g = 0;
    for (std::size_t k = begin; k < end && g != 1; ++k) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), h[k].get_mpz_t());
    if (rest)
        for (std::size_t k = 0; k < rest->size() && g != 1; ++k)
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), (*rest)[k].get_mpz_t());
    if (g == 0 || g == 1) return 1;
    for (std::size_t k = begin; k < end; ++k) mpz_divexact(h[k].get_mpz_t(), h[k].get_mpz_t(), g.get_mpz_t());
    if (rest)
        for (auto& x : *rest) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    return g;
}

}  // namespace

bool ExactReducer::reduce(std::size_t i, ZRow* remainder, mpq_class* scale, Scratch& w) const {
    const auto& row = layout_.reducible()[i];
    const auto& rc = coefs_of(row.source);
    auto &hc = w.hc, &bc = w.bc;
    auto &hv = w.hv, &bv = w.bv;
    auto &g = w.g, &s = w.s, &t = w.t;
    std::size_t start = 0, n = row.cols.size();
    hc.assign(row.cols.begin(), row.cols.end());
    if (hv.size() < n) hv.resize(n);
    for (std::size_t k = 0; k < n; ++k) mpz_set(hv[k].get_mpz_t(), rc[k].get_mpz_t());
    int scaled_steps = 0;
    while (start < n) {
        check_wall_clock();
        const std::uint32_t c = hc[start];
        const std::int32_t r = layout_.pivot_of(c);
        if (r < 0) {
            if (!remainder) return false;
            remainder->cols.push_back(c);
            remainder->coefs.push_back(std::move(hv[start]));
            ++start;
            continue;
        }
        const auto& piv = layout_.pivots()[static_cast<std::size_t>(r)];
        const auto& pv = coefs_of(piv.source);
        const std::size_t plen = piv.cols.size();
        mpz_gcd(g.get_mpz_t(), hv[start].get_mpz_t(), pv[0].get_mpz_t());
        mpz_divexact(s.get_mpz_t(), pv[0].get_mpz_t(), g.get_mpz_t());
        mpz_divexact(t.get_mpz_t(), hv[start].get_mpz_t(), g.get_mpz_t());
        const bool unit = s == 1;
        if (!unit && remainder) {
            for (auto& x : remainder->coefs) x *= s;
        }
        // The row stands for the true remainder divided by the running scale.
        if (!unit && scale) mpz_mul(mpq_denref(scale->get_mpq_t()), mpq_denref(scale->get_mpq_t()), s.get_mpz_t());
        // h <- s * h[start+1..n) - t * pivot[1..plen), merged by column.
        const std::size_t need = (n - start - 1) + (plen - 1);
        if (bc.size() < need) bc.resize(need);
        if (bv.size() < need) bv.resize(need);
        std::size_t k = 0, a = start + 1, b = 1;
        while (a < n || b < plen) {
            if (b == plen || (a < n && hc[a] < piv.cols[b])) {
                bc[k] = hc[a];
                if (unit)
                    bv[k].swap(hv[a]);
                else
                    mpz_mul(bv[k].get_mpz_t(), hv[a].get_mpz_t(), s.get_mpz_t());
                ++a;
                ++k;
            } else if (a == n || hc[a] > piv.cols[b]) {
                bc[k] = piv.cols[b];
                mpz_mul(bv[k].get_mpz_t(), pv[b].get_mpz_t(), t.get_mpz_t());
                mpz_neg(bv[k].get_mpz_t(), bv[k].get_mpz_t());
                ++b;
                ++k;
            } else {
                bc[k] = hc[a];
                if (unit)
                    bv[k].swap(hv[a]);
                else
                    mpz_mul(bv[k].get_mpz_t(), hv[a].get_mpz_t(), s.get_mpz_t());
                mpz_submul(bv[k].get_mpz_t(), pv[b].get_mpz_t(), t.get_mpz_t());
                ++a;
                ++b;
                if (sgn(bv[k]) != 0) ++k;
            }
        }
        hc.swap(bc);
        hv.swap(bv);
        start = 0;
        n = k;
        if (!unit && ++scaled_steps % 8 == 0) {
            const mpz_class c = remove_content(hv, 0, n, remainder ? &remainder->coefs : nullptr);
            if (scale && c != 1) mpz_mul(mpq_numref(scale->get_mpq_t()), mpq_numref(scale->get_mpq_t()), c.get_mpz_t());
        }
    }
    return true;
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
    run_tasks(parallel ? task_count(rows, 2) : 0, [&](std::size_t t, std::size_t step) {
        Scratch w;
        for (std::size_t i = t; i < rows && !failed.load(std::memory_order_relaxed); i += step)
            if (!reduce(i, nullptr, nullptr, w)) failed.store(true, std::memory_order_relaxed);
    });
    return !failed.load();
}

std::vector<ExactReducer::Remainder> ExactReducer::normal_forms(bool parallel) const {
    const std::size_t rows = layout_.reducible().size();
    std::vector<Remainder> out(rows);
    run_tasks(parallel ? task_count(rows, 2) : 0, [&](std::size_t t, std::size_t step) {
        Scratch w;
        for (std::size_t i = t; i < rows; i += step) out[i] = normal_form(i, w);
    });
    return out;
}

}  // namespace orvanel::gb
