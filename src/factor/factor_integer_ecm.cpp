// Multi-limb factorization: Montgomery arithmetic on limb arrays, Brent's rho
// and the elliptic-curve method.
#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>

#include "factor/factor_integer_internal.h"

namespace orvanel::detail {

namespace {

using u128 = unsigned __int128;

// Montgomery product of K-limb operands, operand scanning interleaved with the
// reduction (CIOS): t = (t + a b_i + m n) / 2^64 per limb of b. r may alias a or b.
template <int K>
inline void mul_fixed(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b, const mp_limb_t* n, mp_limb_t ninv) {
    std::uint64_t t[K + 2] = {};
    for (int i = 0; i < K; ++i) {
        u128 c = 0;
        const std::uint64_t bi = b[i];
        for (int j = 0; j < K; ++j) {
            c += static_cast<u128>(a[j]) * bi + t[j];
            t[j] = static_cast<std::uint64_t>(c);
            c >>= 64;
        }
        c += t[K];
        t[K] = static_cast<std::uint64_t>(c);
        t[K + 1] = static_cast<std::uint64_t>(c >> 64);
        const std::uint64_t m = t[0] * ninv;
        c = (static_cast<u128>(m) * n[0] + t[0]) >> 64;
        for (int j = 1; j < K; ++j) {
            c += static_cast<u128>(m) * n[j] + t[j];
            t[j - 1] = static_cast<std::uint64_t>(c);
            c >>= 64;
        }
        c += t[K];
        t[K - 1] = static_cast<std::uint64_t>(c);
        t[K] = t[K + 1] + static_cast<std::uint64_t>(c >> 64);
    }
    // t < 2n: subtract n once when needed.
    bool ge = t[K] != 0;
    if (!ge) {
        ge = true;
        for (int j = K - 1; j >= 0; --j)
            if (t[j] != n[j]) {
                ge = t[j] > n[j];
                break;
            }
    }
    if (ge) {
        std::uint64_t borrow = 0;
        for (int j = 0; j < K; ++j) {
            const u128 d = static_cast<u128>(t[j]) - n[j] - borrow;
            r[j] = static_cast<std::uint64_t>(d);
            borrow = static_cast<std::uint64_t>(d >> 64) & 1;
        }
    } else {
        for (int j = 0; j < K; ++j) r[j] = t[j];
    }
}

// The two-limb case written out: the product, then two reduction rounds.
inline void mul_two(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b, const mp_limb_t* n, mp_limb_t ninv) {
    using u64 = std::uint64_t;
    const u64 a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1], n0 = n[0], n1 = n[1];
    u128 p = static_cast<u128>(a0) * b0;
    const u64 t0 = static_cast<u64>(p);
    u64 c = static_cast<u64>(p >> 64);
    p = static_cast<u128>(a1) * b0 + c;
    u64 t1 = static_cast<u64>(p), t2 = static_cast<u64>(p >> 64);
    p = static_cast<u128>(a0) * b1 + t1;
    t1 = static_cast<u64>(p);
    c = static_cast<u64>(p >> 64);
    p = static_cast<u128>(a1) * b1 + t2 + c;
    t2 = static_cast<u64>(p);
    u64 t3 = static_cast<u64>(p >> 64);
    u64 m = t0 * ninv;
    p = static_cast<u128>(m) * n0 + t0;
    c = static_cast<u64>(p >> 64);
    p = static_cast<u128>(m) * n1 + t1 + c;
    t1 = static_cast<u64>(p);
    c = static_cast<u64>(p >> 64);
    p = static_cast<u128>(t2) + c;
    t2 = static_cast<u64>(p);
    p = static_cast<u128>(t3) + static_cast<u64>(p >> 64);
    t3 = static_cast<u64>(p);
    u64 t4 = static_cast<u64>(p >> 64);
    m = t1 * ninv;
    p = static_cast<u128>(m) * n0 + t1;
    c = static_cast<u64>(p >> 64);
    p = static_cast<u128>(m) * n1 + t2 + c;
    t2 = static_cast<u64>(p);
    c = static_cast<u64>(p >> 64);
    p = static_cast<u128>(t3) + c;
    t3 = static_cast<u64>(p);
    t4 += static_cast<u64>(p >> 64);
    if (t4 || t3 > n1 || (t3 == n1 && t2 >= n0)) {
        const u128 d = static_cast<u128>(t2) - n0;
        r[0] = static_cast<u64>(d);
        r[1] = t3 - n1 - (static_cast<u64>(d >> 64) & 1);
    } else {
        r[0] = t2;
        r[1] = t3;
    }
}

// r = a + b mod n, or a - b mod n, on K limbs.
template <int K>
inline void add_fixed(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b, const mp_limb_t* n) {
    std::uint64_t s[K];
    u128 c = 0;
    for (int j = 0; j < K; ++j) {
        c += static_cast<u128>(a[j]) + b[j];
        s[j] = static_cast<std::uint64_t>(c);
        c >>= 64;
    }
    bool ge = c != 0;
    if (!ge) {
        ge = true;
        for (int j = K - 1; j >= 0; --j)
            if (s[j] != n[j]) {
                ge = s[j] > n[j];
                break;
            }
    }
    std::uint64_t borrow = 0;
    for (int j = 0; j < K; ++j) {
        if (ge) {
            const u128 d = static_cast<u128>(s[j]) - n[j] - borrow;
            r[j] = static_cast<std::uint64_t>(d);
            borrow = static_cast<std::uint64_t>(d >> 64) & 1;
        } else {
            r[j] = s[j];
        }
    }
}

template <int K>
inline void sub_fixed(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b, const mp_limb_t* n) {
    std::uint64_t d[K];
    std::uint64_t borrow = 0;
    for (int j = 0; j < K; ++j) {
        const u128 x = static_cast<u128>(a[j]) - b[j] - borrow;
        d[j] = static_cast<std::uint64_t>(x);
        borrow = static_cast<std::uint64_t>(x >> 64) & 1;
    }
    if (borrow) {
        u128 c = 0;
        for (int j = 0; j < K; ++j) {
            c += static_cast<u128>(d[j]) + n[j];
            d[j] = static_cast<std::uint64_t>(c);
            c >>= 64;
        }
    }
    for (int j = 0; j < K; ++j) r[j] = d[j];
}

}  // namespace

