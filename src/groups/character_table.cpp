#include "groups/character_table.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "groups/group_limits.h"
#include "groups/stabilizer_chain.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
#include "poly/primes.h"

namespace orvanel {

namespace {

using u64 = std::uint64_t;
using Vec = std::vector<u64>;

[[noreturn]] void fail(const std::string& why) { throw Error(kErrDomain, "character_table: " + why); }

u64 mulm(u64 a, u64 b, u64 m) { return m <= UINT32_MAX ? a * b % m : mul_mod_u64(a, b, m); }
u64 addm(u64 a, u64 b, u64 m) { return a + b >= m ? a + b - m : a + b; }
u64 subm(u64 a, u64 b, u64 m) { return a >= b ? a - b : a + m - b; }
u64 invm(u64 a, u64 m) { return pow_mod_u64(a, m - 2, m); }

std::vector<u64> prime_factors(u64 n) {
    std::vector<u64> out;
    for (u64 p = 2; p * p <= n; ++p)
        if (n % p == 0) {
            out.push_back(p);
            while (n % p == 0) n /= p;
        }
    if (n > 1) out.push_back(n);
    return out;
}

/// The least prime q = 1 mod e above `above`.
u64 prime_one_mod(u64 e, u64 above) {
    u64 q = (above / e + 1) * e + 1;
    while (!is_prime_u64(q)) {
        if (q > (u64{1} << 62)) fail("no prime modulus below 2^62");
        q += e;
    }
    return q;
}

/// A primitive e-th root of unity modulo the prime q = 1 mod e.
u64 root_of_unity(u64 e, u64 q) {
    const auto primes = prime_factors(e);
    for (u64 a = 2;; ++a) {
        const u64 z = pow_mod_u64(a, (q - 1) / e, q);
        bool primitive = true;
        for (u64 l : primes) primitive = primitive && pow_mod_u64(z, e / l, q) != 1;
        if (primitive) return z;
    }
}

/// Upper Hessenberg form h = t^-1 b t of a d x d matrix modulo p, by
/// elimination below the subdiagonal, with the transform t.
struct Hessenberg {
    std::vector<Vec> h, t;
};

Hessenberg hessenberg(std::vector<Vec> h, u64 p) {
    const std::size_t d = h.size();
    std::vector<Vec> t(d, Vec(d, 0));
    for (std::size_t i = 0; i < d; ++i) t[i][i] = 1;
    for (std::size_t m = 1; m + 1 < d; ++m) {
        std::size_t piv = m;
        while (piv < d && h[piv][m - 1] == 0) ++piv;
        if (piv == d) continue;
        if (piv != m) {
            std::swap(h[piv], h[m]);
            for (auto& row : h) std::swap(row[piv], row[m]);
            for (auto& row : t) std::swap(row[piv], row[m]);
        }
        const u64 tinv = invm(h[m][m - 1], p);
        for (std::size_t i = m + 1; i < d; ++i) {
            const u64 u = mulm(h[i][m - 1], tinv, p);
            if (u == 0) continue;
            // h <- E h E^-1 with E = 1 - u e_i e_m^T; t <- t E^-1.
            for (std::size_t j = 0; j < d; ++j) h[i][j] = subm(h[i][j], mulm(u, h[m][j], p), p);
            for (std::size_t j = 0; j < d; ++j) h[j][m] = addm(h[j][m], mulm(u, h[j][i], p), p);
            for (std::size_t j = 0; j < d; ++j) t[j][m] = addm(t[j][m], mulm(u, t[j][i], p), p);
        }
    }
    return {std::move(h), std::move(t)};
}

/// Characteristic polynomial of a Hessenberg matrix modulo p (coefficients
/// from the constant term up).
Vec charpoly(const std::vector<Vec>& h, u64 p) {
    const std::size_t d = h.size();
    std::vector<Vec> poly(d + 1);
    poly[0] = {1};
    for (std::size_t m = 1; m <= d; ++m) {
        Vec next(m + 1, 0);
        const u64 diag = h[m - 1][m - 1];
        for (std::size_t i = 0; i < m; ++i) {
            next[i + 1] = addm(next[i + 1], poly[m - 1][i], p);
            next[i] = subm(next[i], mulm(diag, poly[m - 1][i], p), p);
        }
        u64 t = 1;
        for (std::size_t i = 1; i < m; ++i) {
            t = mulm(t, h[m - i][m - i - 1], p);
            const u64 c = mulm(t, h[m - i - 1][m - 1], p);
            for (std::size_t j = 0; j < poly[m - i - 1].size(); ++j)
                next[j] = subm(next[j], mulm(c, poly[m - i - 1][j], p), p);
        }
        poly[m] = std::move(next);
    }
    return poly[d];
}

/// The eigenvector of an unreduced Hessenberg matrix for the eigenvalue lambda
/// by back substitution (last coordinate 1); empty when the first row's
/// equation fails (lambda is then no eigenvalue).
Vec hessenberg_eigenvector(const std::vector<Vec>& h, u64 lambda, u64 p) {
    const std::size_t d = h.size();
    Vec x(d, 0);
    x[d - 1] = 1;
    for (std::size_t i = d - 1; i >= 1; --i) {
        u64 s = 0;
        for (std::size_t j = i; j < d; ++j) s = addm(s, mulm(j == i ? subm(h[i][j], lambda, p) : h[i][j], x[j], p), p);
        x[i - 1] = mulm(subm(0, s, p), invm(h[i][i - 1], p), p);
    }
    u64 s = 0;
    for (std::size_t j = 0; j < d; ++j) s = addm(s, mulm(j == 0 ? subm(h[0][0], lambda, p) : h[0][j], x[j], p), p);
    if (s != 0) return {};
    return x;
}

/// Basis of the null space of the d x d matrix m modulo p.
std::vector<Vec> null_space(std::vector<Vec> m, u64 p) {
    const std::size_t d = m.size();
    std::vector<std::size_t> pivot_col;
    std::size_t row = 0;
    for (std::size_t col = 0; col < d && row < d; ++col) {
        std::size_t piv = row;
        while (piv < d && m[piv][col] == 0) ++piv;
        if (piv == d) continue;
        std::swap(m[piv], m[row]);
        const u64 inv = invm(m[row][col], p);
        for (auto& x : m[row]) x = mulm(x, inv, p);
        for (std::size_t i = 0; i < d; ++i) {
            if (i == row || m[i][col] == 0) continue;
            const u64 f = m[i][col];
            for (std::size_t j = 0; j < d; ++j) m[i][j] = subm(m[i][j], mulm(f, m[row][j], p), p);
        }
        pivot_col.push_back(col);
        ++row;
    }
    std::vector<Vec> out;
    std::vector<bool> is_pivot(d, false);
    for (std::size_t c : pivot_col) is_pivot[c] = true;
    for (std::size_t free = 0; free < d; ++free) {
        if (is_pivot[free]) continue;
        Vec v(d, 0);
        v[free] = 1;
        for (std::size_t r = 0; r < pivot_col.size(); ++r) v[pivot_col[r]] = subm(0, m[r][free], p);
        out.push_back(std::move(v));
    }
    return out;
}

/// Reduced row echelon form of a list of independent vectors; returns the
/// pivot column of each row.
std::vector<std::size_t> rref(std::vector<Vec>& rows, u64 p) {
    const std::size_t k = rows.empty() ? 0 : rows[0].size();
    std::vector<std::size_t> pivots;
    std::size_t r = 0;
    for (std::size_t col = 0; col < k && r < rows.size(); ++col) {
        std::size_t piv = r;
        while (piv < rows.size() && rows[piv][col] == 0) ++piv;
        if (piv == rows.size()) continue;
        std::swap(rows[piv], rows[r]);
        const u64 inv = invm(rows[r][col], p);
        for (auto& x : rows[r]) x = mulm(x, inv, p);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == r || rows[i][col] == 0) continue;
            const u64 f = rows[i][col];
            for (std::size_t j = 0; j < k; ++j) rows[i][j] = subm(rows[i][j], mulm(f, rows[r][j], p), p);
        }
        pivots.push_back(col);
        ++r;
    }
    if (r != rows.size()) fail("dependent eigenvectors");
    return pivots;
}

