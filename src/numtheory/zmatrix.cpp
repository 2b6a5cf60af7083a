#include "numtheory/zmatrix.h"

#include <algorithm>
#include <array>
#include <utility>

#include "kernel/int_util.h"
#include "kernel/wall_clock.h"

namespace orvanel::nt {

namespace {

void floor_mod(mpz_class& x, const mpz_class& m) { mpz_fdiv_r(x.get_mpz_t(), x.get_mpz_t(), m.get_mpz_t()); }

bool is_zero_row(const ZVec& v) {
    for (const auto& x : v)
        if (x != 0) return false;
    return true;
}

}  // namespace

ZMat hermite_rows(ZMat g, std::size_t n, const mpz_class& modulus) {
    const bool reduce = modulus != 0;
    if (reduce) {
        for (auto& row : g)
            for (auto& x : row) floor_mod(x, modulus);
        for (std::size_t k = 0; k < n; ++k) {
            ZVec row(n);
            row[k] = modulus;
            g.push_back(std::move(row));
        }
    }
    mpz_class d, s, t, a, b, tmp;
    for (std::size_t col = 0; col < n; ++col) {
        check_wall_clock();
        if (g.size() <= col) return {};
        for (std::size_t i = col + 1; i < g.size(); ++i) {
            if (g[i][col] == 0) continue;
            if (g[col][col] == 0) {
                std::swap(g[col], g[i]);
                continue;
            }
            a = g[col][col];
            b = g[i][col];
            mpz_gcdext(d.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
            a /= d;
            b /= d;
            for (std::size_t j = col; j < n; ++j) {
                tmp = s * g[col][j] + t * g[i][j];
                g[i][j] = a * g[i][j] - b * g[col][j];
                g[col][j] = tmp;
                if (reduce && j > col) {
                    floor_mod(g[col][j], modulus);
                    floor_mod(g[i][j], modulus);
                }
            }
        }
        if (g[col][col] == 0) return {};
        if (g[col][col] < 0)
            for (std::size_t j = col; j < n; ++j) g[col][j] = -g[col][j];
        // Rows below are zero in this column; drop the rows that are zero.
        std::size_t w = col + 1;
        for (std::size_t i = col + 1; i < g.size(); ++i)
            if (!is_zero_row(g[i])) {
                if (w != i) g[w] = std::move(g[i]);
                ++w;
            }
        g.resize(w);
    }
    g.resize(n);
    mpz_class q;
    for (std::size_t col = 1; col < n; ++col)
        for (std::size_t r = 0; r < col; ++r) {
            mpz_fdiv_q(q.get_mpz_t(), g[r][col].get_mpz_t(), g[col][col].get_mpz_t());
            if (q != 0)
                for (std::size_t j = col; j < n; ++j) g[r][j] -= q * g[col][j];
        }
    return g;
}

ZVec smith_invariants(ZMat m) {
    const std::size_t r = m.size();
    const std::size_t c = r ? m[0].size() : 0;
    ZVec diag;
    mpz_class q;
    std::size_t t = 0;
    for (; t < r && t < c; ++t) {
        check_wall_clock();
        // Pivot: the non-zero entry of least absolute value.
        std::size_t pi = r, pj = c;
        for (std::size_t i = t; i < r; ++i)
            for (std::size_t j = t; j < c; ++j)
                if (m[i][j] != 0 && (pi == r || abs(m[i][j]) < abs(m[pi][pj]))) pi = i, pj = j;
        if (pi == r) break;
        std::swap(m[t], m[pi]);
        if (pj != t)
            for (auto& row : m) std::swap(row[t], row[pj]);
        for (;;) {
            bool changed = false;
            for (std::size_t i = t + 1; i < r; ++i) {
                if (m[i][t] == 0) continue;
                mpz_fdiv_q(q.get_mpz_t(), m[i][t].get_mpz_t(), m[t][t].get_mpz_t());
                for (std::size_t j = t; j < c; ++j) m[i][j] -= q * m[t][j];
                if (m[i][t] != 0) {
                    std::swap(m[i], m[t]);
                    changed = true;
                }
            }
            for (std::size_t j = t + 1; j < c; ++j) {
                if (m[t][j] == 0) continue;
                mpz_fdiv_q(q.get_mpz_t(), m[t][j].get_mpz_t(), m[t][t].get_mpz_t());
                for (std::size_t i = t; i < r; ++i) m[i][j] -= q * m[i][t];
                if (m[t][j] != 0) {
                    for (auto& row : m) std::swap(row[t], row[j]);
                    changed = true;
                }
            }
            if (changed) continue;
            // Divisibility of the rest by the pivot.
            bool fixed = false;
            for (std::size_t i = t + 1; i < r && !fixed; ++i)
                for (std::size_t j = t + 1; j < c; ++j)
                    if (!mpz_divisible_p(m[i][j].get_mpz_t(), m[t][t].get_mpz_t())) {
                        for (std::size_t k = t; k < c; ++k) m[t][k] += m[i][k];
                        fixed = true;
                        break;
                    }
            if (!fixed) break;
        }
        diag.push_back(abs(m[t][t]));
    }
    ZVec out;
    for (auto& d : diag)
        if (d != 1) out.push_back(d);
    for (std::size_t k = t; k < c; ++k) out.push_back(0);
    return out;
}

std::vector<std::size_t> independent_rows(const ZMat& m, std::size_t c) {
    const PrimeField F{(uint64_t(1) << 61) - 1};
    FpMat basis;                      // echelon rows
    std::vector<std::size_t> pivots;  // pivot column of each echelon row
    std::vector<std::size_t> chosen;
    for (std::size_t r = 0; r < m.size() && chosen.size() < c; ++r) {
        check_wall_clock();
        FpVec v(c);
        for (std::size_t j = 0; j < c; ++j) v[j] = F.from_mpz(m[r][j]);
        for (std::size_t b = 0; b < basis.size(); ++b) {
            const uint64_t f = v[pivots[b]];
            if (f == 0) continue;
            for (std::size_t j = 0; j < c; ++j) v[j] = F.sub(v[j], F.mul(f, basis[b][j]));
        }
        std::size_t piv = 0;
        while (piv < c && v[piv] == 0) ++piv;
        if (piv == c) continue;
        const uint64_t inv = F.inv(v[piv]);
        for (auto& x : v) x = F.mul(x, inv);
        basis.push_back(std::move(v));
        pivots.push_back(piv);
        chosen.push_back(r);
    }
    return chosen;
}

bool to_words(const ZVec& x, std::vector<int64_t>& out) {
    out.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (mpz_sizeinbase(x[i].get_mpz_t(), 2) > std::size_t(kWordEntryBits)) return false;
        out[i] = int64_t(x[i].get_d());  // exact below 2^53
    }
    return true;
}

mpz_class from_u128(unsigned __int128 v) {
    mpz_class r = mpz_from_uint64(uint64_t(v >> 64));
    r <<= 64;
    r += mpz_from_uint64(uint64_t(v));
    return r;
}

bool abs_determinant_words(const std::vector<__int128>& m, std::size_t n, unsigned __int128& out) {
    static constexpr int kEntryBits[5] = {0, 100, 62, 41, 30};
    if (n == 0 || n > 4 || m.size() != n * n) return false;
    const __int128 limit = __int128(1) << kEntryBits[n];
    for (const __int128 v : m)
        if (v >= limit || v <= -limit) return false;
    std::array<std::size_t, 4> perm{0, 1, 2, 3};
    __int128 det = 0;
    do {
        int sign = 1;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                if (perm[i] > perm[j]) sign = -sign;
        __int128 t = sign;
        for (std::size_t i = 0; i < n; ++i) t *= m[i * n + perm[i]];
        det += t;
    } while (std::next_permutation(perm.begin(), perm.begin() + long(n)));
    out = det < 0 ? (unsigned __int128)(-det) : (unsigned __int128)det;
    return true;
}

mpz_class determinant_bareiss(ZMat m) {
    const std::size_t n = m.size();
    mpz_class prev = 1;
    int sign = 1;
    for (std::size_t k = 0; k < n; ++k) {
        check_wall_clock();
        std::size_t p = k;
        while (p < n && m[p][k] == 0) ++p;
        if (p == n) return 0;
        if (p != k) {
            std::swap(m[p], m[k]);
            sign = -sign;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            for (std::size_t j = k + 1; j < n; ++j) {
                m[i][j] = m[i][j] * m[k][k] - m[i][k] * m[k][j];
                mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), prev.get_mpz_t());
            }
        }
        prev = m[k][k];
    }
    return sign * m[n - 1][n - 1];
}

