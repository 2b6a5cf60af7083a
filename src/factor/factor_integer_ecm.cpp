// Multi-limb factorization: Montgomery arithmetic on limb arrays, Brent's rho
// and the elliptic-curve method.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include "factor/factor_integer_internal.h"

namespace orvanel::detail {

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
    if (a == b) {
        sqr(r, a);
        return;
    }
    mpn_mul_n(scratch_.data(), a, b, static_cast<mp_size_t>(size_));
    redc(r);
}

void MontMpn::sqr(mp_limb_t* r, const mp_limb_t* a) const {
    mpn_sqr(scratch_.data(), a, static_cast<mp_size_t>(size_));
    redc(r);
}

void MontMpn::add(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const {
    const auto n = static_cast<mp_size_t>(size_);
    const mp_limb_t cy = mpn_add_n(r, a, b, n);
    if (cy || mpn_cmp(r, n_.data(), n) >= 0) mpn_sub_n(r, r, n_.data(), n);
}

void MontMpn::sub(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const {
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
            for (std::uint64_t i = 0; i < r; ++i) f(v[kY]);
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

// A factor found from g = gcd(., n), or 0 when g is trivial.
mpz_class proper(const mpz_class& g, const mpz_class& n) { return (g == 1 || g == n) ? mpz_class(0) : g; }

// One curve of Suyama's family with parameter sigma. Returns a proper factor or 0.
mpz_class ecm_curve(const MontMpn& m, const mpz_class& n, unsigned long sigma, std::uint64_t b1,
                    const std::vector<bool>& primes, std::uint64_t b2) {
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

    // Stage 1: multiply by every prime power up to B1, packed into 64-bit scalars.
    std::uint64_t scalar = 1;
    for (std::uint64_t p = 2; p <= b1; ++p) {
        if (!primes[p]) continue;
        std::uint64_t q = p;
        while (q <= b1 / p) q *= p;
        if (scalar > ~std::uint64_t{0} / q) {
            curve.multiply(x.data(), z.data(), scalar, work);
            scalar = 1;
        }
        scalar *= q;
    }
    curve.multiply(x.data(), z.data(), scalar, work);
    mpz_class g = m.gcd(z.data());
    if (g != 1) return proper(g, n);

    // Stage 2: every prime q in (B1, B2] is k D +- j with j < D / 2 coprime to D;
    // x(kD Q) = x(j Q) exactly when the order divides q, so multiply up
    // X_k - x_j Z_k with x_j = X_j / Z_j normalised by one batch inversion.
    const std::uint64_t half = kGiantStep / 2;
    std::vector<std::uint64_t> odd;  // the j used, ascending
    for (std::uint64_t j = 1; j < half; j += 2)
        if (std::gcd(j, kGiantStep) == 1) odd.push_back(j);
    // Odd multiples jQ: Q, then 3Q = Q + 2Q, (j + 2)Q = jQ + 2Q with difference (j - 2)Q.
    Residues bx(m, half / 2 + 1), bz(m, half / 2 + 1);  // slot (j - 1) / 2
    Residues two(m, 2);
    std::memcpy(bx[0], x.data(), m.limbs() * sizeof(mp_limb_t));
    std::memcpy(bz[0], z.data(), m.limbs() * sizeof(mp_limb_t));
    curve.dbl(two[0], two[1], x.data(), z.data());
    curve.add(bx[1], bz[1], two[0], two[1], bx[0], bz[0], bx[0], bz[0]);
    for (std::uint64_t k = 2; 2 * k + 1 < half; ++k)
        curve.add(bx[k], bz[k], bx[k - 1], bz[k - 1], two[0], two[1], bx[k - 2], bz[k - 2]);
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
    const std::uint64_t k0 = b1 / kGiantStep + 1;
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
        const std::uint64_t c = k * kGiantStep;
        for (std::size_t i = 0; i < odd.size(); ++i) {
            const std::uint64_t j = odd[i];
            const bool lo = c - j > b1 && c - j <= b2 && primes[c - j];
            const bool hi = c + j > b1 && c + j <= b2 && primes[c + j];
            if (!lo && !hi) continue;
            m.mul(acc[1], affine[i], gz);
            m.sub(acc[1], gx, acc[1]);
            m.mul(acc[0], acc[0], acc[1]);
        }
    };
    collect(k0, giant[kPx], giant[kPz]);
    for (std::uint64_t k = k0 + 1; k * kGiantStep <= b2 + half; ++k) {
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

mpz_class ecm(const mpz_class& n, const FactorDeadline& deadline) {
    const MontMpn m(n);
    std::mt19937_64 rng(mpz_get_ui(n.get_mpz_t()) ^ 0x9e3779b97f4a7c15ULL);
    // (B1, curves) at the levels suited to factors of about 15, 20, 25, 30, 35 digits.
    struct Level {
        std::uint64_t b1;
        int curves;
    };
    static constexpr Level kLevels[] = {{2000, 25}, {11000, 90}, {50000, 300}, {250000, 700}, {1000000, 1800}};
    for (std::size_t l = 0;; l = std::min(l + 1, std::size(kLevels) - 1)) {
        const Level level = kLevels[l];
        const std::uint64_t b2 = 100 * level.b1;
        const std::vector<bool> primes = sieve(b2 + kGiantStep);
        for (int c = 0; c < level.curves; ++c) {
            if (deadline.passed()) return 0;
            const unsigned long sigma = 6 + static_cast<unsigned long>(rng() % 4000000000ULL);
            mpz_class d = ecm_curve(m, n, sigma, level.b1, primes, b2);
            if (d != 0) return d;
        }
    }
}

}  // namespace orvanel::detail