/// Non-zero class multiplication coefficients a(r, s, t) of one class r:
/// (s, t, count) for the k x k matrix with (A_r w)_s = sum_t a(r, s, t) w_t.
struct Sparse {
    std::vector<std::uint32_t> s, t;
    std::vector<u64> count;
};

struct Group {
    const ElementTable* elements;
    ClassPartition cp;
    std::size_t n = 0, k = 0;
    u64 order = 0, exponent = 1;
    std::vector<u64> class_order;               // element order of each class
    std::vector<std::vector<std::uint32_t>> power;  // power[j][l]: class of rep_j^l
    std::vector<std::uint32_t> inverse_class;
    std::vector<Sparse> coefficients;           // filled on demand
    std::vector<bool> have;
    MemoryCharge coefficient_charge;            // the bytes of the filled ones

    const Sparse& coeffs(std::size_t r) {
        if (have[r]) return coefficients[r];
        std::vector<u64> dense(k * k, 0);
        std::vector<Point> inv(n), y(n);
        for (std::size_t t = 0; t < k; ++t) {
            check_wall_clock();
            const Point* gt = (*elements)[cp.representative[t]];
            for (std::uint32_t x : cp.members[r]) {
                perm_invert(inv.data(), (*elements)[x], n);
                perm_compose(y.data(), inv.data(), gt, n);
                ++dense[cp.class_of[elements->find(y.data())] * k + t];
            }
        }
        Sparse& sp = coefficients[r];
        for (std::size_t s = 0; s < k; ++s)
            for (std::size_t t = 0; t < k; ++t)
                if (dense[s * k + t]) {
                    sp.s.push_back(static_cast<std::uint32_t>(s));
                    sp.t.push_back(static_cast<std::uint32_t>(t));
                    sp.count.push_back(dense[s * k + t]);
                }
        coefficient_charge.set(coefficient_charge.bytes() + sp.count.size() * (2 * sizeof(std::uint32_t) + sizeof(u64)),
                               "character table");
        have[r] = true;
        return sp;
    }
};

