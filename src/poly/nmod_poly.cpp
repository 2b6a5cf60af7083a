/*
 * Does arithmetic on dense polynomials modulo p, stored lowest coefficient first with zero leading
 * terms trimmed and an empty vector meaning zero, and splits squarefree polynomials into
 * irreducible factors over a prime field. Division, gcd and modular powering build on in-place
 * remainders, which need an invertible leading coefficient in the divisor. One factoring route
 * goes through the null space of the Frobenius matrix. The other two first group factors by degree
 * and then separate equal degrees with random elements, either by plain powering or by reusing
 * that matrix for p-th powers. Both random routes seed their generator with a constant, so equal
 * input gives equal output order.
 */
#include "poly/nmod_poly.h"

#include <algorithm>
#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel::nmod {

uint64_t Field::inv(uint64_t a) const {
    a %= p;
    if (p == 2) return 1;
    if (a == 0) return 0;
    // Extended Euclid on (p, a), tracking only a's cofactor: r0 = s0 * a, r1 = s1 * a (mod p),
    // with the cofactors alternating in sign, so that their sizes stay below p in unsigned words.
    uint64_t r0 = p, r1 = a, s0 = 0, s1 = 1;
    bool s1_negative = false;
    // Each step keeps r0 and r1 congruent to plus or minus their cofactor times a. For p = 7, a =
    // 3 the first step gives q = 2, r1 = 1, s1 = 2 with the negative sign, so the result is 7 - 2
    // = 5, and 3 * 5 = 15 = 1 mod 7.
    while (r1 > 1) {
        const uint64_t q = r0 / r1;
        const uint64_t r2 = r0 - q * r1, s2 = s0 + q * s1;
        r0 = r1, r1 = r2, s0 = s1, s1 = s2;
        s1_negative = !s1_negative;
    }
    if (r1 == 1) return s1_negative ? p - s1 : s1;
    // gcd(a, p) > 1 (p is not prime): a has no inverse; the value is a^(p-2), as for a prime.
    uint64_t result = 1, base = a, e = p - 2;
    while (e > 0) {
        if (e & 1) result = mul(result, base);
        base = mul(base, base);
        e >>= 1;
    }
    return result;
}

uint64_t Field::from_signed(int64_t v) const {
    // The C++ remainder takes the sign of the dividend, so a negative result is lifted by p: for p
    // = 7, -1 gives -1 and then 6. The cast requires p to fit in int64_t.
    int64_t r = v % int64_t(p);
    return uint64_t(r < 0 ? r + int64_t(p) : r);
}

uint64_t Field::from_mpz(const mpz_class& v) const {
    // Floor division gives a remainder in [0, p) for negative v as well, so no sign correction
    // follows.
    return mpz_fdiv_ui(v.get_mpz_t(), static_cast<unsigned long>(p));
}

// Schoolbook product by output column: every pair with i + j = k is summed in 128 bits and reduced
// once per column. The final trim matters when p is composite, where the two leading coefficients
// can multiply to 0.
Coeffs mul(const Field& F, const Coeffs& a, const Coeffs& b) {
    if (a.empty() || b.empty()) return {};
    const std::size_t na = a.size(), nb = b.size();
    Coeffs c(na + nb - 1);
    for (std::size_t k = 0; k < c.size(); ++k) {
        // The bounds keep k - i inside b. For sizes 3 and 2 at k = 2, i runs from 1 to 2 and meets
        // b[1] and b[0].
        const std::size_t lo = k >= nb ? k - nb + 1 : 0;
        const std::size_t hi = std::min(k, na - 1);
        unsigned __int128 acc = 0;
        // The product is formed before the cast widens it, so it must fit in 64 bits by itself:
        // inputs have to be reduced and p at most 2^32.
        for (std::size_t i = lo; i <= hi; ++i) acc += static_cast<unsigned __int128>(a[i] * b[k - i]);
        c[k] = static_cast<uint64_t>(acc % F.p);
    }
    trim(c);
    return c;
}

