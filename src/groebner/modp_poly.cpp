#include "groebner/modp_poly.h"

#include <algorithm>
#include <numeric>

#include "poly/primes.h"

namespace orvanel::gb {

std::uint32_t invmod(std::uint32_t a, std::uint32_t p) noexcept {
    std::int64_t t = 0, new_t = 1;
    std::int64_t r = p, new_r = a;
    while (new_r != 0) {
        const std::int64_t q = r / new_r;
        t = std::exchange(new_t, t - q * new_t);
        r = std::exchange(new_r, r - q * new_r);
    }
    if (t < 0) t += p;
    return static_cast<std::uint32_t>(t);
}

void normalize(ModpPoly& f, const MonomialTable& table, std::uint32_t p) {
    const std::size_t n = f.mons.size();
    std::vector<std::uint32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
        return table.compare(f.mons[a], f.mons[b]) > 0;
    });
    ModpPoly out;
    out.mons.reserve(n);
    out.coefs.reserve(n);
    for (std::size_t t = 0; t < n;) {
        const MonId m = f.mons[idx[t]];
        std::uint64_t c = 0;
        while (t < n && f.mons[idx[t]] == m) c += f.coefs[idx[t++]] % p;
        c %= p;
        if (c) {
            out.mons.push_back(m);
            out.coefs.push_back(static_cast<std::uint32_t>(c));
        }
    }
    f = std::move(out);
}

void make_monic(ModpPoly& f, std::uint32_t p) {
    if (f.coefs[0] == 1) return;
    const std::uint32_t inv = invmod(f.coefs[0], p);
    for (auto& c : f.coefs) c = mulmod(c, inv, p);
}

bool is_word_prime(std::int64_t p) noexcept {
    return p >= 2 && p < (std::int64_t{1} << 31) && is_prime_u64(static_cast<std::uint64_t>(p));
}

}  // namespace orvanel::gb