Vec apply(const Sparse& a, const Vec& w, std::size_t k, u64 p) {
    Vec v(k, 0);
    for (std::size_t i = 0; i < a.count.size(); ++i)
        v[a.s[i]] = addm(v[a.s[i]], mulm(a.count[i] % p, w[a.t[i]], p), p);
    return v;
}

/// Splits the space spanned by the rows of w (in reduced echelon form) into
/// eigenspaces of A_r. Returns one part when A_r acts as a scalar.
std::vector<std::vector<Vec>> split(const std::vector<Vec>& w, const Sparse& a, std::size_t k, u64 p) {
    std::vector<Vec> rows = w;
    const auto pivots = rref(rows, p);
    const std::size_t d = rows.size();
    // A_r w_i = sum_j b[i][j] w_j; eigenvectors sum c_i w_i come from b^T c = lambda c.
    std::vector<Vec> bt(d, Vec(d, 0));
    for (std::size_t i = 0; i < d; ++i) {
        const Vec v = apply(a, rows[i], k, p);
        for (std::size_t j = 0; j < d; ++j) bt[j][i] = v[pivots[j]];
    }
    const Hessenberg hs = hessenberg(bt, p);
    const Vec cp = charpoly(hs.h, p);
    std::vector<u64> roots;
    for (u64 lambda = 0; lambda < p && roots.size() < d; ++lambda) {
        u64 value = 0;
        for (std::size_t i = cp.size(); i-- > 0;) value = addm(mulm(value, lambda, p), cp[i], p);
        if (value == 0) roots.push_back(lambda);
    }
    bool unreduced = true;
    for (std::size_t i = 1; i < d; ++i) unreduced = unreduced && hs.h[i][i - 1] != 0;
    auto combine = [&](const Vec& c) {
        Vec x(k, 0);
        for (std::size_t i = 0; i < d; ++i)
            if (c[i])
                for (std::size_t j = 0; j < k; ++j) x[j] = addm(x[j], mulm(c[i], rows[i][j], p), p);
        return x;
    };
    std::vector<std::vector<Vec>> parts;
    std::size_t total = 0;
    for (u64 lambda : roots) {
        std::vector<Vec> part;
        Vec y;
        if (roots.size() == d && unreduced) y = hessenberg_eigenvector(hs.h, lambda, p);
        if (!y.empty()) {
            // Simple eigenvalue: the eigenvector of h mapped back by t.
            Vec c(d, 0);
            for (std::size_t i = 0; i < d; ++i)
                for (std::size_t j = 0; j < d; ++j) c[i] = addm(c[i], mulm(hs.t[i][j], y[j], p), p);
            part.push_back(combine(c));
        } else {
            std::vector<Vec> m = bt;
            for (std::size_t i = 0; i < d; ++i) m[i][i] = subm(m[i][i], lambda, p);
            for (const Vec& c : null_space(std::move(m), p)) part.push_back(combine(c));
        }
        total += part.size();
        parts.push_back(std::move(part));
    }
    if (total != d) fail("class matrix not diagonalisable");
    return parts;
}