Coeffs sqr(const Field& F, const Coeffs& a) {
    if (a.empty()) return {};
    const std::size_t n = a.size();
    Coeffs c(2 * n - 1);
    for (std::size_t k = 0; k < c.size(); ++k) {
        const std::size_t lo = k >= n ? k - n + 1 : 0;
        const std::size_t hi = std::min(k, n - 1);
        unsigned __int128 acc = 0;
        std::size_t i = lo, j = hi;
        // Pairs symmetric about the middle are equal, so each is multiplied once and the sum
        // doubled, which roughly halves the multiplications of mul. The square in the middle
        // exists only for even k, when i and j meet, and is added after the doubling.
        while (i < j) {
            acc += static_cast<unsigned __int128>(a[i] * a[j]);
            ++i;
            --j;
        }
        acc *= 2;
        if (i == j) acc += static_cast<unsigned __int128>(a[i] * a[i]);
        c[k] = static_cast<uint64_t>(acc % F.p);
    }
    trim(c);
    return c;
}

Coeffs sub(const Field& F, const Coeffs& a, const Coeffs& b) {
    Coeffs c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = F.sub(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    // Equal leading terms cancel, and callers such as gcd recognise zero by an empty vector, so
    // the result must be trimmed.
    trim(c);
    return c;
}

Coeffs add(const Field& F, const Coeffs& a, const Coeffs& b) {
    Coeffs c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = F.add(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    trim(c);
    return c;
}

Coeffs scale(const Field& F, const Coeffs& a, uint64_t c) {
    Coeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = F.mul(a[i], c);
    trim(r);
    return r;
}

Coeffs derivative(const Field& F, const Coeffs& a) {
    if (a.size() <= 1) return {};
    Coeffs d(a.size() - 1);
    // The exponent is reduced because it can reach p or more. Modulo 3, x^3 + x has derivative 1:
    // the factor 3 of the top term becomes 0, and the trim then shortens the vector.
    for (std::size_t i = 1; i < a.size(); ++i) d[i - 1] = F.mul(a[i], i % F.p);
    trim(d);
    return d;
}

Coeffs make_monic(const Field& F, const Coeffs& a) {
    if (a.empty() || a.back() == 1) return a;
    return scale(F, a, F.inv(a.back()));
}

// Long division that keeps only the remainder, overwriting a. b must be non-empty: nb = 0 would
// read a missing leading coefficient and the loop bound could never fail. When a is shorter than b
// it is left exactly as it was, without trimming.
void rem_inplace(const Field& F, Coeffs& a, const Coeffs& b) {
    const std::size_t nb = b.size();
    if (a.size() < nb) return;
    const uint64_t inv = F.inv(b.back());
    const uint64_t p = F.p;
    for (std::size_t top = a.size(); top >= nb; --top) {
        const uint64_t c = F.mul(a[top - 1], inv);
        a[top - 1] = 0;
        if (c == 0) continue;
        // Subtracting c * b is done by adding (p - c) * b, which keeps the words unsigned. With
        // reduced entries the sum is at most (p-1) + (p-1)^2 before the reduction. Modulo 3, x^2 +
        // 1 by x + 1 gives c = 1, then c = 2, and leaves the remainder 2.
        const uint64_t nc = p - c;
        const std::size_t shift = top - nb;
        for (std::size_t j = 0; j + 1 < nb; ++j)
            a[shift + j] = F.reduce(a[shift + j] + nc * b[j]);
    }
    a.resize(nb - 1);
    trim(a);
}

// Same elimination as rem_inplace, but it records each c as a quotient coefficient. b is still
// read after r and q have been written, so it must be a different object from both.
void divrem(const Field& F, const Coeffs& a, const Coeffs& b, Coeffs& q, Coeffs& r) {
    r = a;
    const std::size_t nb = b.size();
    if (r.size() < nb) {
        q.clear();
        trim(r);
        return;
    }
    q.assign(r.size() - nb + 1, 0);
    const uint64_t inv = F.inv(b.back());
    const uint64_t p = F.p;
    for (std::size_t top = r.size(); top >= nb; --top) {
        const uint64_t c = F.mul(r[top - 1], inv);
        r[top - 1] = 0;
        const std::size_t shift = top - nb;
        q[shift] = c;
        if (c == 0) continue;
        const uint64_t nc = p - c;
        for (std::size_t j = 0; j + 1 < nb; ++j) r[shift + j] = F.reduce(r[shift + j] + nc * b[j]);
    }
    r.resize(nb - 1);
    trim(r);
    trim(q);
}

Coeffs quotient(const Field& F, const Coeffs& a, const Coeffs& b) {
    Coeffs q, r;
    divrem(F, a, b, q, r);
    return q;
}

Coeffs gcd(const Field& F, Coeffs a, Coeffs b) {
    // If a is shorter than b, the remainder step changes nothing and the swap puts them in order.
    // The loop ends because the degree of b falls each round; gcd(a, 0) is a made monic and gcd(0,
    // 0) is empty.
    while (!b.empty()) {
        rem_inplace(F, a, b);
        std::swap(a, b);
    }
    return make_monic(F, a);
}

void xgcd(const Field& F, const Coeffs& a, const Coeffs& b, Coeffs& g, Coeffs& s, Coeffs& t) {
    // Invariants: r0 = s0*a + t0*b, r1 = s1*a + t1*b.
    Coeffs r0 = a, r1 = b, s0{1}, s1, t0, t1{1};
    Coeffs q, r;
    while (!r1.empty()) {
        divrem(F, r0, r1, q, r);
        // Both new cofactors are computed before anything is moved, since they need the old s1 and
        // t1. The emptied r is refilled by the next divrem.
        Coeffs s2 = sub(F, s0, mul(F, q, s1));
        Coeffs t2 = sub(F, t0, mul(F, q, t1));
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    // r0 is empty only when both inputs are zero; the factor 0 then makes g, s and t empty.
    // Otherwise one common factor makes g monic and keeps g = s*a + t*b.
    const uint64_t inv = r0.empty() ? 0 : F.inv(r0.back());
    g = scale(F, r0, inv);
    s = scale(F, s0, inv);
    t = scale(F, t0, inv);
}

Coeffs mulmod(const Field& F, const Coeffs& a, const Coeffs& b, const Coeffs& f) {
    // The shortcut compares addresses, so equal values in two objects take the general product. An
    // empty f means no reduction.
    Coeffs c = (&a == &b) ? sqr(F, a) : mul(F, a, b);
    if (!f.empty()) rem_inplace(F, c, f);
    return c;
}

Coeffs powmod(const Field& F, const Coeffs& g, const mpz_class& e, const Coeffs& f) {
    Coeffs result{1};
    if (sgn(e) <= 0) return result;
    Coeffs base = g;
    const std::size_t bits = mpz_sizeinbase(e.get_mpz_t(), 2);
    // Binary powering from the lowest bit. For e = 5 the result picks up g and then g^4. The
    // squaring after the highest bit is skipped because nothing would use it. A non-positive e has
    // already returned 1.
    for (std::size_t i = 0; i < bits; ++i) {
        if (mpz_tstbit(e.get_mpz_t(), i)) {
            result = mul(F, result, base);
            if (!f.empty()) rem_inplace(F, result, f);
        }
        if (i + 1 < bits) {
            base = sqr(F, base);
            if (!f.empty()) rem_inplace(F, base, f);
        }
    }
    return result;
}

Coeffs powmod_x(const Field& F, uint64_t e, const Coeffs& f) {
    if (e == 0) return Coeffs{1};
    return powmod(F, Coeffs{0, 1}, mpz_class(static_cast<unsigned long>(e)), f);
}

std::vector<uint64_t> berlekamp_matrix(const Field& F, const Coeffs& f) { return frobenius_matrix(F, f); }

namespace {

/// Gauss-Jordan elimination of [A | I] (n x 2n, row-major, entries reduced)
/// over words of type T; reduce(x) gives x mod p for x < p + (p-1)^2.
template <class T, class Reduce>
std::vector<std::vector<uint64_t>> null_space_rows(std::vector<T>& M, std::size_t n, const Field& F, Reduce reduce) {
    // Each row operation also acts on the right half, so a row always reads [u*A | u]. When its
    // left half becomes zero, its right half u satisfies u*A = 0.
    const std::size_t w = 2 * n;
    const T p = static_cast<T>(F.p);
    std::size_t j = 0;
    for (std::size_t col = 0; col < n && j < n; ++col) {
        std::size_t l = j;
        while (l < n && M[l * w + col] == 0) ++l;
        // A column without a pivot leaves j unchanged, so the next column searches the same rows.
        // On exit j is the rank.
        if (l == n) continue;
        if (l != j)
            for (std::size_t c = 0; c < w; ++c) std::swap(M[l * w + c], M[j * w + c]);
        const T inv = static_cast<T>(F.inv(M[j * w + col]));
        T* pivot = &M[j * w];
        // The inverse was copied out first, because this loop overwrites the pivot entry. Starting
        // at col is enough: the pivot row is already zero to the left.
        for (std::size_t c = col; c < w; ++c) pivot[c] = reduce(pivot[c] * inv);
        for (std::size_t k = 0; k < n; ++k) {
            if (k == j) continue;
            T* row = &M[k * w];
            const T e = row[col];
            if (e == 0) continue;
            const T ne = p - e;
            // The pivot row is zero left of the pivot column.
            for (std::size_t c = col; c < w; ++c) row[c] = reduce(row[c] + ne * pivot[c]);
        }
        ++j;
    }
    std::vector<std::vector<uint64_t>> basis;
    for (std::size_t k = 0; k < n; ++k) {
        bool zero = true;
        for (std::size_t c = 0; c < n && zero; ++c) zero = M[k * w + c] == 0;
        // Pivot rows keep a 1 in the left half, so exactly n minus rank rows pass. They are
        // independent, since the right half began as the identity.
        if (zero) basis.emplace_back(M.begin() + k * w + n, M.begin() + (k + 1) * w);
    }
    return basis;
}

}  // namespace

std::vector<std::vector<uint64_t>> left_null_space(const Field& F, const std::vector<uint64_t>& A,
                                                   std::size_t n) {
    const std::size_t w = 2 * n;
    const uint64_t p = F.p;
    if (p < (uint64_t(1) << 15)) {
        // Small primes: 32-bit words and a 32-bit Barrett step (x < 2^31).
        const uint64_t m = (uint64_t(1) << 32) / p;
        const uint32_t p32 = static_cast<uint32_t>(p);
        std::vector<uint32_t> M(n * w, 0);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) M[i * w + j] = static_cast<uint32_t>(A[i * n + j] % p);
            M[i * w + n + i] = 1;
        }
        return null_space_rows(M, n, F, [m, p32](uint32_t x) -> uint32_t {
            // The estimate q is at most one too small for x < 2^31, so one conditional subtraction
            // suffices. For p = 7, m = 613566756 and x = 14, q is 1, r is 7, and the subtraction
            // gives 0.
            const uint32_t q = static_cast<uint32_t>((uint64_t(x) * m) >> 32);
            const uint32_t r = x - q * p32;
            return r >= p32 ? r - p32 : r;
        });
    }
    std::vector<uint64_t> M(n * w, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) M[i * w + j] = A[i * n + j] % p;
        M[i * w + n + i] = 1;
    }
    return null_space_rows(M, n, F, [&F](uint64_t x) { return F.reduce(x); });
}

