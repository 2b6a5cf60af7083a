#include "numtheory/p_maximal_order.h"

#include <algorithm>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/maximal_order.h"
#include "numtheory/zmatrix.h"

namespace orvanel::nt {

namespace {

using u64 = uint64_t;
using u128 = unsigned __int128;
using i128 = __int128;
using Rows = std::vector<std::vector<u64>>;

constexpr u64 kResidueLimit = u64(1) << 62;
constexpr u64 kLatticeLimit = u64(1) << 31;
// Below it, sums of a few products of residues modulo p^2 by residues modulo p fit a word.
constexpr u64 kPrimeLimit = u64(1) << 20;
constexpr u128 kLazyLimit = u128(1) << 126;

/// Residues modulo q <= 2^62; products are summed lazily in 128 bits.
struct Residues {
    u64 q;
    u64 reduce(u128 a) const { return static_cast<u64>(a % q); }
};

std::optional<u64> power_within(u64 p, uint32_t e, u64 limit) {
    u64 r = 1;
    for (uint32_t i = 0; i < e; ++i) {
        if (r > limit / p) return std::nullopt;
        r *= p;
    }
    return r;
}

uint32_t valuation(u64 x, u64 p) {
    uint32_t v = 0;
    for (; x % p == 0; x /= p) ++v;
    return v;
}

/// The inverse of a unit modulo q (extended Euclid).
u64 inverse_unit(u64 a, u64 q) {
    i128 r0 = q, r1 = a % q, s0 = 0, s1 = 1;
    while (r1 != 0) {
        const i128 t = r0 / r1;
        const i128 r2 = r0 - t * r1, s2 = s0 - t * s1;
        r0 = r1, r1 = r2, s0 = s1, s1 = s2;
    }
    if (r0 != 1) throw Error(kErrInvalidArgument, "maximal_order: pivot is not a unit times a power of p");
    s0 %= i128(q);
    return static_cast<u64>(s0 < 0 ? s0 + i128(q) : s0);
}

/// u v modulo the monic f and q (f's n + 1 coefficient residues, constant first).
void multiply_mod_f(const Residues& R, const std::vector<u64>& u, const std::vector<u64>& v,
                    const std::vector<u64>& f, std::vector<u128>& t, std::vector<u64>& out) {
    const std::size_t n = u.size();
    t.assign(2 * n - 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (u[i] == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            u128& s = t[i + j];
            s += u128(u[i]) * v[j];
            if (s >= kLazyLimit) s %= R.q;
        }
    }
    // x^n = -(f_0 + ... + f_(n-1) x^(n-1)): add c (q - f_j) for the top c.
    for (std::size_t k = 2 * n - 2; k >= n; --k) {
        const u64 c = R.reduce(t[k]);
        if (c == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (f[j] == 0) continue;
            u128& s = t[k - n + j];
            s += u128(c) * (R.q - f[j]);
            if (s >= kLazyLimit) s %= R.q;
        }
    }
    out.resize(n);
    for (std::size_t k = 0; k < n; ++k) out[k] = R.reduce(t[k]);
}

/// Rows of the inverse of the basis p^-shift rows, exactly: row l holds the
/// coordinates of a^l on the order's basis (integers, as Z[a] lies in the
/// order), reduced modulo q. nullopt when 128 bits do not hold the values.
std::optional<Rows> basis_inverse(const Rows& V, u64 p_shift, u64 q) {
    const std::size_t n = V.size();
    Rows out(n, std::vector<u64>(n, 0));
    std::vector<i128> c(n);
    for (std::size_t l = 0; l < n; ++l) {
        for (std::size_t j = 0; j < n; ++j) {
            i128 s = j == l ? i128(p_shift) : 0;
            for (std::size_t k = l; k < j; ++k) {
                if (c[k] == 0 || V[k][j] == 0) continue;
                i128 term;
                if (__builtin_mul_overflow(c[k], i128(V[k][j]), &term) || __builtin_sub_overflow(s, term, &s))
                    return std::nullopt;
            }
            const i128 d = i128(V[j][j]);
            if (s % d != 0) throw Error(kErrInvalidArgument, "maximal_order: power basis not in the order");
            c[j] = s / d;
            i128 r = c[j] % i128(q);
            out[l][j] = static_cast<u64>(r < 0 ? r + i128(q) : r);
        }
        std::fill(c.begin(), c.end(), 0);
    }
    return out;
}

/// One order of the loop: its basis rows over p^shift, and its multiplication
/// table modulo p^2 (table[i][j] = coordinates of w_i w_j).
struct Step {
    Rows rows;
    uint32_t shift = 0;
    std::vector<std::vector<std::vector<u64>>> table;
    std::vector<u64> one;
};

/// Fills step.table and step.one; false when the residues pass a word.
bool build_table(Step& step, const NumberField& K, u64 p) {
    const std::size_t n = K.n;
    const auto Q = power_within(p, 2 * step.shift + 2, kResidueLimit);
    if (!Q) return false;
    const u64 p_shift = *power_within(p, step.shift, kResidueLimit);
    const u64 p_two_shift = *power_within(p, 2 * step.shift, kResidueLimit);
    const u64 p2 = p * p;
    const Residues R{*Q};
    const auto inverse = basis_inverse(step.rows, p_shift, *Q);
    if (!inverse) return false;
    const PrimeField QF{*Q};
    std::vector<u64> f(n + 1);
    for (std::size_t i = 0; i <= n; ++i) f[i] = QF.from_mpz(K.f[i].get_num());
    step.table.assign(n, std::vector<std::vector<u64>>(n, std::vector<u64>(n)));
    std::vector<u128> scratch;
    std::vector<u64> prod;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j) {
            multiply_mod_f(R, step.rows[i], step.rows[j], f, scratch, prod);
            for (std::size_t k = 0; k < n; ++k) {
                u128 s = 0;
                for (std::size_t l = 0; l <= k; ++l) {
                    s += u128(prod[l]) * (*inverse)[l][k];
                    if (s >= kLazyLimit) s %= R.q;
                }
                const u64 c = R.reduce(s);
                if (c % p_two_shift != 0)
                    throw Error(kErrInvalidArgument, "maximal_order: non-integral multiplication table");
                step.table[i][j][k] = step.table[j][i][k] = c / p_two_shift % p2;
            }
        }
    step.one.resize(n);
    for (std::size_t k = 0; k < n; ++k) step.one[k] = (*inverse)[0][k] % p2;
    return true;
}

/// The basis of the p-radical of O/pO in reduced echelon form (empty when O/pO
/// is reduced), from the Frobenius x -> x^p.
FpMat radical_of(const Step& step, const PrimeField& F, std::vector<std::size_t>& pivots) {
    const std::size_t n = step.rows.size();
    std::vector<std::vector<FpVec>> t(n, std::vector<FpVec>(n, FpVec(n)));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k) t[i][j][k] = step.table[i][j][k] % F.p;
    FpVec one(n);
    for (std::size_t k = 0; k < n; ++k) one[k] = step.one[k] % F.p;
    FpMat rad = radical_mod(frobenius_from_table(t, one, F), F);
    pivots = reduced_echelon_mod(F, rad, n);
    return rad;
}

