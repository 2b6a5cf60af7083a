// Dependencies among the exponent vectors of the quadratic sieve: dense
// Gaussian elimination over GF(2) on 64-bit words, after the rows that cannot
// take part in a dependency (those holding a column no other row holds) have
// been removed.
#include <algorithm>
#include <bit>
#include <cstring>

#include "factor/factor_integer_internal.h"
#include "kernel/wall_clock.h"

namespace orvanel::detail {

std::vector<std::vector<std::uint32_t>> gf2_dependencies(const std::vector<std::vector<std::uint32_t>>& rows,
                                                         std::uint32_t columns, std::size_t max_dependencies) {
    const std::size_t nrows = rows.size();
    // Column weights over the rows still alive; a column of weight one
    // removes its row, which may leave another column of weight one.
    std::vector<std::uint32_t> weight(columns, 0);
    std::vector<char> alive(nrows, 1);
    for (const auto& r : rows)
        for (std::uint32_t c : r) ++weight[c];
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < nrows; ++i) {
            if (!alive[i]) continue;
            const bool lonely = std::any_of(rows[i].begin(), rows[i].end(), [&](std::uint32_t c) { return weight[c] == 1; });
            if (!lonely) continue;
            alive[i] = 0;
            for (std::uint32_t c : rows[i]) --weight[c];
            again = true;
        }
    }
    // Renumber the live columns and rows.
    std::vector<std::uint32_t> column_index(columns, 0);
    std::uint32_t live_columns = 0;
    for (std::uint32_t c = 0; c < columns; ++c)
        if (weight[c] > 0) column_index[c] = live_columns++;
    std::vector<std::uint32_t> live_rows;
    for (std::size_t i = 0; i < nrows; ++i)
        if (alive[i]) live_rows.push_back(static_cast<std::uint32_t>(i));
    const std::size_t n = live_rows.size();
    if (n == 0) return {};

    // Each row: the matrix part (live_columns bits), then which original rows
    // it sums (n bits).
    const std::size_t wm = (live_columns + 63) / 64, wi = (n + 63) / 64, w = wm + wi;
    std::vector<std::uint64_t> bits(n * w, 0);
    for (std::size_t r = 0; r < n; ++r) {
        std::uint64_t* row = &bits[r * w];
        for (std::uint32_t c : rows[live_rows[r]]) {
            const std::uint32_t k = column_index[c];
            row[k / 64] ^= std::uint64_t{1} << (k % 64);
        }
        row[wm + r / 64] |= std::uint64_t{1} << (r % 64);
    }
    std::vector<char> pivot(n, 0);
    for (std::uint32_t c = 0; c < live_columns; ++c) {
        check_wall_clock();
        const std::size_t word = c / 64;
        const std::uint64_t mask = std::uint64_t{1} << (c % 64);
        std::size_t p = n;
        for (std::size_t r = 0; r < n; ++r)
            if (!pivot[r] && (bits[r * w + word] & mask)) {
                p = r;
                break;
            }
        if (p == n) continue;
        pivot[p] = 1;
        const std::uint64_t* prow = &bits[p * w];
        for (std::size_t r = p + 1; r < n; ++r) {
            std::uint64_t* row = &bits[r * w];
            if (pivot[r] || !(row[word] & mask)) continue;
            for (std::size_t k = word; k < w; ++k) row[k] ^= prow[k];
        }
    }
    std::vector<std::vector<std::uint32_t>> out;
    for (std::size_t r = 0; r < n && out.size() < max_dependencies; ++r) {
        if (pivot[r]) continue;
        const std::uint64_t* row = &bits[r * w];
        std::vector<std::uint32_t> dep;
        for (std::size_t k = 0; k < wi; ++k)
            for (std::uint64_t m = row[wm + k]; m != 0; m &= m - 1)
                dep.push_back(live_rows[k * 64 + static_cast<std::size_t>(std::countr_zero(m))]);
        if (!dep.empty()) out.push_back(std::move(dep));
    }
    return out;
}

}  // namespace orvanel::detail