// Expects a squarefree f that is not empty. Row i of the matrix is x^(i*p) mod f, so a vector u
// with u*(Q - I) = 0 is a polynomial with u^p = u mod f, and such u take a constant value modulo
// each irreducible factor. The dimension of that space is the number of factors.
std::vector<Coeffs> berlekamp_split(const Field& F, const Coeffs& f) {
    const std::size_t n = f.size() - 1;
    std::vector<uint64_t> A = berlekamp_matrix(F, f);
    // Adding p - 1 subtracts 1 from the diagonal without going below zero.
    for (std::size_t i = 0; i < n; ++i) A[i * n + i] = (A[i * n + i] + F.p - 1) % F.p;
    const auto basis = left_null_space(F, A, n);
    std::vector<Coeffs> L{f};
    // Once the list holds as many factors as the basis has vectors, every
    // factor is irreducible and no further gcd can split one.
    for (const auto& b : basis) {
        if (L.size() >= basis.size()) break;
        Coeffs u(b.begin(), b.end());
        trim(u);
        // Factors where u has the value i divide u - i, so trying each i in turn separates them.
        // For x^2 - 1 modulo 3, u = x splits off x - 1 at i = 1 and leaves x + 1. The work grows
        // with p.
        for (uint64_t i = 0; i < F.p && L.size() < basis.size(); ++i) {
            Coeffs v = u;
            if (v.empty()) v.push_back(0);
            v[0] = F.sub(v[0], i);
            trim(v);
            std::vector<Coeffs> next;
            next.reserve(L.size() + 1);
            for (auto& s : L) {
                if (degree(s) <= 1) {
                    next.push_back(std::move(s));
                    continue;
                }
                Coeffs g = gcd(F, s, v);
                // A constant gcd means no factor of s has this value; a gcd as large as s means
                // they all do. Neither splits s.
                if (degree(g) <= 0 || degree(g) >= degree(s)) {
                    next.push_back(std::move(s));
                    continue;
                }
                Coeffs c = make_monic(F, quotient(F, s, g));
                next.push_back(std::move(g));
                if (degree(c) > 0) next.push_back(std::move(c));
            }
            L = std::move(next);
        }
    }
    std::vector<Coeffs> out;
    for (auto& s : L) {
        Coeffs m = make_monic(F, s);
        if (degree(m) > 0) out.push_back(std::move(m));
    }
    // A constant f yields no factor of positive degree and is returned as it stands, so the list
    // is never empty.
    if (out.empty()) out.push_back(f);
    return out;
}