uint64_t PrimeField::pow(uint64_t a, uint64_t e) const {
    uint64_t r = 1 % p;
    a %= p;
    while (e) {
        if (e & 1) r = mul(r, a);
        a = mul(a, a);
        e >>= 1;
    }
    return r;
}

uint64_t PrimeField::from_mpz(const mpz_class& v) const {
    if (p <= 0xffffffffu) return mpz_fdiv_ui(v.get_mpz_t(), static_cast<unsigned long>(p));
    mpz_class r;
    mpz_class m(static_cast<unsigned long>(0));
    mpz_import(m.get_mpz_t(), 1, 1, sizeof(p), 0, 0, &p);
    mpz_fdiv_r(r.get_mpz_t(), v.get_mpz_t(), m.get_mpz_t());
    uint64_t out = 0;
    mpz_export(&out, nullptr, 1, sizeof(out), 0, 0, r.get_mpz_t());
    return out;
}

std::vector<std::size_t> reduced_echelon_mod(const PrimeField& F, FpMat& a, std::size_t c) {
    std::vector<std::size_t> pivots;
    std::size_t row = 0;
    for (std::size_t col = 0; col < c && row < a.size(); ++col) {
        std::size_t k = row;
        while (k < a.size() && a[k][col] == 0) ++k;
        if (k == a.size()) continue;
        std::swap(a[k], a[row]);
        const uint64_t inv = F.inv(a[row][col]);
        for (auto& x : a[row]) x = F.mul(x, inv);
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i == row || a[i][col] == 0) continue;
            const uint64_t e = a[i][col];
            for (std::size_t j = col; j < c; ++j) a[i][j] = F.sub(a[i][j], F.mul(e, a[row][j]));
        }
        pivots.push_back(col);
        ++row;
    }
    a.resize(row);
    return pivots;
}


