#include "elliptic/modular_symbols.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

i64 mod(i64 a, i64 m) {
    a %= m;
    return a < 0 ? a + m : a;
}

/// The projective line over Z/N: canonical pairs (g, d) with g | N (g = 0 for
/// c = 0) and d least in its class.
class P1List {
public:
    explicit P1List(i64 n) : n_(n) {
        for (i64 d = 1; d <= n; ++d)
            if (n % d == 0) divisors_.push_back(d);
        for (i64 g : divisors_) {
            std::vector<i64> u;
            const i64 m = n / g;
            for (i64 v = 1; v <= n; ++v)
                if (std::gcd(v, n) == 1 && (v - 1) % m == 0) u.push_back(v % n);
            stabiliser_.push_back(std::move(u));
        }
        for (std::size_t k = 0; k < divisors_.size(); ++k) {
            const i64 g = divisors_[k];
            for (i64 d = 0; d < n; ++d) {
                if (std::gcd(std::gcd(g, d), n) != 1) continue;
                const auto key = canonical(g % n, d);
                if (index_.emplace(key.first * n_ + key.second, reps_.size()).second) reps_.push_back(key);
            }
        }
    }
    std::size_t size() const { return reps_.size(); }
    std::pair<i64, i64> rep(std::size_t i) const { return reps_[i]; }
    /// Index of (c : d), or -1 when gcd(c, d, N) != 1.
    i64 index(i64 c, i64 d) const {
        c = mod(c, n_), d = mod(d, n_);
        if (std::gcd(std::gcd(c, d), n_) != 1) return -1;
        const auto key = canonical(c, d);
        return static_cast<i64>(index_.at(key.first * n_ + key.second));
    }

private:
    std::pair<i64, i64> canonical(i64 c, i64 d) const {
        if (n_ == 1) return {0, 0};
        const i64 g = std::gcd(c, n_);  // g = N when c = 0
        const i64 m = n_ / g;
        // u0 a unit with u0 * c = g (mod N).
        i64 u0 = 1;
        if (m > 1) {
            i64 w = 0;
            const i64 c1 = (c / g) % m;
            for (i64 x = 1; x < m; ++x)
                if ((c1 * x) % m == 1) {
                    w = x;
                    break;
                }
            u0 = w;
            while (std::gcd(u0, n_) != 1) u0 += m;
        }
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(divisors_.begin(), divisors_.end(), g) - divisors_.begin());
        const i64 base = (u0 % n_) * d % n_;
        i64 best = n_;
        for (i64 v : stabiliser_[k]) best = std::min(best, base * v % n_);
        return {g % n_, best};
    }

    i64 n_;
    std::vector<i64> divisors_;
    std::vector<std::vector<i64>> stabiliser_;
    std::vector<std::pair<i64, i64>> reps_;
    std::unordered_map<i64, std::size_t> index_;
};

u64 pow_mod(u64 a, u64 e, u64 p) {
    u64 r = 1;
    a %= p;
    while (e) {
        if (e & 1) r = r * a % p;
        a = a * a % p;
        e >>= 1;
    }
    return r;
}

/// Reduced row echelon form modulo p in place; returns the pivot columns.
std::vector<std::size_t> rref_mod(std::vector<std::vector<u64>>& rows, std::size_t cols, u64 p) {
    std::vector<std::size_t> pivots;
    std::size_t r = 0;
    for (std::size_t c = 0; c < cols && r < rows.size(); ++c) {
        check_wall_clock();
        std::size_t piv = r;
        while (piv < rows.size() && rows[piv][c] == 0) ++piv;
        if (piv == rows.size()) continue;
        std::swap(rows[piv], rows[r]);
        const u64 inv = pow_mod(rows[r][c], p - 2, p);
        for (std::size_t k = c; k < cols; ++k) rows[r][k] = rows[r][k] * inv % p;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == r || rows[i][c] == 0) continue;
            const u64 f = p - rows[i][c];
            for (std::size_t k = c; k < cols; ++k)
                if (rows[r][k]) rows[i][k] = (rows[i][k] + f * rows[r][k]) % p;
        }
        pivots.push_back(c);
        ++r;
    }
    rows.resize(r);
    return pivots;
}