// Returns monic products of the irreducible factors of equal degree, in ascending degree, for
// squarefree f. x^(p^i) - x is the product of the monic irreducibles whose degree divides i, and
// smaller degrees are gone by round i, so the gcd holds exactly those of degree i.
std::vector<DegreeProduct> distinct_degree(const Field& F, const Coeffs& f) {
    std::vector<DegreeProduct> out;
    Coeffs e = make_monic(F, f);
    const Coeffs x{0, 1};
    Coeffs s = x;  // x^(p^(i-1)) mod e
    if (degree(e) > 0) rem_inplace(F, s, e);
    const mpz_class pz(static_cast<unsigned long>(F.p));
    for (int32_t i = 1; degree(e) > 0; ++i) {
        // Two remaining factors would need degree at least 2i together: at i = 3 a cofactor of
        // degree 5 cannot split.
        if (degree(e) < 2 * int64_t(i)) {
            // Every factor of degree below i is gone, so e is irreducible.
            out.push_back({int32_t(degree(e)), e});
            break;
        }
        s = powmod(F, s, pz, e);
        Coeffs g = gcd(F, e, sub(F, s, x));
        if (degree(g) > 0) {
            e = make_monic(F, quotient(F, e, g));
            out.push_back({i, std::move(g)});
            // The new e divides the old one, so the stored power stays valid once reduced and need
            // not be recomputed.
            if (degree(e) > 0) rem_inplace(F, s, e);
        }
    }
    return out;
}