/// The elements x of O/pO with x I in p I, I = pO + (radical), as rows.
FpMat multipliers(const Step& step, const PrimeField& F, const FpMat& rad, const std::vector<std::size_t>& pivots) {
    const std::size_t n = step.rows.size();
    const u64 p = F.p, p2 = p * p;
    std::vector<char> is_pivot(n, 0);
    for (auto c : pivots) is_pivot[c] = 1;
    // I's basis: the radical rows, then p e_s for every other s.
    std::vector<std::size_t> others;
    for (std::size_t s = 0; s < n; ++s)
        if (!is_pivot[s]) others.push_back(s);
    FpMat W(n, FpVec(n * n, 0));
    std::vector<u64> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& ti = step.table[i];
        for (std::size_t b = 0; b < n; ++b) {
            // y = w_i times the b-th generator of I, modulo p^2.
            if (b < rad.size()) {
                for (std::size_t m = 0; m < n; ++m) {
                    u64 s = 0;
                    for (std::size_t j = 0; j < n; ++j) s = (s + rad[b][j] * ti[j][m]) % p2;
                    y[m] = s;
                }
            } else {
                const std::size_t s = others[b - rad.size()];
                for (std::size_t m = 0; m < n; ++m) y[m] = p * ti[s][m] % p2;
            }
            // Its coordinates on I's basis, modulo p.
            FpVec& row = W[i];
            for (std::size_t t = 0; t < pivots.size(); ++t) row[b * n + t] = y[pivots[t]] % p;
            for (std::size_t o = 0; o < others.size(); ++o) {
                const std::size_t s = others[o];
                u64 z = y[s];
                for (std::size_t t = 0; t < pivots.size(); ++t) z = (z + p2 - (y[pivots[t]] % p2) * rad[t][s] % p2) % p2;
                if (z % p != 0) throw Error(kErrInvalidArgument, "maximal_order: radical is not an ideal");
                row[b * n + pivots.size() + o] = z / p;
            }
        }
    }
    return left_kernel_mod(F, W, n * n);
}

uint32_t index_exponent_of(const Rows& rows, uint32_t shift, u64 p) {
    uint32_t total = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) total += valuation(rows[i][i], p);
    return static_cast<uint32_t>(rows.size()) * shift - total;
}

}  // namespace