MontMpn::MontMpn(const mpz_class& odd_modulus)
    : size_(mpz_size(odd_modulus.get_mpz_t())),
      n_(size_),
      one_(size_),
      modulus_(odd_modulus),
      scratch_(2 * size_ + 1) {
    std::memcpy(n_.data(), mpz_limbs_read(odd_modulus.get_mpz_t()), size_ * sizeof(mp_limb_t));
    std::uint64_t inv = n_[0];
    for (int i = 0; i < 5; ++i) inv *= 2 - n_[0] * inv;
    ninv_ = static_cast<mp_limb_t>(0) - inv;
    to(one_.data(), 1);
}

void MontMpn::redc(mp_limb_t* r) const {
    // Word-by-word reduction; the carry out of row i belongs at limb i + n and
    // is parked in the limb the row has just cleared, then added at the end.
    mp_limb_t* t = scratch_.data();
    const std::size_t n = size_;
    for (std::size_t i = 0; i < n; ++i) {
        const mp_limb_t q = t[i] * ninv_;
        t[i] = mpn_addmul_1(t + i, n_.data(), static_cast<mp_size_t>(n), q);
    }
    const mp_limb_t cy = mpn_add_n(r, t + n, t, static_cast<mp_size_t>(n));
    if (cy || mpn_cmp(r, n_.data(), static_cast<mp_size_t>(n)) >= 0)
        mpn_sub_n(r, r, n_.data(), static_cast<mp_size_t>(n));
}