// h must be a squarefree product of irreducibles of degree d, with p an odd prime. Returns two
// monic parts, or h paired with 1 when no attempt splits it.
std::pair<Coeffs, Coeffs> equal_degree_split(const Field& F, const Coeffs& h, int32_t d, std::mt19937& engine) {
    const int64_t n = degree(h);
    if (n <= 0) return {h, Coeffs{1}};
    mpz_class E;
    mpz_ui_pow_ui(E.get_mpz_t(), static_cast<unsigned long>(F.p), static_cast<unsigned long>(d));
    // Modulo each factor a nonzero c satisfies c^(p^d - 1) = 1, so the half power is 1 or -1
    // there. Factors with different signs are separated by a gcd.
    E = (E - 1) / 2;
    std::uniform_int_distribution<int64_t> dist(0, int64_t(F.p) - 1);
    for (int attempt = 0; attempt < 512; ++attempt) {
        Coeffs c(static_cast<std::size_t>(n), 0);
        for (int64_t k = 0; k < n; ++k) c[k] = static_cast<uint64_t>(dist(engine));
        trim(c);
        if (c.empty()) continue;
        const Coeffs w = powmod(F, c, E, h);
        // Adding p - 1 tests w - 1 and adding 1 tests w + 1. Modulo 3 with h = x^2 - 1, d = 1 and
        // c = x, E is 1, so w = x and the first test already finds x - 1.
        for (uint64_t shift : {F.p - 1, uint64_t(1)}) {
            Coeffs v = w;
            if (v.empty()) v.push_back(0);
            v[0] = F.add(v[0], shift % F.p);
            trim(v);
            Coeffs g = gcd(F, h, v);
            if (degree(g) > 0 && degree(g) < n) {
                Coeffs q = make_monic(F, quotient(F, h, g));
                return {std::move(g), std::move(q)};
            }
        }
    }
    return {h, Coeffs{1}};
}