/// Cusps up to Gamma0(N) and the sign r -> -r, compared by the classical test.
class CuspList {
public:
    explicit CuspList(i64 n) : n_(n) {}
    std::size_t index(i64 a, i64 c) {
        // a / c in lowest terms, c >= 0 (1/0 for infinity).
        if (c < 0) a = -a, c = -c;
        const i64 h = std::gcd(std::llabs(a), c);
        a /= h, c /= h;
        for (std::size_t i = 0; i < cusps_.size(); ++i)
            if (equivalent(cusps_[i].first, cusps_[i].second, a, c) || equivalent(cusps_[i].first, cusps_[i].second, -a, c))
                return i;
        cusps_.emplace_back(a, c);
        return cusps_.size() - 1;
    }
    std::size_t size() const { return cusps_.size(); }

private:
    /// s with a*s = 1 (mod c); a itself for c = 0.
    static i64 inverse(i64 a, i64 c) {
        if (c == 0) return a;
        if (c == 1) return 0;
        const i64 am = mod(a, c);
        for (i64 s = 1; s < c; ++s)
            if ((am * s) % c == 1) return s;
        return 0;
    }
    bool equivalent(i64 a1, i64 c1, i64 a2, i64 c2) const {
        const i64 g = std::gcd(c1 * c2, n_);
        if (std::gcd(c1, n_) != std::gcd(c2, n_)) return false;
        const i64 s1 = inverse(a1, c1), s2 = inverse(a2, c2);
        return mod(c2 * s1 - c1 * s2, g == 0 ? n_ : g) == 0;
    }
    i64 n_;
    std::vector<std::pair<i64, i64>> cusps_;
};

struct ModpResult {
    u64 dimension = 0;
    i64 trace = 0;
};