void MontMpn::mul(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const {
    switch (size_) {
        case 1: mul_fixed<1>(r, a, b, n_.data(), ninv_); return;
        case 2: mul_two(r, a, b, n_.data(), ninv_); return;
        case 3: mul_fixed<3>(r, a, b, n_.data(), ninv_); return;
        case 4: mul_fixed<4>(r, a, b, n_.data(), ninv_); return;
        default: break;
    }
    if (a == b) {
        sqr(r, a);
        return;
    }
    mpn_mul_n(scratch_.data(), a, b, static_cast<mp_size_t>(size_));
    redc(r);
}

void MontMpn::sqr(mp_limb_t* r, const mp_limb_t* a) const {
    if (size_ <= 4) {
        mul(r, a, a);
        return;
    }
    mpn_sqr(scratch_.data(), a, static_cast<mp_size_t>(size_));
    redc(r);
}

void MontMpn::add(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const {
    switch (size_) {
        case 1: add_fixed<1>(r, a, b, n_.data()); return;
        case 2: add_fixed<2>(r, a, b, n_.data()); return;
        case 3: add_fixed<3>(r, a, b, n_.data()); return;
        case 4: add_fixed<4>(r, a, b, n_.data()); return;
        default: break;
    }
    const auto n = static_cast<mp_size_t>(size_);
    const mp_limb_t cy = mpn_add_n(r, a, b, n);
    if (cy || mpn_cmp(r, n_.data(), n) >= 0) mpn_sub_n(r, r, n_.data(), n);
}

void MontMpn::sub(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const {
    switch (size_) {
        case 1: sub_fixed<1>(r, a, b, n_.data()); return;
        case 2: sub_fixed<2>(r, a, b, n_.data()); return;
        case 3: sub_fixed<3>(r, a, b, n_.data()); return;
        case 4: sub_fixed<4>(r, a, b, n_.data()); return;
        default: break;
    }
    const auto n = static_cast<mp_size_t>(size_);
    if (mpn_sub_n(r, a, b, n)) mpn_add_n(r, r, n_.data(), n);
}

void MontMpn::to(mp_limb_t* r, const mpz_class& x) const {
    mpz_class t;
    mpz_mod(t.get_mpz_t(), x.get_mpz_t(), modulus_.get_mpz_t());
    mpz_mul_2exp(t.get_mpz_t(), t.get_mpz_t(), 64 * size_);
    mpz_mod(t.get_mpz_t(), t.get_mpz_t(), modulus_.get_mpz_t());
    std::fill(r, r + size_, 0);
    const std::size_t k = mpz_size(t.get_mpz_t());
    if (k) std::memcpy(r, mpz_limbs_read(t.get_mpz_t()), k * sizeof(mp_limb_t));
}

mpz_class MontMpn::from(const mp_limb_t* a) const {
    std::fill(scratch_.begin(), scratch_.end(), 0);
    std::memcpy(scratch_.data(), a, size_ * sizeof(mp_limb_t));
    std::vector<mp_limb_t> r(size_);
    redc(r.data());
    mpz_t view;
    mpz_roinit_n(view, r.data(), static_cast<mp_size_t>(size_));
    return mpz_class(view);
}

mpz_class MontMpn::gcd(const mp_limb_t* a) const {
    mpz_t view;
    mpz_roinit_n(view, a, static_cast<mp_size_t>(size_));
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), view, modulus_.get_mpz_t());
    return g;
}

void MontMpn::set_one(mp_limb_t* r) const { std::memcpy(r, one_.data(), size_ * sizeof(mp_limb_t)); }

namespace {

// A fixed set of residues in one allocation: slot k is limbs() limbs at k * limbs().
class Residues {
public:
    Residues(const MontMpn& m, std::size_t count) : n_(m.limbs()), data_(count * m.limbs()) {}
    mp_limb_t* operator[](std::size_t k) { return data_.data() + k * n_; }
    void copy(std::size_t to, std::size_t from) { std::memcpy((*this)[to], (*this)[from], n_ * sizeof(mp_limb_t)); }

private:
    std::size_t n_;
    std::vector<mp_limb_t> data_;
};

}  // namespace

mpz_class brent_rho(const mpz_class& n, std::uint64_t max_steps, const FactorDeadline& deadline) {
    const MontMpn m(n);
    enum { kX, kY, kYs, kQ, kC, kT, kSlots };
    Residues v(m, kSlots);
    constexpr std::uint64_t kBatch = 128;
    std::uint64_t steps = 0;
    for (unsigned long c = 1; steps < max_steps; ++c) {
        m.to(v[kC], c);
        m.to(v[kY], c + 2);
        m.set_one(v[kQ]);
        const auto f = [&](mp_limb_t* y) {
            m.sqr(y, y);
            m.add(y, y, v[kC]);
        };
        mpz_class g = 1;
        for (std::uint64_t r = 1; g == 1 && steps < max_steps; r <<= 1) {
            v.copy(kX, kY);
            for (std::uint64_t i = 0; i < r; ++i) {
                f(v[kY]);
                if (i % kBatch == kBatch - 1 && deadline.passed()) return 0;
            }
            steps += r;
            for (std::uint64_t k = 0; k < r && g == 1; k += kBatch) {
                v.copy(kYs, kY);
                const std::uint64_t len = std::min(kBatch, r - k);
                for (std::uint64_t i = 0; i < len; ++i) {
                    f(v[kY]);
                    m.sub(v[kT], v[kX], v[kY]);
                    m.mul(v[kQ], v[kQ], v[kT]);
                }
                steps += len;
                g = m.gcd(v[kQ]);
                // A batch of a large modulus takes milliseconds: the deadline is read after each.
                if (deadline.passed()) return 0;
            }
            if (deadline.passed()) return 0;
        }
        if (g == n) {
            do {
                f(v[kYs]);
                m.sub(v[kT], v[kX], v[kYs]);
                g = m.gcd(v[kT]);
            } while (g == 1);
        }
        if (g != 1 && g != n) return g;
    }
    return 0;
}

namespace {

// Projective x-only points on the Montgomery curve B y^2 = x^3 + A x^2 + x.
class Curve {
public:
    explicit Curve(const MontMpn& m) : m_(m), t_(m, 4), a24_(m.limbs()) {}

    mp_limb_t* a24() { return a24_.data(); }

    // (x2 : z2) = 2 (x : z); outputs may alias inputs.
    void dbl(mp_limb_t* x2, mp_limb_t* z2, const mp_limb_t* x, const mp_limb_t* z) {
        mp_limb_t *s = t_[0], *d = t_[1], *e = t_[2];
        m_.add(s, x, z);
        m_.sqr(s, s);
        m_.sub(d, x, z);
        m_.sqr(d, d);
        m_.sub(e, s, d);
        m_.mul(x2, s, d);
        m_.mul(s, e, a24_.data());
        m_.add(s, s, d);
        m_.mul(z2, e, s);
    }

    // (x3 : z3) = P + Q given P - Q = (xd : zd); outputs may alias P or Q.
    void add(mp_limb_t* x3, mp_limb_t* z3, const mp_limb_t* xp, const mp_limb_t* zp, const mp_limb_t* xq,
             const mp_limb_t* zq, const mp_limb_t* xd, const mp_limb_t* zd) {
        mp_limb_t *u = t_[0], *v = t_[1], *s = t_[2], *w = t_[3];
        m_.sub(u, xp, zp);
        m_.add(s, xq, zq);
        m_.mul(u, u, s);
        m_.add(v, xp, zp);
        m_.sub(s, xq, zq);
        m_.mul(v, v, s);
        m_.add(s, u, v);
        m_.sub(w, u, v);
        m_.sqr(s, s);
        m_.sqr(w, w);
        m_.mul(x3, zd, s);
        m_.mul(z3, xd, w);
    }

    // (x : z) = k (x : z) by the Montgomery ladder; k >= 1.
    void multiply(mp_limb_t* x, mp_limb_t* z, std::uint64_t k, Residues& work) {
        if (k == 1) return;
        mp_limb_t *x0 = work[0], *z0 = work[1], *x1 = work[2], *z1 = work[3], *px = work[4], *pz = work[5];
        const std::size_t bytes = m_.limbs() * sizeof(mp_limb_t);
        std::memcpy(px, x, bytes);
        std::memcpy(pz, z, bytes);
        std::memcpy(x0, x, bytes);
        std::memcpy(z0, z, bytes);
        dbl(x1, z1, x, z);
        for (int bit = 62 - __builtin_clzll(k); bit >= 0; --bit) {
            if ((k >> bit) & 1) {
                add(x0, z0, x0, z0, x1, z1, px, pz);
                dbl(x1, z1, x1, z1);
            } else {
                add(x1, z1, x0, z0, x1, z1, px, pz);
                dbl(x0, z0, x0, z0);
            }
        }
        std::memcpy(x, x0, bytes);
        std::memcpy(z, z0, bytes);
    }

private:
    const MontMpn& m_;
    Residues t_;
    std::vector<mp_limb_t> a24_;
};

// Sieve of Eratosthenes: is_prime[k] for k <= limit.
std::vector<bool> sieve(std::uint64_t limit) {
    std::vector<bool> is_prime(limit + 1, true);
    is_prime[0] = false;
    if (limit >= 1) is_prime[1] = false;
    for (std::uint64_t p = 2; p * p <= limit; ++p)
        if (is_prime[p])
            for (std::uint64_t q = p * p; q <= limit; q += p) is_prime[q] = false;
    return is_prime;
}

constexpr std::uint64_t kGiantStep = 2310;  // 2 3 5 7 11

// What every curve of one (B1, B2) level does, worked out once per thread:
// the stage-1 scalars (prime powers up to B1 packed into 64-bit words) and, for
// stage 2, the baby steps j < D/2 coprime to D and, for each giant step k, the
// babies with k D - j or k D + j a prime in (B1, B2].
struct EcmPlan {
    std::uint64_t b1 = 0, b2 = 0, k0 = 0;
    std::vector<std::uint64_t> scalars;
    std::vector<std::uint64_t> odd;
    std::vector<std::uint32_t> start;  // pairs of giant k0 + i: [start[i], start[i + 1])
    std::vector<std::uint16_t> pairs;  // indices into odd
};

EcmPlan make_plan(std::uint64_t b1) {
    EcmPlan plan;
    plan.b1 = b1;
    plan.b2 = 100 * b1;
    const std::uint64_t half = kGiantStep / 2;
    const std::vector<bool> primes = sieve(plan.b2 + kGiantStep);
    std::uint64_t scalar = 1;
    for (std::uint64_t p = 2; p <= b1; ++p) {
        if (!primes[p]) continue;
        std::uint64_t q = p;
        while (q <= b1 / p) q *= p;
        if (scalar > ~std::uint64_t{0} / q) {
            plan.scalars.push_back(scalar);
            scalar = 1;
        }
        scalar *= q;
    }
    plan.scalars.push_back(scalar);
    for (std::uint64_t j = 1; j < half; j += 2)
        if (std::gcd(j, kGiantStep) == 1) plan.odd.push_back(j);
    plan.k0 = b1 / kGiantStep + 1;
    for (std::uint64_t k = plan.k0; k * kGiantStep <= plan.b2 + half; ++k) {
        plan.start.push_back(static_cast<std::uint32_t>(plan.pairs.size()));
        const std::uint64_t c = k * kGiantStep;
        for (std::size_t i = 0; i < plan.odd.size(); ++i) {
            const std::uint64_t j = plan.odd[i];
            const bool lo = c - j > b1 && c - j <= plan.b2 && primes[c - j];
            const bool hi = c + j > b1 && c + j <= plan.b2 && primes[c + j];
            if (lo || hi) plan.pairs.push_back(static_cast<std::uint16_t>(i));
        }
    }
    plan.start.push_back(static_cast<std::uint32_t>(plan.pairs.size()));
    return plan;
}

// A factor found from g = gcd(., n), or 0 when g is trivial.
mpz_class proper(const mpz_class& g, const mpz_class& n) { return (g == 1 || g == n) ? mpz_class(0) : g; }

// One curve of Suyama's family with parameter sigma. Returns a proper factor or 0.
mpz_class ecm_curve(const MontMpn& m, const mpz_class& n, unsigned long sigma, const EcmPlan& plan,
                    const FactorDeadline& deadline) {
    // x0 = u^3, z0 = v^3, (A + 2) / 4 = (v - u)^3 (3u + v) / (16 u^3 v), u = s^2 - 5, v = 4 s.
    const mpz_class s = sigma, u = (s * s - 5) % n, v = (4 * s) % n;
    const mpz_class u3 = u * u * u % n, v3 = v * v * v % n;
    mpz_class num = (v - u) * (v - u) % n * (v - u) % n * (3 * u + v) % n;
    mpz_class den = 16 * u3 % n * v % n, inv;
    if (!mpz_invert(inv.get_mpz_t(), den.get_mpz_t(), n.get_mpz_t())) {
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), den.get_mpz_t(), n.get_mpz_t());
        return proper(g, n);
    }
    Curve curve(m);
    m.to(curve.a24(), num * inv % n);
    Residues work(m, 6);
    std::vector<mp_limb_t> x(m.limbs()), z(m.limbs());
    m.to(x.data(), u3);
    m.to(z.data(), v3);

    // Stage 1: multiply by every prime power up to B1; large moduli and bounds
    // make one curve long, so the deadline is read after every word of the
    // scalar (some 700 products).
    for (std::size_t i = 0; i < plan.scalars.size(); ++i) {
        if (deadline.passed()) return 0;
        curve.multiply(x.data(), z.data(), plan.scalars[i], work);
    }
    mpz_class g = m.gcd(z.data());
    if (g != 1) return proper(g, n);

    // Stage 2: every prime q in (B1, B2] is k D +- j with j < D / 2 coprime to D;
    // x(kD Q) = x(j Q) exactly when the order divides q, so multiply up
    // X_k - x_j Z_k with x_j = X_j / Z_j normalised by one batch inversion.
    const std::uint64_t half = kGiantStep / 2;
    const std::vector<std::uint64_t>& odd = plan.odd;
    // Odd multiples jQ: Q, then 3Q = Q + 2Q, (j + 2)Q = jQ + 2Q with difference (j - 2)Q.
    Residues bx(m, half / 2 + 1), bz(m, half / 2 + 1);  // slot (j - 1) / 2
    Residues two(m, 2);
    std::memcpy(bx[0], x.data(), m.limbs() * sizeof(mp_limb_t));
    std::memcpy(bz[0], z.data(), m.limbs() * sizeof(mp_limb_t));
    curve.dbl(two[0], two[1], x.data(), z.data());
    curve.add(bx[1], bz[1], two[0], two[1], bx[0], bz[0], bx[0], bz[0]);
    for (std::uint64_t k = 2; 2 * k + 1 < half; ++k) {
        if (k % 64 == 0 && deadline.passed()) return 0;
        curve.add(bx[k], bz[k], bx[k - 1], bz[k - 1], two[0], two[1], bx[k - 2], bz[k - 2]);
    }
    // Normalise the babies coprime to D: prefix products, one inversion, back-substitution.
    Residues prefix(m, odd.size() + 1), affine(m, odd.size());
    m.set_one(prefix[0]);
    for (std::size_t i = 0; i < odd.size(); ++i) m.mul(prefix[i + 1], prefix[i], bz[(odd[i] - 1) / 2]);
    const mpz_class product = m.from(prefix[odd.size()]);
    if (!mpz_invert(inv.get_mpz_t(), product.get_mpz_t(), n.get_mpz_t())) {
        mpz_gcd(g.get_mpz_t(), product.get_mpz_t(), n.get_mpz_t());
        return proper(g, n);
    }
    Residues tmp(m, 2);
    m.to(tmp[0], inv);
    for (std::size_t i = odd.size(); i-- > 0;) {
        const std::size_t slot = (odd[i] - 1) / 2;
        m.mul(tmp[1], tmp[0], prefix[i]);  // 1 / z_i
        m.mul(affine[i], tmp[1], bx[slot]);
        m.mul(tmp[0], tmp[0], bz[slot]);
    }

    // Giant steps G_k = k D Q for k > B1 / D: G_{k+1} = G_k + DQ with difference G_{k-1}.
    const std::uint64_t k0 = plan.k0;
    const std::size_t bytes = m.limbs() * sizeof(mp_limb_t);
    enum { kDx, kDz, kPx, kPz, kCx, kCz, kGiantSlots };
    Residues giant(m, kGiantSlots);
    const auto ladder_from_q = [&](std::size_t gx, std::size_t gz, std::uint64_t k) {
        std::memcpy(giant[gx], x.data(), bytes);
        std::memcpy(giant[gz], z.data(), bytes);
        curve.multiply(giant[gx], giant[gz], k, work);
    };
    ladder_from_q(kDx, kDz, kGiantStep);
    ladder_from_q(kPx, kPz, k0 * kGiantStep);
    ladder_from_q(kCx, kCz, (k0 + 1) * kGiantStep);
    Residues acc(m, 2);
    m.set_one(acc[0]);
    const auto collect = [&](std::uint64_t k, const mp_limb_t* gx, const mp_limb_t* gz) {
        for (std::uint32_t t = plan.start[k - k0]; t < plan.start[k - k0 + 1]; ++t) {
            m.mul(acc[1], affine[plan.pairs[t]], gz);
            m.sub(acc[1], gx, acc[1]);
            m.mul(acc[0], acc[0], acc[1]);
        }
    };
    collect(k0, giant[kPx], giant[kPz]);
    for (std::uint64_t k = k0 + 1; k - k0 + 1 < plan.start.size(); ++k) {
        if ((k - k0) % 16 == 0 && deadline.passed()) return 0;
        collect(k, giant[kCx], giant[kCz]);
        curve.add(work[0], work[1], giant[kCx], giant[kCz], giant[kDx], giant[kDz], giant[kPx], giant[kPz]);
        std::memcpy(giant[kPx], giant[kCx], bytes);
        std::memcpy(giant[kPz], giant[kCz], bytes);
        std::memcpy(giant[kCx], work[0], bytes);
        std::memcpy(giant[kCz], work[1], bytes);
    }
    return proper(m.gcd(acc[0]), n);
}

}  // namespace

