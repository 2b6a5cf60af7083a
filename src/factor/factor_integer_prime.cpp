// Probable-prime tests of large integers that read the clock between the
// multiplications of their modular powers: a strong test to a given base and the
// strong Lucas test with Selfridge's parameters, together the Baillie-PSW test.
#include <gmp.h>

#include "factor/factor_integer_internal.h"
#include "kernel/wall_clock.h"

namespace orvanel::detail {

BarrettModulus::BarrettModulus(const mpz_class& modulus)
    : n_(modulus), bits_(mpz_sizeinbase(modulus.get_mpz_t(), 2)) {
    mpz_class power;
    mpz_setbit(power.get_mpz_t(), 2 * bits_);
    mpz_fdiv_q(mu_.get_mpz_t(), power.get_mpz_t(), n_.get_mpz_t());
}

void BarrettModulus::reduce(mpz_class& x) const {
    if (x < n_ && sgn(x) >= 0) return;
    if (sgn(x) < 0 || mpz_sizeinbase(x.get_mpz_t(), 2) > 2 * bits_) {
        mpz_mod(x.get_mpz_t(), x.get_mpz_t(), n_.get_mpz_t());
        return;
    }
    // q = floor(floor(x / 2^(k-1)) mu / 2^(k+1)) falls short of floor(x / n) by at most 2.
    mpz_tdiv_q_2exp(q_.get_mpz_t(), x.get_mpz_t(), bits_ - 1);
    mpz_mul(q_.get_mpz_t(), q_.get_mpz_t(), mu_.get_mpz_t());
    mpz_tdiv_q_2exp(q_.get_mpz_t(), q_.get_mpz_t(), bits_ + 1);
    mpz_submul(x.get_mpz_t(), q_.get_mpz_t(), n_.get_mpz_t());
    while (x >= n_) x -= n_;
}

void BarrettModulus::mul(mpz_class& r, const mpz_class& a, const mpz_class& b) const {
    mpz_mul(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    reduce(r);
}

void BarrettModulus::sqr(mpz_class& r, const mpz_class& a) const {
    mpz_mul(r.get_mpz_t(), a.get_mpz_t(), a.get_mpz_t());
    reduce(r);
}

mpz_class polled_power(const mpz_class& base, const mpz_class& exponent, const BarrettModulus& m) {
    mpz_class a = base;
    m.reduce(a);
    if (sgn(exponent) == 0) return m.modulus() == 1 ? mpz_class(0) : mpz_class(1);
    // Left-to-right sliding windows of up to 5 bits over the odd powers a, a^3, ..., a^31.
    constexpr int kWindow = 5;
    mpz_class odd[1 << (kWindow - 1)];
    odd[0] = a;
    mpz_class a2;
    m.sqr(a2, a);
    for (int i = 1; i < (1 << (kWindow - 1)); ++i) m.mul(odd[i], odd[i - 1], a2);
    mpz_srcptr e = exponent.get_mpz_t();
    long i = static_cast<long>(mpz_sizeinbase(e, 2)) - 1;
    mpz_class r;
    bool started = false;
    while (i >= 0) {
        check_wall_clock();
        if (!mpz_tstbit(e, static_cast<mp_bitcnt_t>(i))) {
            m.sqr(r, r);
            --i;
            continue;
        }
        long j = i - kWindow + 1 < 0 ? 0 : i - kWindow + 1;
        while (!mpz_tstbit(e, static_cast<mp_bitcnt_t>(j))) ++j;
        unsigned v = 0;
        for (long l = i; l >= j; --l) {
            v = 2 * v + static_cast<unsigned>(mpz_tstbit(e, static_cast<mp_bitcnt_t>(l)));
            if (started) m.sqr(r, r);
        }
        if (started) m.mul(r, r, odd[v >> 1]);
        else r = odd[v >> 1];
        started = true;
        i = j - 1;
    }
    return r;
}

bool strong_probable_prime(const mpz_class& n, const mpz_class& base) {
    if (n < 2) return false;
    if (mpz_even_p(n.get_mpz_t())) return n == 2;
    if (n == 3) return true;
    const BarrettModulus m(n);
    mpz_class a = base;
    m.reduce(a);
    if (a <= 1 || a == n - 1) return true;  // trivial bases prove nothing
    const mpz_class minus_one = n - 1;
    mpz_class d = minus_one;
    const mp_bitcnt_t s = mpz_scan1(d.get_mpz_t(), 0);
    mpz_tdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), s);
    mpz_class x = polled_power(a, d, m);
    if (x == 1 || x == minus_one) return true;
    for (mp_bitcnt_t r = 1; r < s; ++r) {
        check_wall_clock();
        m.sqr(x, x);
        if (x == minus_one) return true;
        if (x == 1) return false;
    }
    return false;
}