Group analyse(const PermutationGroup& g, const ElementTable& elements) {
    Group G;
    G.elements = &elements;
    G.n = g.degree();
    G.order = elements.size();
    G.cp = class_partition(elements, compact_generators(g.generators()));
    G.k = G.cp.representative.size();
    G.have.assign(G.k, false);
    G.coefficients.resize(G.k);
    std::vector<Point> x(G.n), tmp(G.n);
    for (std::size_t j = 0; j < G.k; ++j) {
        const Point* rep = elements[G.cp.representative[j]];
        const u64 o = perm_order(rep, G.n);
        G.class_order.push_back(o);
        G.exponent = std::lcm(G.exponent, o);
        std::vector<std::uint32_t> pw;
        std::iota(x.begin(), x.end(), Point{0});
        for (u64 l = 0; l < o; ++l) {
            pw.push_back(G.cp.class_of[elements.find(x.data())]);
            perm_compose(tmp.data(), rep, x.data(), G.n);
            x.swap(tmp);
        }
        G.inverse_class.push_back(pw[o - 1]);
        G.power.push_back(std::move(pw));
    }
    return G;
}

/// A character: its degree and, per class, the multiplicity of each
/// eigenvalue zeta_e^x as (x, multiplicity).
struct Character {
    u64 degree = 0;
    std::vector<std::vector<std::pair<u64, u64>>> values;
};

u64 evaluate(const std::vector<std::pair<u64, u64>>& v, const Vec& zeta_powers, u64 q, bool conjugate) {
    const u64 e = zeta_powers.size();
    u64 s = 0;
    for (const auto& [x, m] : v) s = addm(s, mulm(m % q, zeta_powers[conjugate ? (e - x) % e : x], q), q);
    return s;
}

/// Proves the characters are the irreducible characters of the group (see the
/// header); classes r of `used` are those whose class sums separate them.
void verify(Group& G, const std::vector<Character>& chars, const std::vector<std::size_t>& used) {
    const std::size_t k = G.k;
    if (chars.size() != k) fail("wrong number of characters");
    u64 sum_squares = 0;
    for (const auto& c : chars) {
        if (c.degree * c.degree > G.order) fail("degree too large");
        sum_squares += c.degree * c.degree;
    }
    if (sum_squares != G.order) fail("degrees do not match the group order");
    const u64 N = G.order, e = G.exponent;
    const u64 q = prime_one_mod(e, 2 * N * N * N);
    const u64 z = root_of_unity(e, q);
    std::vector<std::vector<bool>> told_apart(k, std::vector<bool>(k, false));
    for (u64 u = 1; u < std::max<u64>(e, 2); ++u) {
        if (std::gcd(u, e) != 1) continue;
        check_wall_clock();
        Vec zp(e);
        const u64 zu = pow_mod_u64(z, u, q);
        zp[0] = 1 % q;
        for (u64 i = 1; i < e; ++i) zp[i] = mulm(zp[i - 1], zu, q);
        std::vector<Vec> val(k, Vec(k)), hv(k, Vec(k));
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t j = 0; j < k; ++j) {
                val[a][j] = evaluate(chars[a].values[j], zp, q, false);
                hv[a][j] = mulm(G.cp.size[j] % q, val[a][j], q);
            }
        for (std::size_t a = 0; a < k; ++a) {
            const u64 d = chars[a].degree % q;
            u64 norm = 0;
            for (std::size_t j = 0; j < k; ++j)
                norm = addm(norm, mulm(hv[a][j], evaluate(chars[a].values[j], zp, q, true), q), q);
            if (norm != N % q) fail("a row does not have norm 1");
            // (h_r chi_r)(h_s chi_s) = d sum_t a(r, s, t) h_t chi_t for the separating r.
            for (std::size_t r : used) {
                const Vec rhs = apply(G.coeffs(r), hv[a], k, q);
                for (std::size_t s = 0; s < k; ++s)
                    if (mulm(hv[a][r], hv[a][s], q) != mulm(d, rhs[s], q)) fail("a row is not a class function of a representation");
            }
        }
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t b = a + 1; b < k; ++b)
                for (std::size_t r : used)
                    told_apart[a][b] = told_apart[a][b] || mulm(hv[a][r], chars[b].degree % q, q) !=
                                                                mulm(hv[b][r], chars[a].degree % q, q);
    }
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t b = a + 1; b < k; ++b)
            if (!told_apart[a][b]) fail("two rows share their central character");
}

}  // namespace

