/*
 * Recovers the coefficients from power sums in quadratic time, without building the matrix. The
 * nodes become the roots of one master polynomial, and dividing out a single root gives weights
 * that cancel all coefficients but one. Values past the first n then only confirm or reject the
 * answer.
 */
#include "poly/power_sums.h"

#include <utility>

namespace orvanel::wordmod {

std::optional<std::vector<std::uint64_t>> solve_power_sums(const Field& F, const std::vector<std::uint64_t>& nodes,
                                                           const std::vector<std::uint64_t>& y) {
    const std::size_t n = nodes.size();
    std::vector<std::uint64_t> c(n);
    if (n > 0) {
        std::vector<std::uint64_t> master{1};  // prod (z - v_i), lowest degree first
        for (const std::uint64_t v : nodes) {
            std::vector<std::uint64_t> next(master.size() + 1, 0);
            for (std::size_t k = 0; k < master.size(); ++k) {
                next[k + 1] = F.add(next[k + 1], master[k]);
                next[k] = F.sub(next[k], F.mul(master[k], v));
            }
            master = std::move(next);
        }
        std::vector<std::uint64_t> q(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t v = nodes[i];
            q[n - 1] = 1;
            // Synthetic division by z - v: nodes 2 and 3 give master 6 - 5z + z^2, and v = 2
            // leaves q = z - 3.
            for (std::size_t k = n - 1; k > 0; --k) q[k - 1] = F.add(master[k], F.mul(v, q[k]));
            std::uint64_t denominator = 0, numerator = 0;
            for (std::size_t k = n; k-- > 0;) denominator = F.add(F.mul(denominator, v), q[k]);
            // y[k] belongs to exponent k + 1, so the sum is c_i v_i q(v_i); y needs at least n
            // entries.
            for (std::size_t k = 0; k < n; ++k) numerator = F.add(numerator, F.mul(q[k], y[k]));
            // q(v) is zero just when v occurs twice among the nodes.
            if (denominator == 0) return std::nullopt;
            // numerator / denominator is c_i v_i.
            c[i] = F.mul(numerator, F.inv(F.mul(denominator, v)));
        }
    }
    if (y.size() > n) {
        std::vector<std::uint64_t> power(n);
        for (std::size_t i = 0; i < n; ++i) power[i] = F.pow(nodes[i], n);
        for (std::size_t r = n; r < y.size(); ++r) {
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // Multiplying first gives exponent r + 1, the one y[r] belongs to.
                power[i] = F.mul(power[i], nodes[i]);
                sum = F.add(sum, F.mul(c[i], power[i]));
            }
            if (sum != y[r]) return std::nullopt;
        }
    }
    return c;
}


}  // namespace orvanel::wordmod