ModpResult modular_symbols_mod(const P1List& p1, i64 n, i64 hecke, u64 p) {
    const std::size_t m = p1.size();
    // 2-term relations x = -xS and x = x* by union-find with signs.
    std::vector<std::size_t> parent(m);
    std::vector<int> sign(m, 1);  // x_i = sign[i] * x_parent
    std::vector<bool> zero(m, false);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](std::size_t i, int& s) {
        s = 1;
        while (parent[i] != i) s *= sign[i], i = parent[i];
        return i;
    };
    auto unite = [&](std::size_t i, std::size_t j, int rel) {  // x_i = rel * x_j
        int si, sj;
        const std::size_t ri = find(i, si), rj = find(j, sj);
        // x_ri = si * x_i = si * rel * x_j = si * rel * sj * x_rj
        const int s = si * rel * sj;
        if (ri == rj) {
            if (s == -1) zero[ri] = true;
            return;
        }
        parent[ri] = rj;
        sign[ri] = s;
        if (zero[ri]) zero[rj] = true;
    };
    for (std::size_t i = 0; i < m; ++i) {
        const auto [c, d] = p1.rep(i);
        unite(i, static_cast<std::size_t>(p1.index(d, -c)), -1);
        unite(i, static_cast<std::size_t>(p1.index(-c, d)), 1);
    }
    std::vector<i64> var(m, -1);  // class root -> variable
    std::size_t nvar = 0;
    std::vector<std::pair<i64, int>> of(m);  // symbol -> (variable or -1, sign)
    for (std::size_t i = 0; i < m; ++i) {
        int s;
        const std::size_t r = find(i, s);
        if (zero[r]) {
            of[i] = {-1, 0};
            continue;
        }
        if (var[r] < 0) var[r] = static_cast<i64>(nvar++);
        of[i] = {var[r], s};
    }
    // 3-term relations x + xT + xT^2 = 0.
    std::vector<std::vector<u64>> rel;
    for (std::size_t i = 0; i < m; ++i) {
        const auto [c, d] = p1.rep(i);
        std::vector<u64> row(nvar, 0);
        bool any = false;
        for (const i64 k : {static_cast<i64>(i), p1.index(d, -c - d), p1.index(-c - d, c)}) {
            const auto [v, s] = of[static_cast<std::size_t>(k)];
            if (v < 0) continue;
            row[static_cast<std::size_t>(v)] = (row[static_cast<std::size_t>(v)] + (s > 0 ? 1 : p - 1)) % p;
            any = true;
        }
        if (any) rel.push_back(std::move(row));
    }
    const std::vector<std::size_t> piv = rref_mod(rel, nvar, p);
    std::vector<i64> pivot_row(nvar, -1), free_pos(nvar, -1);
    for (std::size_t r = 0; r < piv.size(); ++r) pivot_row[piv[r]] = static_cast<i64>(r);
    std::vector<std::size_t> frees;
    for (std::size_t v = 0; v < nvar; ++v)
        if (pivot_row[v] < 0) free_pos[v] = static_cast<i64>(frees.size()), frees.push_back(v);
    const std::size_t dsz = frees.size();
    // Coordinates of a Manin symbol over the free variables.
    auto coords = [&](i64 sym, std::vector<u64>& out, u64 mult) {
        const auto [v, s] = of[static_cast<std::size_t>(sym)];
        if (v < 0) return;
        const u64 f = s > 0 ? mult : (p - mult) % p;
        if (free_pos[static_cast<std::size_t>(v)] >= 0) {
            out[static_cast<std::size_t>(free_pos[static_cast<std::size_t>(v)])] =
                (out[static_cast<std::size_t>(free_pos[static_cast<std::size_t>(v)])] + f) % p;
            return;
        }
        const std::vector<u64>& row = rel[static_cast<std::size_t>(pivot_row[static_cast<std::size_t>(v)])];
        for (std::size_t k = 0; k < dsz; ++k)
            if (row[frees[k]]) out[k] = (out[k] + (p - row[frees[k]]) * f) % p;
    };
    // A symbol standing for each free variable.
    std::vector<std::size_t> symbol_of(nvar, 0);
    for (std::size_t i = m; i-- > 0;)
        if (of[i].first >= 0 && of[i].second == 1) symbol_of[static_cast<std::size_t>(of[i].first)] = i;
    // Boundary map on the free generators.
    CuspList cusps(n);
    std::vector<std::vector<std::pair<std::size_t, int>>> bnd(dsz);
    for (std::size_t k = 0; k < dsz; ++k) {
        auto [c, d] = p1.rep(symbol_of[frees[k]]);
        i64 c0 = c == 0 ? n : c, d0 = d;
        while (std::gcd(c0, d0) != 1) d0 += n;
        // a*d0 - b*c0 = 1.
        i64 a = 0, b = 0;
        {
            i64 r0 = d0, r1 = c0, x0 = 1, x1 = 0, y0 = 0, y1 = 1;
            while (r1 != 0) {
                const i64 q = r0 / r1;
                std::tie(r0, r1) = std::make_pair(r1, r0 - q * r1);
                std::tie(x0, x1) = std::make_pair(x1, x0 - q * x1);
                std::tie(y0, y1) = std::make_pair(y1, y0 - q * y1);
            }
            // x0*d0 + y0*c0 = 1
            a = x0, b = -y0;
        }
        bnd[k].push_back({cusps.index(a, c0), 1});
        bnd[k].push_back({cusps.index(b, d0), -1});
    }
    std::vector<std::vector<u64>> bm(cusps.size(), std::vector<u64>(dsz, 0));
    for (std::size_t k = 0; k < dsz; ++k)
        for (const auto& [ci, s] : bnd[k]) bm[ci][k] = (bm[ci][k] + (s > 0 ? 1 : p - 1)) % p;
    const std::vector<std::size_t> bpiv = rref_mod(bm, dsz, p);
    std::vector<i64> brow(dsz, -1);
    for (std::size_t r = 0; r < bpiv.size(); ++r) brow[bpiv[r]] = static_cast<i64>(r);
    ModpResult res;
    std::vector<std::size_t> kfree;
    for (std::size_t k = 0; k < dsz; ++k)
        if (brow[k] < 0) kfree.push_back(k);
    res.dimension = kfree.size();
    if (kfree.empty()) return res;
    // Heilbronn matrices of determinant `hecke`.
    std::vector<std::array<i64, 4>> heil;
    for (i64 a = 1; a <= hecke; ++a)
        for (i64 b = 0; b < a; ++b)
            for (i64 d = 1; d <= hecke; ++d)
                for (i64 c = 0; c < d; ++c)
                    if (a * d - b * c == hecke) heil.push_back({a, b, c, d});
    // T applied to the kernel basis vectors; trace from their own coordinates.
    u64 trace = 0;
    std::vector<std::vector<u64>> t_of_free(dsz);
    auto t_free = [&](std::size_t k) -> const std::vector<u64>& {
        if (!t_of_free[k].empty()) return t_of_free[k];
        std::vector<u64> out(dsz, 0);
        const auto [c, d] = p1.rep(symbol_of[frees[k]]);
        for (const auto& h : heil) {
            const i64 idx = p1.index(c * h[0] + d * h[2], c * h[1] + d * h[3]);
            if (idx >= 0) coords(idx, out, 1);
        }
        return t_of_free[k] = std::move(out);
    };
    for (const std::size_t j : kfree) {
        check_wall_clock();
        // Kernel vector: 1 at j, -bm[row][j] at each pivot column.
        std::vector<u64> tv(dsz, 0);
        auto add = [&](std::size_t k, u64 f) {
            const std::vector<u64>& t = t_free(k);
            for (std::size_t i = 0; i < dsz; ++i)
                if (t[i]) tv[i] = (tv[i] + f * t[i]) % p;
        };
        add(j, 1);
        for (std::size_t r = 0; r < bpiv.size(); ++r)
            if (bm[r][j]) add(bpiv[r], p - bm[r][j]);
        trace = (trace + tv[j]) % p;
    }
    res.trace = trace > p / 2 ? static_cast<i64>(trace) - static_cast<i64>(p) : static_cast<i64>(trace);
    return res;
}

}  // namespace