namespace {

/// x / 2 modulo the odd n, for 0 <= x < n.
void halve_mod(mpz_class& x, const mpz_class& n) {
    if (mpz_odd_p(x.get_mpz_t())) x += n;
    mpz_tdiv_q_2exp(x.get_mpz_t(), x.get_mpz_t(), 1);
}

}  // namespace

bool strong_lucas_probable_prime(const mpz_class& n) {
    if (n < 2) return false;
    if (mpz_even_p(n.get_mpz_t())) return n == 2;
    if (mpz_perfect_square_p(n.get_mpz_t())) return false;  // no D below would have (D/n) = -1
    // Selfridge: the first D of 5, -7, 9, -11, ... with (D/n) = -1; P = 1, Q = (1 - D) / 4.
    long d_value = 5;
    for (;;) {
        check_wall_clock();
        const mpz_class d_big(d_value);
        const int j = mpz_jacobi(d_big.get_mpz_t(), n.get_mpz_t());
        if (j == -1) break;
        // A common factor other than n itself.
        if (j == 0 && mpz_cmpabs_ui(n.get_mpz_t(), static_cast<unsigned long>(d_value < 0 ? -d_value : d_value)) != 0)
            return false;
        d_value = d_value > 0 ? -(d_value + 2) : -d_value + 2;
    }
    const BarrettModulus m(n);
    mpz_class dm(d_value), q((1 - d_value) / 4);
    m.reduce(dm);
    m.reduce(q);
    // n + 1 = k 2^s with k odd; U_k, V_k and Q^k by doubling from the top bit of k.
    mpz_class k = n + 1;
    const mp_bitcnt_t s = mpz_scan1(k.get_mpz_t(), 0);
    mpz_tdiv_q_2exp(k.get_mpz_t(), k.get_mpz_t(), s);
    mpz_class u = 1, v = 1, qk = q, t, w;  // index 1: U = 1, V = P = 1
    for (long i = static_cast<long>(mpz_sizeinbase(k.get_mpz_t(), 2)) - 2; i >= 0; --i) {
        check_wall_clock();
        // U_2j = U_j V_j, V_2j = V_j^2 - 2 Q^j, Q^2j = (Q^j)^2.
        m.mul(u, u, v);
        m.sqr(v, v);
        v -= qk;
        v -= qk;
        m.reduce(v);
        m.sqr(qk, qk);
        if (mpz_tstbit(k.get_mpz_t(), static_cast<mp_bitcnt_t>(i))) {
            // U_(j+1) = (P U_j + V_j) / 2, V_(j+1) = (D U_j + P V_j) / 2, Q^(j+1) = Q^j Q.
            t = u + v;
            m.reduce(t);
            m.mul(w, dm, u);
            w += v;
            m.reduce(w);
            halve_mod(t, n);
            halve_mod(w, n);
            u = t;
            v = w;
            m.mul(qk, qk, q);
        }
    }
    if (sgn(u) == 0 || sgn(v) == 0) return true;
    for (mp_bitcnt_t r = 1; r < s; ++r) {
        check_wall_clock();
        m.sqr(v, v);
        v -= qk;
        v -= qk;
        m.reduce(v);
        if (sgn(v) == 0) return true;
        m.sqr(qk, qk);
    }
    return false;
}

bool polled_probable_prime(const mpz_class& n) {
    if (n < 2) return false;
    for (unsigned long p = 2; p < 1000; p += (p == 2 ? 1 : 2)) {
        if (mpz_divisible_ui_p(n.get_mpz_t(), p)) return mpz_cmp_ui(n.get_mpz_t(), p) == 0;
    }
    if (!strong_probable_prime(n, 2) || !strong_lucas_probable_prime(n)) return false;
    // One more strong test to a base drawn from n, as GMP adds to Baillie-PSW.
    mpz_class base, mersenne;
    mpz_setbit(mersenne.get_mpz_t(), 61);
    mersenne -= 1;
    mpz_mod(base.get_mpz_t(), n.get_mpz_t(), mersenne.get_mpz_t());
    base = base * base + 3;
    return strong_probable_prime(n, base % (n - 3) + 2);
}

}  // namespace orvanel::detail