std::vector<Coeffs> cantor_zassenhaus(const Field& F, const Coeffs& v) {
    std::mt19937 engine(2654435769u);
    std::vector<Coeffs> out;
    for (auto& dp : distinct_degree(F, v)) {
        std::vector<Coeffs> stack{std::move(dp.product)};
        // Parts go back on the stack until their degree equals the group's degree, which means a
        // single irreducible factor is left.
        while (!stack.empty()) {
            Coeffs h = std::move(stack.back());
            stack.pop_back();
            if (degree(h) == dp.degree) {
                out.push_back(std::move(h));
                continue;
            }
            auto [a, b] = equal_degree_split(F, h, dp.degree, engine);
            if (degree(b) <= 0) {
                // No split found in all attempts: keep h rather than loop.
                out.push_back(std::move(a));
                continue;
            }
            stack.push_back(std::move(a));
            stack.push_back(std::move(b));
        }
    }
    return out;
}

// --- Frobenius-matrix factorization ------------------------------------------

std::vector<uint64_t> frobenius_matrix(const Field& F, const Coeffs& f) {
    const std::size_t n = f.size() - 1;
    std::vector<uint64_t> Q(n * n, 0);
    // When p < n, x^p is already reduced and multiplying by it is only a shift by p places,
    // cheaper than a full product. For p = 2 and f = x^3 + x + 1 the rows are 1, x^2 and x^2 + x.
    const bool shift = F.p < n;
    const Coeffs xp = shift ? Coeffs{} : powmod_x(F, F.p, f);
    const std::size_t p = static_cast<std::size_t>(F.p);
    Coeffs cur{1};
    for (std::size_t i = 0; i < n; ++i) {
        check_wall_clock();
        // cur can be shorter than n after trimming; the rest of the row keeps its initial zeros.
        for (std::size_t j = 0; j < cur.size() && j < n; ++j) Q[i * n + j] = cur[j];
        if (i + 1 == n) break;
        if (shift) {
            // cur * x^p: shift, then reduce the p new top coefficients.
            Coeffs next(cur.size() + p, 0);
            std::copy(cur.begin(), cur.end(), next.begin() + static_cast<std::ptrdiff_t>(p));
            rem_inplace(F, next, f);
            cur = std::move(next);
        } else {
            cur = mulmod(F, cur, xp, f);
        }
    }
    return Q;
}

// Computes a^p mod f as a vector-matrix product, using a_i^p = a_i for prime p. a must already be
// reduced modulo f, as entries from index n on are ignored, and n must be the size Q was built
// with.
Coeffs frobenius_apply(const Field& F, const std::vector<uint64_t>& Q, const Coeffs& a, std::size_t n) {
    std::vector<unsigned __int128> acc(n, 0);
    for (std::size_t i = 0; i < a.size() && i < n; ++i) {
        const uint64_t c = a[i];
        if (c == 0) continue;
        const uint64_t* row = &Q[i * n];
        for (std::size_t j = 0; j < n; ++j) acc[j] += static_cast<unsigned __int128>(c * row[j]);
    }
    Coeffs out(n);
    for (std::size_t j = 0; j < n; ++j) out[j] = static_cast<uint64_t>(acc[j] % F.p);
    trim(out);
    return out;
}

std::vector<DegreeProduct> distinct_degree_frobenius(const Field& F, const Coeffs& f) {
    std::vector<DegreeProduct> out;
    Coeffs e = make_monic(F, f);
    if (degree(e) <= 0) return out;
    std::size_t n = e.size() - 1;
    std::vector<uint64_t> Q = frobenius_matrix(F, e);
    const Coeffs x{0, 1};
    Coeffs s = x;  // x^(p^i) mod e
    // A linear e = x + e0 leaves x congruent to -e0. For larger degrees x is already reduced.
    if (n == 1) s = Coeffs{F.neg(e[0])};
    for (int32_t i = 1; degree(e) > 0; ++i) {
        check_wall_clock();
        if (degree(e) < 2 * int64_t(i)) {
            // Every factor of degree below i is gone, so e is irreducible.
            out.push_back({int32_t(degree(e)), e});
            break;
        }
        s = frobenius_apply(F, Q, s, n);
        Coeffs g = gcd(F, e, sub(F, s, x));
        if (degree(g) > 0) {
            e = make_monic(F, quotient(F, e, g));
            out.push_back({i, std::move(g)});
            // Leaves before a matrix of size zero would be built for a constant cofactor.
            if (degree(e) <= 0) break;
            // Continue modulo the cofactor: the Frobenius matrix of e afresh.
            n = e.size() - 1;
            // n, s and Q must change together: frobenius_apply reads Q with row length n and
            // expects s reduced modulo the same e.
            rem_inplace(F, s, e);
            Q = frobenius_matrix(F, e);
        }
    }
    return out;
}