std::int64_t x0_genus(std::int64_t n) {
    i64 mu = n, nu2 = 1, nu3 = 1, m = n;
    std::vector<i64> primes;
    for (i64 q = 2; q * q <= m; ++q)
        if (m % q == 0) {
            primes.push_back(q);
            while (m % q == 0) m /= q;
        }
    if (m > 1) primes.push_back(m);
    for (i64 q : primes) {
        mu = mu / q * (q + 1);
        nu2 *= q == 2 ? 1 : (q % 4 == 1 ? 2 : 0);
        nu3 *= q == 3 ? 1 : (q % 3 == 1 ? 2 : 0);
    }
    if (n % 4 == 0) nu2 = 0;
    if (n % 9 == 0) nu3 = 0;
    i64 cusps = 0;
    for (i64 d = 1; d <= n; ++d) {
        if (n % d) continue;
        const i64 g = std::gcd(d, n / d);
        i64 phi = 0;
        for (i64 k = 1; k <= g; ++k)
            if (std::gcd(k, g) == 1) ++phi;
        cusps += phi;
    }
    // g = 1 + mu/12 - nu2/4 - nu3/3 - cusps/2, computed over 12.
    return (12 + mu - 3 * nu2 - 4 * nu3 - 6 * cusps) / 12;
}

ModularSymbolsResult modular_symbols(std::int64_t n, std::int32_t hecke) {
    if (n < 1) throw Error(kErrInvalidArgument, "level must be at least 1");
    if (hecke < 2 || hecke > 1000) throw Error(kErrInvalidArgument, "Hecke index must be a prime below 1000");
    for (i64 q = 2; q * q <= hecke; ++q)
        if (hecke % q == 0) throw Error(kErrInvalidArgument, "Hecke index must be a prime below 1000");
    if (n > kMaxModularSymbolLevel)
        throw Error(kErrLimit, "modular symbols are computed for levels up to " + std::to_string(kMaxModularSymbolLevel));
    ModularSymbolsResult r;
    r.text = "weight-2 Manin symbols + relations + boundary + Hecke T_" + std::to_string(hecke);
    const i64 genus = x0_genus(n);
    if (n == 1 || genus == 0) {
        r.dimension = 0;
        return r;
    }
    const P1List p1(n);
    const ModpResult a = modular_symbols_mod(p1, n, hecke, 2147483629ULL);
    const ModpResult b = modular_symbols_mod(p1, n, hecke, 2147483587ULL);
    if (a.dimension != b.dimension || a.trace != b.trace || a.dimension != static_cast<u64>(genus))
        throw Error(kErrUnsupported, "modular symbols: the computations modulo two primes disagree");
    r.dimension = a.dimension;
    r.blocks.push_back({static_cast<std::int32_t>(a.trace)});
    return r;
}

}  // namespace orvanel
