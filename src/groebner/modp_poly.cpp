/*
 * Brings polynomials modulo a prime into canonical form and supplies the inverses this needs. Each
 * operation is a template over the residue word, with thin overloads for 32 and 64 bits.
 * make_monic takes coefs[0] as the leading coefficient, so unsorted terms must pass through
 * normalize first. The two prime tests split the accepted range at 2^31, where the residue word
 * changes.
 */
#include "groebner/modp_poly.h"

#include <algorithm>
#include <numeric>

#include "poly/primes.h"

namespace orvanel::gb {

namespace {

// Extended Euclid on signed words: the cofactors stay below p in magnitude.
template <class W>
W inverse(W a, W p) noexcept {
    // Throughout, r equals t * a modulo p, and likewise for the new pair, so t is the inverse once
    // r reaches 1. For a = 3 and p = 7, t runs 0, 1, -2, and the final correction gives 5.
    std::int64_t t = 0, new_t = 1;
    auto r = static_cast<std::int64_t>(p), new_r = static_cast<std::int64_t>(a);
    while (new_r != 0) {
        const std::int64_t q = r / new_r;
        t = std::exchange(new_t, t - q * new_t);
        r = std::exchange(new_r, r - q * new_r);
    }
    if (t < 0) t += static_cast<std::int64_t>(p);
    return static_cast<W>(t);
}

template <class W>
void normalize_terms(ModpPolyOf<W>& f, const MonomialTable& table, W p) {
    using D = typename ResidueWord<W>::Double;
    const std::size_t n = f.mons.size();
    // Sorting indices keeps each coefficient with its monomial and makes equal monomials adjacent
    // for the merge below.
    std::vector<std::uint32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
        return table.compare(f.mons[a], f.mons[b]) > 0;
    });
    ModpPolyOf<W> out;
    out.mons.reserve(n);
    out.coefs.reserve(n);
    for (std::size_t t = 0; t < n;) {
        const MonId m = f.mons[idx[t]];
        D c = 0;
        while (t < n && f.mons[idx[t]] == m) c += f.coefs[idx[t++]] % p;
        c %= p;
        // Terms can cancel: 3 and 4 on one monomial modulo 7 sum to 0 and leave no term.
        if (c) {
            out.mons.push_back(m);
            out.coefs.push_back(static_cast<W>(c));
        }
    }
    f = std::move(out);
}

template <class W>
void monic_terms(ModpPolyOf<W>& f, W p) {
    if (f.coefs[0] == 1) return;
    const W inv = invmod(f.coefs[0], p);
    for (auto& c : f.coefs) c = mulmod(c, inv, p);
}

}  // namespace

std::uint32_t invmod(std::uint32_t a, std::uint32_t p) noexcept { return inverse(a, p); }
std::uint64_t invmod(std::uint64_t a, std::uint64_t p) noexcept { return inverse(a, p); }

void normalize(ModpPoly& f, const MonomialTable& table, std::uint32_t p) { normalize_terms(f, table, p); }
void normalize(ModpPolyWide& f, const MonomialTable& table, std::uint64_t p) { normalize_terms(f, table, p); }

void make_monic(ModpPoly& f, std::uint32_t p) { monic_terms(f, p); }
void make_monic(ModpPolyWide& f, std::uint64_t p) { monic_terms(f, p); }

bool is_word_prime(std::int64_t p) noexcept {
    // The range test comes first, so a negative p never reaches the unsigned cast.
    return p >= 2 && p < (std::int64_t{1} << 31) && is_prime_u64(static_cast<std::uint64_t>(p));
}

bool is_wide_prime(std::int64_t p) noexcept {
    return p >= (std::int64_t{1} << 31) && p < (std::int64_t{1} << 62) && is_prime_u64(static_cast<std::uint64_t>(p));
}

}  // namespace orvanel::gb
