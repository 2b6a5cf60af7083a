#include "linalg/modular_inverse.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"
#include "linalg/modular_matrix.h"

namespace orvanel::detail {

namespace {

// det * B^-1 modulo p into out (n x n, row-major), from the residues of B in
// w (n x 2n work table, left half filled). False when B is singular modulo p.
bool adjugate_mod_p(std::vector<std::uint32_t>& w, std::size_t n, std::uint32_t det, const SmallPrime& prime,
                    std::uint32_t* out) {
    const std::size_t width = 2 * n;
    std::vector<std::size_t> origin(n);
    for (std::size_t i = 0; i < n; ++i) {
        origin[i] = i;
        std::fill(w.begin() + i * width + n, w.begin() + (i + 1) * width, 0u);
        w[i * width + n + i] = 1;
    }
    // The right half of a row is zero past column n + reach, reach being one
    // more than the largest original index of the pivot rows so far.
    std::size_t reach = 0;
    for (std::size_t c = 0; c < n; ++c) {
        check_wall_clock();
        std::size_t i = c;
        while (i < n && w[i * width + c] == 0) ++i;
        if (i == n) return false;
        if (i != c) {
            std::swap_ranges(w.begin() + i * width + c, w.begin() + (i + 1) * width, w.begin() + c * width + c);
            std::swap(origin[i], origin[c]);
        }
        reach = std::max(reach, origin[c] + 1);
        const std::uint32_t* pivot_row = w.data() + c * width;
        const std::uint32_t inverse = prime.inverse(pivot_row[c]);
        for (std::size_t k = 0; k < n; ++k) {
            if (k == c) continue;
            std::uint32_t* row = w.data() + k * width;
            if (row[c] == 0) continue;
            const std::uint32_t f = prime.mul(row[c], inverse);
            submul_mod(row + c + 1, pivot_row + c + 1, n - c - 1, f, prime);
            submul_mod(row + n, pivot_row + n, reach, f, prime);
            row[c] = 0;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t* row = w.data() + i * width;
        const std::uint32_t f = prime.mul(det, prime.inverse(row[i]));
        for (std::size_t j = 0; j < n; ++j) out[i * n + j] = prime.mul(row[n + j], f);
    }
    return true;
}

}  // namespace

IntMatrix adjugate_by_images(const IntMatrix& b, const mpz_class& det, double bound_bits) {
    const std::size_t n = b.rows();
    const ResidueSource source(b);
    std::vector<std::uint32_t> primes;
    double have = 0;
    for (std::size_t k = 0; have <= bound_bits + 1; ++k) {
        const std::uint32_t p = small_prime(k);
        if (mpz_divisible_ui_p(det.get_mpz_t(), p) != 0) continue;
        primes.push_back(p);
        have += std::log2(static_cast<double>(p));
    }
    const std::size_t count = primes.size();
    MemoryCharge charge;
    charge.set((n * n * count + 3 * n * n) * sizeof(std::uint32_t), "residues of an inverse");
    // images[t * n * n + e]: entry e modulo prime t.
    std::vector<std::uint32_t> images(n * n * count), table(n * n), work(2 * n * n), residues(count);
    for (std::size_t t = 0; t < count; ++t) {
        check_wall_clock_now();
        const SmallPrime prime(primes[t]);
        source.reduce(prime, table.data());
        for (std::size_t i = 0; i < n; ++i) std::copy_n(table.data() + i * n, n, work.data() + 2 * i * n);
        const auto d = static_cast<std::uint32_t>(mpz_fdiv_ui(det.get_mpz_t(), prime.p));
        // p does not divide det B, so B is invertible modulo p.
        if (!adjugate_mod_p(work, n, d, prime, images.data() + t * n * n))
            throw Error(kErrDomain, "singular matrix");
    }
    const CrtBasis crt(primes);
    IntMatrix out(n, n);
    mpz_class v;
    for (std::size_t e = 0; e < n * n; ++e) {
        if (e % 64 == 0) check_wall_clock();
        for (std::size_t t = 0; t < count; ++t) residues[t] = images[t * n * n + e];
        crt.combine(residues.data(), v);
        mpz_swap(out.at(e / n, e % n), v.get_mpz_t());
    }
    return out;
}

}  // namespace orvanel::detail