Rows hermite_mod_prime_power(Rows gens, std::size_t n, u64 p, u64 q) {
    Rows out(n, std::vector<u64>(n, 0));
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t best = gens.size();
        uint32_t best_v = 0;
        for (std::size_t r = 0; r < gens.size(); ++r) {
            if (gens[r][c] == 0) continue;
            const uint32_t v = valuation(gens[r][c], p);
            if (best == gens.size() || v < best_v) best = r, best_v = v;
        }
        if (best == gens.size()) {
            out[c][c] = q;
            continue;
        }
        std::vector<u64> pivot = std::move(gens[best]);
        gens.erase(gens.begin() + static_cast<std::ptrdiff_t>(best));
        const u64 pv = *power_within(p, best_v, q);
        const u64 inv = inverse_unit(pivot[c] / pv, q);
        for (auto& x : pivot) x = x * inv % q;
        for (auto& g : gens) {
            if (g[c] == 0) continue;
            const u64 t = g[c] / pv;
            for (std::size_t k = c; k < n; ++k) g[k] = (g[k] + q - t * pivot[k] % q) % q;
        }
        // The annihilator (q / pv) pivot is zero in column c and stays in the lattice.
        std::vector<u64> ann(n, 0);
        bool zero = true;
        for (std::size_t k = c + 1; k < n; ++k) zero &= (ann[k] = (q / pv) * pivot[k] % q) == 0;
        if (!zero) gens.push_back(std::move(ann));
        std::erase_if(gens, [&](const std::vector<u64>& g) {
            return std::all_of(g.begin() + static_cast<std::ptrdiff_t>(c), g.end(), [](u64 x) { return x == 0; });
        });
        out[c] = std::move(pivot);
    }
    // Entries above each pivot into [0, pivot); the columns right of it stay
    // reduced modulo q (q e_k lies in the span of the rows from k on).
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < j; ++i) {
            const u64 t = out[i][j] / out[j][j];
            if (t == 0) continue;
            for (std::size_t k = j; k < n; ++k) out[i][k] = (out[i][k] + q - t * out[j][k] % q) % q;
        }
    return out;
}

std::optional<LocalOrder> p_maximal_order_words(const NumberField& K, u64 p, uint32_t disc_exponent) {
    const std::size_t n = K.n;
    if (p >= kPrimeLimit) return std::nullopt;
    const PrimeField F{p};
    Step step;
    step.rows.assign(n, std::vector<u64>(n, 0));
    for (std::size_t i = 0; i < n; ++i) step.rows[i][i] = 1;
    uint32_t index = 0;
    bool checked = false;  // the table of the current order was built (it is a ring)
    while (2 * index + 2 <= disc_exponent) {
        check_wall_clock();
        if (!build_table(step, K, p)) return std::nullopt;
        checked = true;
        std::vector<std::size_t> pivots;
        const FpMat rad = radical_of(step, F, pivots);
        if (rad.empty()) break;
        const FpMat U = multipliers(step, F, rad, pivots);
        if (U.empty()) break;
        // O' = O + (1/p) U: generators over p^(shift+1).
        const auto q = power_within(p, step.shift + 1, kLatticeLimit);
        if (!q) return std::nullopt;
        Rows gens;
        for (const auto& row : step.rows) {
            std::vector<u64> g(n);
            for (std::size_t k = 0; k < n; ++k) g[k] = p * row[k] % *q;
            gens.push_back(std::move(g));
        }
        for (const auto& u : U) {
            std::vector<u64> g(n, 0);
            for (std::size_t i = 0; i < n; ++i)
                if (u[i] != 0)
                    for (std::size_t k = 0; k < n; ++k) g[k] = (g[k] + u[i] * step.rows[i][k]) % *q;
            gens.push_back(std::move(g));
        }
        Step next;
        next.rows = hermite_mod_prime_power(std::move(gens), n, p, *q);
        next.shift = step.shift + 1;
        // A common factor p of every entry comes out of the denominator.
        while (next.shift > 0 && std::all_of(next.rows.begin(), next.rows.end(), [&](const std::vector<u64>& r) {
                   return std::all_of(r.begin(), r.end(), [&](u64 x) { return x % p == 0; });
               })) {
            for (auto& r : next.rows)
                for (auto& x : r) x /= p;
            --next.shift;
        }
        const uint32_t grown = index_exponent_of(next.rows, next.shift, p);
        if (grown != index + U.size() || 2 * grown > disc_exponent)
            throw Error(kErrInvalidArgument, "maximal_order: enlargement at p has the wrong index");
        index = grown;
        step = std::move(next);
        checked = false;
    }
    // The last order is checked to be a ring as well.
    if (!checked && !build_table(step, K, p)) return std::nullopt;
    LocalOrder out;
    out.p = p;
    out.shift = step.shift;
    out.rows = std::move(step.rows);
    out.index_exponent = index;
    return out;
}

}  // namespace orvanel::nt