mpz_class ecm(const mpz_class& n, const FactorDeadline& deadline, int max_curves) {
    const MontMpn m(n);
    std::mt19937_64 rng(mpz_get_ui(n.get_mpz_t()) ^ 0x9e3779b97f4a7c15ULL);
    // (B1, curves) at the levels suited to factors of about 15, 20, 25, 30, 35 digits.
    struct Level {
        std::uint64_t b1;
        int curves;
    };
    static constexpr Level kLevels[] = {{2000, 25}, {11000, 90}, {50000, 300}, {250000, 700}, {1000000, 1800}};
    int tried = 0;
    for (std::size_t l = 0;; l = std::min(l + 1, std::size(kLevels) - 1)) {
        const Level level = kLevels[l];
        // Plans are kept per thread: every factorization reuses them.
        thread_local std::unique_ptr<EcmPlan> plans[std::size(kLevels)];
        if (!plans[l]) plans[l] = std::make_unique<EcmPlan>(make_plan(level.b1));
        const EcmPlan& plan = *plans[l];
        for (int c = 0; c < level.curves; ++c) {
            if (deadline.passed() || (max_curves > 0 && tried == max_curves)) return 0;
            ++tried;
            const unsigned long sigma = 6 + static_cast<unsigned long>(rng() % 4000000000ULL);
            mpz_class d = ecm_curve(m, n, sigma, plan, deadline);
            if (d != 0) return d;
        }
    }
}

}  // namespace orvanel::detail