CharacterTable character_table(const PermutationGroup& g) {
    const mpz_class order = g.order();
    if (order > kMaxCharacterTableOrder)
        throw Error(kErrLimit, "character_table: group order " + order.get_str() + " exceeds the limit of " +
                                   std::to_string(kMaxCharacterTableOrder));
    const ElementTable elements = element_table(g);
    Group G = analyse(g, elements);
    const std::size_t k = G.k;
    // The dense work matrices of k rows of k numbers (a class matrix, the eigenspaces, the
    // values checked at the end) are bounded by the memory setting, not by a count of classes.
    MemoryCharge work;
    work.set(static_cast<std::uint64_t>(k) * k * 4 * sizeof(u64), "character table");
    const u64 N = G.order, e = G.exponent;
    const u64 p = prime_one_mod(e, 2 * isqrt(mpz_class(std::to_string(N))).get_ui() + 1);

    // Common eigenspaces of the class matrices, split one class at a time.
    std::vector<std::vector<Vec>> spaces(1);
    for (std::size_t i = 0; i < k; ++i) {
        Vec v(k, 0);
        v[i] = 1;
        spaces[0].push_back(std::move(v));
    }
    // Small classes first: their coefficients are the cheapest to count.
    std::vector<std::size_t> by_size(k - 1);
    std::iota(by_size.begin(), by_size.end(), std::size_t{1});
    std::stable_sort(by_size.begin(), by_size.end(),
                     [&](std::size_t a, std::size_t b) { return G.cp.size[a] < G.cp.size[b]; });
    std::vector<std::size_t> used;
    for (std::size_t r : by_size) {
        if (spaces.size() == k) break;
        check_wall_clock();
        std::vector<std::vector<Vec>> next;
        bool split_any = false;
        for (auto& w : spaces) {
            if (w.size() == 1) {
                next.push_back(std::move(w));
                continue;
            }
            auto parts = split(w, G.coeffs(r), k, p);
            split_any = split_any || parts.size() > 1;
            for (auto& part : parts) next.push_back(std::move(part));
        }
        spaces.swap(next);
        if (split_any) used.push_back(r);
    }
    if (spaces.size() != k) fail("the class matrices do not separate the characters");

    const u64 z = root_of_unity(e, p);
    // Classes whose elements are powers g^a (a prime to the order) of an element
    // of an earlier class take their eigenvalues from it.
    std::vector<std::pair<std::size_t, u64>> source(k);
    std::vector<bool> assigned(k, false);
    for (std::size_t i = 0; i < k; ++i) {
        if (assigned[i]) continue;
        assigned[i] = true;
        source[i] = {i, 1};
        const u64 o = G.class_order[i];
        for (u64 a = 2; a < o; ++a) {
            const std::size_t c = G.power[i][a];
            if (std::gcd(a, o) == 1 && !assigned[c]) {
                assigned[c] = true;
                source[c] = {i, a};
            }
        }
    }
    std::vector<Character> chars;
    for (const auto& w : spaces) {
        const Vec& v = w[0];
        if (v[0] == 0) fail("eigenvector vanishes at the identity");
        const u64 inv0 = invm(v[0], p);
        Vec omega(k);
        for (std::size_t j = 0; j < k; ++j) omega[j] = mulm(v[j], inv0, p);
        u64 sum = 0;
        for (std::size_t j = 0; j < k; ++j)
            sum = addm(sum, mulm(mulm(omega[j], omega[G.inverse_class[j]], p), invm(G.cp.size[j] % p, p), p), p);
        if (sum == 0) fail("zero norm");
        const u64 d2 = mulm(N % p, invm(sum, p), p);
        u64 d = 0;
        for (u64 c = 1; c * c <= N; ++c)
            if (c * c % p == d2) {
                d = c;
                break;
            }
        if (d == 0) fail("no degree");
        Vec chi(k);
        for (std::size_t j = 0; j < k; ++j) chi[j] = mulm(mulm(omega[j], d, p), invm(G.cp.size[j] % p, p), p);
        Character c;
        c.degree = d;
        c.values.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            if (source[j].first != j) {
                // g_j is conjugate to g_i^a: its eigenvalues are those of g_i raised to a.
                const auto [i, a] = source[j];
                for (const auto& [x, m] : c.values[i]) c.values[j].push_back({x * a % e, m});
                std::sort(c.values[j].begin(), c.values[j].end());
                continue;
            }
            // Multiplicity of the eigenvalue zeta_o^t on the class: the
            // discrete Fourier transform of chi along the powers of its element.
            const u64 o = G.class_order[j], wo = pow_mod_u64(z, e / o, p), oinv = invm(o % p, p);
            std::vector<std::pair<u64, u64>> mult;
            u64 total = 0;
            for (u64 t = 0; t < o; ++t) {
                const u64 step = pow_mod_u64(wo, (o - t) % o, p);
                u64 s = 0, w_l = 1;
                for (u64 l = 0; l < o; ++l) {
                    s = addm(s, mulm(chi[G.power[j][l]], w_l, p), p);
                    w_l = mulm(w_l, step, p);
                }
                const u64 m = mulm(s, oinv, p);
                if (m > d) fail("eigenvalue multiplicity out of range");
                if (m) mult.push_back({t * (e / o), m});
                total += m;
            }
            if (total != d) fail("eigenvalue multiplicities do not add up to the degree");
            c.values[j] = std::move(mult);
        }
        chars.push_back(std::move(c));
    }
    verify(G, chars, used);

    CharacterTable table;
    for (std::size_t j = 0; j < k; ++j) {
        ConjugacyClass cls;
        cls.representative = to_permutation(elements[G.cp.representative[j]], g.degree());
        cls.size = G.cp.size[j];
        table.classes.push_back(std::move(cls));
    }
    for (const auto& c : chars) {
        std::vector<Cyclotomic> row;
        for (std::size_t j = 0; j < k; ++j) {
            // The value lies in Q(zeta_o), o the order of the class's elements.
            const u64 o = G.class_order[j];
            std::vector<std::int64_t> coeffs(o, 0);
            for (const auto& [x, m] : c.values[j]) coeffs[x / (e / o)] += static_cast<std::int64_t>(m);
            row.push_back(Cyclotomic::from_powers(o, std::move(coeffs)));
        }
        table.values.push_back(std::move(row));
    }
    // The trivial character first, then by degree and values.
    auto trivial = [](const std::vector<Cyclotomic>& row) {
        return std::all_of(row.begin(), row.end(), [](const Cyclotomic& v) { return v == Cyclotomic(1); });
    };
    std::sort(table.values.begin(), table.values.end(), [&](const auto& a, const auto& b) {
        if (trivial(a) != trivial(b)) return trivial(a);
        for (std::size_t j = 0; j < a.size(); ++j) {
            const int c = a[j].compare(b[j]);
            if (c) return c < 0;
        }
        return false;
    });
    return table;
}

}  // namespace orvanel