FpMat left_kernel_mod(const PrimeField& F, const FpMat& m, std::size_t c) {
    const std::size_t r = m.size();
    FpMat t(c, FpVec(r));
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) t[j][i] = m[i][j] % F.p;
    const std::vector<std::size_t> pivots = reduced_echelon_mod(F, t, r);
    std::vector<char> is_pivot(r, 0);
    for (auto p : pivots) is_pivot[p] = 1;
    FpMat out;
    for (std::size_t k = 0; k < r; ++k) {
        if (is_pivot[k]) continue;
        FpVec v(r, 0);
        v[k] = 1;
        for (std::size_t l = 0; l < pivots.size(); ++l) v[pivots[l]] = F.neg(t[l][k]);
        out.push_back(std::move(v));
    }
    return out;
}

std::size_t rank_mod(const PrimeField& F, FpMat m, std::size_t c) { return reduced_echelon_mod(F, m, c).size(); }

FpMat mat_mul_mod(const PrimeField& F, const FpMat& a, const FpMat& b) {
    const std::size_t n = a.size();
    FpMat c(n, FpVec(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            if (a[i][k] == 0) continue;
            for (std::size_t j = 0; j < n; ++j) c[i][j] = F.add(c[i][j], F.mul(a[i][k], b[k][j]));
        }
    return c;
}

bool solve_in_span_mod(const PrimeField& F, const FpMat& basis, const FpVec& v, FpVec& coords) {
    // Left kernel of [basis; v]: a vector with last entry non-zero gives v.
    FpMat m = basis;
    m.push_back(v);
    const FpMat ker = left_kernel_mod(F, m, v.size());
    for (const auto& k : ker) {
        const uint64_t last = k.back();
        if (last == 0) continue;
        const uint64_t s = F.neg(F.inv(last));
        coords.assign(basis.size(), 0);
        for (std::size_t i = 0; i < basis.size(); ++i) coords[i] = F.mul(k[i], s);
        return true;
    }
    return false;
}

}  // namespace orvanel::nt
