/*
 * Reduces one sparse row at a time against monic pivot rows, with one kernel for 32-bit and one
 * for 64-bit residues. load() scatters the row into a dense accumulator, and reduce() sweeps it by
 * ascending column, clearing each nonzero cell and either emitting it or cancelling it with a
 * pivot row. The sweep extends to the last column filled, so the accumulator is zero again for the
 * next load(), which relies on that because it writes only the row's own cells. Results become
 * monic only through make_row_monic.
 */
#include "groebner/modp_elimination.h"

#include <algorithm>

#include "groebner/modp_poly.h"

namespace orvanel::gb {

ModpEliminator::ModpEliminator(std::uint32_t p, std::size_t ncols)
    : p_(p), p2_(static_cast<std::uint64_t>(p) * p), acc_(ncols, 0) {
    // Below 2^20 a product is below 2^40, so 2^23 additions (more than there
    // can be columns here) never overflow: no reduction inside the row loop.
    small_ = p < (1u << 20) && ncols < (std::size_t{1} << 23);
}

void ModpEliminator::load(const std::uint32_t* cols, const std::uint32_t* coefs, std::size_t len) {
    for (std::size_t t = 0; t < len; ++t) acc_[cols[t]] = coefs[t];
    first_ = len ? cols[0] : 0;
    last_ = len ? cols[len - 1] : 0;
    // An empty row gets first_ above last_, so the sweep does not run and the output stays empty.
    if (!len) first_ = 1, last_ = 0;
}

void ModpEliminator::reduce(const std::int32_t* pivot_of, const PivotRef* pivots, SparseRow& out) {
    if (small_)
        reduce_impl<true>(pivot_of, pivots, out);
    else
        reduce_impl<false>(pivot_of, pivots, out);
}

template <bool kSmall>
void ModpEliminator::reduce_impl(const std::int32_t* pivot_of, const PivotRef* pivots, SparseRow& out) {
    out.cols.clear();
    out.coefs.clear();
    std::uint64_t* acc = acc_.data();
    const std::uint32_t p = p_;
    const std::uint64_t p2 = p2_;
    std::uint32_t last = last_;
    for (std::uint32_t c = first_; c <= last; ++c) {
        if (!acc[c]) continue;
        // Cells hold unreduced sums, so a nonzero cell can still be a multiple of p: 14 with p = 7
        // gives v = 0 and is dropped.
        const auto v = static_cast<std::uint32_t>(acc[c] % p);
        acc[c] = 0;
        if (!v) continue;
        const std::int32_t r = pivot_of[c];
        if (r < 0) {
            out.cols.push_back(c);
            out.coefs.push_back(v);
            continue;
        }
        const PivotRef& piv = pivots[r];
        // The pivot's leading 1 times p - v cancels v, so that cell is simply cleared and the loop
        // starts at t = 1. With p = 7 and v = 3, mult is 4; a pivot entry 5 adds 20, which is 6
        // modulo 7, as is -15.
        const std::uint64_t mult = p - v;
        const std::uint32_t* pc = piv.cols;
        const std::uint32_t* pv = piv.coefs;
        for (std::uint32_t t = 1; t < piv.len; ++t) {
            std::uint64_t& a = acc[pc[t]];
            a += mult * pv[t];
            // Both a and the product are below p^2, so one subtraction restores that bound without
            // changing the residue; for p below 2^31 the sum stays below 2^63.
            if constexpr (!kSmall) a -= (a >= p2) ? p2 : 0;
        }
        // Fill-in may reach past the loaded row: a row ending at column 7 reduced by a pivot
        // ending at 12 must be swept to 12.
        if (piv.len > 1) last = std::max(last, pc[piv.len - 1]);
    }
}

WideEliminator::WideEliminator(std::uint64_t p, std::size_t ncols) : p_(p), acc_(ncols, 0) {}

void WideEliminator::load(const std::uint32_t* cols, const std::uint64_t* coefs, std::size_t len) {
    for (std::size_t t = 0; t < len; ++t) acc_[cols[t]] = coefs[t];
    first_ = len ? cols[0] : 1;
    last_ = len ? cols[len - 1] : 0;
}

void WideEliminator::reduce(const std::int32_t* pivot_of, const PivotRefOf<std::uint64_t>* pivots,
                            SparseRowOf<std::uint64_t>& out) {
    out.cols.clear();
    out.coefs.clear();
    std::uint64_t* acc = acc_.data();
    const std::uint64_t p = p_;
    std::uint32_t last = last_;
    for (std::uint32_t c = first_; c <= last; ++c) {
        // Unlike the 32-bit kernel, every cell here is already a residue below p, so no division
        // is needed.
        const std::uint64_t v = acc[c];
        if (!v) continue;
        acc[c] = 0;
        const std::int32_t r = pivot_of[c];
        if (r < 0) {
            out.cols.push_back(c);
            out.coefs.push_back(v);
            continue;
        }
        const PivotRefOf<std::uint64_t>& piv = pivots[r];
        // acc += m * row with m = p - v: m*b - floor(m' b / 2^64) p lies in
        // [0, 2p) for m' = floor(m 2^64 / p), and p < 2^62 keeps sums in range.
        const std::uint64_t m = p - v;
        const auto m_quot = static_cast<std::uint64_t>((static_cast<unsigned __int128>(m) << 64) / p);
        const std::uint32_t* pc = piv.cols;
        const std::uint64_t* pv = piv.coefs;
        for (std::uint32_t t = 1; t < piv.len; ++t) {
            const std::uint64_t b = pv[t];
            const auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(m_quot) * b) >> 64);
            std::uint64_t& a = acc[pc[t]];
            // Both products may wrap modulo 2^64, but their difference is exact because its true
            // value is below 2p. Two conditional subtractions then bring s below p.
            std::uint64_t s = a + (m * b - q * p);  // below 3p
            s -= (s >= p) ? p : 0;
            s -= (s >= p) ? p : 0;
            a = s;
        }
        if (piv.len > 1) last = std::max(last, pc[piv.len - 1]);
    }
}

namespace {

template <class W>
void monic_row(SparseRowOf<W>& row, W p) {
    if (row.coefs[0] == 1) return;
    // The inverse is taken before the loop, whose first step overwrites coefs[0]. Modulo 7, the
    // row 3, 5 has inverse 5 and becomes 1, 4.
    const W inv = invmod(row.coefs[0], p);
    for (auto& c : row.coefs) c = mulmod(c, inv, p);
}

}  // namespace

void make_row_monic(SparseRow& row, std::uint32_t p) { monic_row(row, p); }
void make_row_monic(SparseRowOf<std::uint64_t>& row, std::uint64_t p) { monic_row(row, p); }

}  // namespace orvanel::gb
