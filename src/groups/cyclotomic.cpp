#include "groups/cyclotomic.h"

#include <cmath>
#include <numbers>

namespace orvanel {

namespace {

struct PrimePower {
    std::uint64_t p, a, q;  // q = p^a
    std::uint64_t u = 0;    // (n / q)^-1 mod q
};

std::vector<PrimePower> prime_powers(std::uint64_t n) {
    std::vector<PrimePower> out;
    for (std::uint64_t p = 2; p * p <= n; ++p) {
        if (n % p) continue;
        PrimePower pp{p, 0, 1};
        while (n % p == 0) {
            n /= p;
            ++pp.a;
            pp.q *= p;
        }
        out.push_back(pp);
    }
    if (n > 1) out.push_back({n, 1, n});
    return out;
}

std::uint64_t inverse_mod(std::uint64_t a, std::uint64_t m);

/// The prime powers of n with their CRT multipliers.
std::vector<PrimePower> decomposition(std::uint64_t n) {
    auto pps = prime_powers(n);
    for (auto& pp : pps) pp.u = inverse_mod(n / pp.q % pp.q, pp.q);
    return pps;
}

std::uint64_t inverse_mod(std::uint64_t a, std::uint64_t m) {
    // Extended Euclid on small moduli (m is a prime power dividing a conductor).
    std::int64_t t = 0, nt = 1, r = static_cast<std::int64_t>(m), nr = static_cast<std::int64_t>(a % m);
    while (nr) {
        const std::int64_t q = r / nr;
        std::swap(t, nt);
        nt -= q * t;
        std::swap(r, nr);
        nr -= q * r;
    }
    return static_cast<std::uint64_t>(t < 0 ? t + static_cast<std::int64_t>(m) : t);
}

/// Component of exponent k at the prime power pp of N.
std::uint64_t component(std::uint64_t k, const PrimePower& pp) { return k % pp.q * pp.u % pp.q; }

bool in_basis(std::uint64_t x, const PrimePower& pp) {
    return pp.p == 2 ? x < pp.q / 2 : x >= pp.q / pp.p;
}

/// Rewrites c onto the Zumbroich basis of Q(zeta_n).
void to_basis(std::uint64_t n, std::vector<std::int64_t>& c) {
    for (const auto& pp : decomposition(n)) {
        const std::uint64_t m = n / pp.p;
        for (std::uint64_t k = 0; k < n; ++k) {
            if (c[k] == 0 || in_basis(component(k, pp), pp)) continue;
            // sum over j of zeta^(k + j m) = 0 (j < p): move c[k] onto the others.
            for (std::uint64_t j = 1; j < pp.p; ++j) c[(k + j * m) % n] -= c[k];
            c[k] = 0;
        }
    }
}

/// One step down to a smaller cyclotomic field holding the value, if any.
bool reduce_once(std::uint64_t& n, std::vector<std::int64_t>& c) {
    if (n % 4 == 2) {
        const std::uint64_t m = n / 2;
        std::vector<std::int64_t> d(m, 0);
        for (std::uint64_t k = 0; k < n; ++k)
            if (c[k]) d[(k % 2 == 0 ? k : k + m) / 2 % m] += k % 2 == 0 ? c[k] : -c[k];
        n = m;
        c.swap(d);
        return true;
    }
    for (const auto& pp : decomposition(n)) {
        const std::uint64_t m = n / pp.p;
        if (pp.a >= 2) {
            bool all = true;
            for (std::uint64_t k = 0; k < n && all; ++k) all = c[k] == 0 || component(k, pp) % pp.p == 0;
            if (!all) continue;
            std::vector<std::int64_t> d(m, 0);
            for (std::uint64_t k = 0; k < n; k += pp.p) d[k / pp.p] = c[k];
            n = m;
            c.swap(d);
            return true;
        }
        // p exactly divides n: the value lies in Q(zeta_m) when, for every
        // residue r mod m, the p - 1 basis exponents congruent to r carry one
        // coefficient; it is then minus that coefficient times zeta_n^k0 with
        // k0 = r mod m and 0 mod p.
        bool all = true;
        std::vector<std::int64_t> d(m, 0);
        for (std::uint64_t r = 0; r < m && all; ++r) {
            bool first = true;
            std::int64_t common = 0;
            std::uint64_t k0 = 0;
            for (std::uint64_t t = 0; t < pp.p; ++t) {
                const std::uint64_t k = r + t * m;
                if (k % pp.p == 0) {
                    k0 = k;
                    continue;
                }
                if (first) common = c[k];
                all = all && c[k] == common;
                first = false;
            }
            d[k0 / pp.p] = -common;
        }
        if (!all) continue;
        n = m;
        c.swap(d);
        return true;
    }
    return false;
}

}  // namespace

Cyclotomic::Cyclotomic(std::int64_t v) {
    if (v) terms_.push_back({0, v});
}

Cyclotomic Cyclotomic::from_powers(std::uint64_t n, std::vector<std::int64_t> c) {
    to_basis(n, c);
    while (n > 1 && reduce_once(n, c)) to_basis(n, c);
    Cyclotomic out;
    out.conductor_ = n;
    for (std::uint64_t k = 0; k < n; ++k)
        if (c[k]) out.terms_.push_back({k, c[k]});
    return out;
}

std::string Cyclotomic::to_string() const {
    if (terms_.empty()) return "0";
    if (conductor_ == 1) return std::to_string(terms_[0].second);
    std::string out;
    const std::string z = "z" + std::to_string(conductor_);
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        const auto [k, c] = terms_[i];
        const std::uint64_t mag = c < 0 ? -static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
        if (i == 0)
            out += c < 0 ? "-" : "";
        else
            out += c < 0 ? " - " : " + ";
        std::string power = k == 0 ? "" : k == 1 ? z : z + "^" + std::to_string(k);
        if (power.empty())
            out += std::to_string(mag);
        else if (mag == 1)
            out += power;
        else
            out += std::to_string(mag) + "*" + power;
    }
    return out;
}

std::complex<double> Cyclotomic::to_complex() const {
    std::complex<double> v = 0;
    for (const auto& [k, c] : terms_)
        v += static_cast<double>(c) * std::polar(1.0, 2 * std::numbers::pi * static_cast<double>(k) /
                                                          static_cast<double>(conductor_));
    return v;
}

int Cyclotomic::compare(const Cyclotomic& other) const noexcept {
    if (is_integer() != other.is_integer()) return is_integer() ? -1 : 1;
    if (is_integer()) {
        const std::int64_t a = integer_value(), b = other.integer_value();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (conductor_ != other.conductor_) return conductor_ < other.conductor_ ? -1 : 1;
    if (terms_ < other.terms_) return -1;
    return terms_ == other.terms_ ? 0 : 1;
}

}  // namespace orvanel