std::size_t count_factors(const std::vector<DegreeProduct>& ddf) {
    std::size_t r = 0;
    // A product of degree 6 made of factors of degree 2 counts as 3.
    for (const auto& dp : ddf) r += static_cast<std::size_t>(degree(dp.product) / dp.degree);
    return r;
}

namespace {

/// c^((p^d - 1)/2) mod h through the Frobenius matrix Q of h (size m).
Coeffs half_norm_power(const Field& F, const Coeffs& c, int32_t d, const Coeffs& h,
                       const std::vector<uint64_t>& Q, std::size_t m) {
    Coeffs norm = c, conj = c;  // norm = c^(1 + p + ... + p^k), conj = c^(p^k)
    // Uses (p^d - 1)/2 = (1 + p + ... + p^(d-1)) * (p - 1)/2. For p = 3, d = 2 the loop forms c *
    // c^3 = c^4 and the last exponent is 1, matching (9 - 1)/2 = 4. Only the short power (p - 1)/2
    // needs repeated squaring.
    for (int32_t k = 1; k < d; ++k) {
        conj = frobenius_apply(F, Q, conj, m);
        norm = mulmod(F, norm, conj, h);
    }
    return powmod(F, norm, mpz_class(static_cast<unsigned long>((F.p - 1) / 2)), h);
}

}  // namespace

// Splits h completely into monic irreducibles of degree d, under the same conditions as
// equal_degree_split, but throws where that function reports no split.
std::vector<Coeffs> equal_degree_factor(const Field& F, const Coeffs& h, int32_t d, std::mt19937& engine) {
    std::vector<Coeffs> out;
    std::vector<Coeffs> stack{make_monic(F, h)};
    std::uniform_int_distribution<int64_t> dist(0, int64_t(F.p) - 1);
    while (!stack.empty()) {
        Coeffs g = std::move(stack.back());
        stack.pop_back();
        const int64_t m = degree(g);
        if (m <= d) {
            if (m > 0) out.push_back(std::move(g));
            continue;
        }
        // Built once per piece and shared by its attempts; a new piece has another modulus and
        // needs its own matrix.
        const std::vector<uint64_t> Q = frobenius_matrix(F, g);
        bool split = false;
        for (int attempt = 0; attempt < 512 && !split; ++attempt) {
            check_wall_clock();
            Coeffs c(static_cast<std::size_t>(m), 0);
            for (auto& v : c) v = static_cast<uint64_t>(dist(engine));
            trim(c);
            // A constant has the same residue modulo every factor and can never separate them, so
            // the attempt is given up before the costly power.
            if (degree(c) <= 0) continue;
            Coeffs w = half_norm_power(F, c, d, g, Q, static_cast<std::size_t>(m));
            if (w.empty()) w.push_back(0);
            w[0] = F.sub(w[0], 1);
            trim(w);
            // Testing w - 1 alone is enough: factors where w is -1 or 0 end up together in the
            // cofactor b.
            Coeffs a = gcd(F, g, w);
            if (degree(a) > 0 && degree(a) < m) {
                Coeffs b = make_monic(F, quotient(F, g, a));
                stack.push_back(std::move(a));
                stack.push_back(std::move(b));
                split = true;
            }
        }
        if (!split) throw Error(kErrDomain, "equal_degree_factor: no split found (is p prime?)");
    }
    return out;
}

std::vector<Coeffs> factor_squarefree_frobenius(const Field& F, const Coeffs& f) {
    // One generator serves the whole call, so the draws for a later degree depend on how many the
    // earlier ones used.
    std::mt19937 engine(2654435769u);
    std::vector<Coeffs> out;
    for (auto& dp : distinct_degree_frobenius(F, f)) {
        if (degree(dp.product) == dp.degree) {
            out.push_back(std::move(dp.product));
            continue;
        }
        for (auto& g : equal_degree_factor(F, dp.product, dp.degree, engine)) out.push_back(std::move(g));
    }
    return out;
}

}  // namespace orvanel::nmod
