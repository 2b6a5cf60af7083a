#include "numtheory/s_units.h"

#include <algorithm>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {
namespace {

// K = Q(sqrt(-d)) with -d = s g^2, s square-free, and D the field discriminant
// (s or 4s): sqrt(D) = (c/g) sqrt(-d) with c = 1 or 2.
struct Field {
    mpz_class d, D, g;
    int c;
};

Field field_of(const mpz_class& d) {
    Field f{d, 0, 1, 1};
    mpz_class s = -1;
    for (const IntegerFactor& pf : factor_integer(d)) {
        mpz_class pk;
        mpz_pow_ui(pk.get_mpz_t(), pf.prime.get_mpz_t(), static_cast<unsigned long>(pf.exponent / 2));
        f.g *= pk;
        if (pf.exponent % 2) s *= pf.prime;
    }
    if (mpz_fdiv_ui(s.get_mpz_t(), 4) == 1) {
        f.D = s;
    } else {
        f.D = 4 * s;
        f.c = 2;
    }
    return f;
}

// A square root of D modulo the odd prime p (D a non-zero square mod p).
mpz_class sqrt_mod_prime(const mpz_class& D, const mpz_class& p) {
    mpz_class a;
    mpz_mod(a.get_mpz_t(), D.get_mpz_t(), p.get_mpz_t());
    // Tonelli-Shanks: p - 1 = q 2^s
    mpz_class q = p - 1;
    unsigned long s = 0;
    while (mpz_even_p(q.get_mpz_t())) {
        q >>= 1;
        ++s;
    }
    mpz_class z = 2;
    while (mpz_legendre(z.get_mpz_t(), p.get_mpz_t()) != -1) ++z;
    mpz_class m_c, t, r, e;
    mpz_powm(m_c.get_mpz_t(), z.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
    mpz_powm(t.get_mpz_t(), a.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
    e = (q + 1) / 2;
    mpz_powm(r.get_mpz_t(), a.get_mpz_t(), e.get_mpz_t(), p.get_mpz_t());
    unsigned long m = s;
    while (t != 1) {
        check_wall_clock();
        unsigned long i = 0;
        mpz_class t2 = t;
        while (t2 != 1) {
            t2 = t2 * t2 % p;
            ++i;
        }
        mpz_class b = m_c;
        for (unsigned long k = 0; k + i + 1 < m; ++k) b = b * b % p;
        m = i;
        m_c = b * b % p;
        t = t * m_c % p;
        r = r * b % p;
    }
    return r;
}

// B with B^2 = D (mod 4 p^k), B = D (mod 2), B = sign * root (mod p) for odd p
// (sign * B = 1 (mod 4) for p = 2): the ideal P^k = (p^k, (B + sqrt(D))/2).
mpz_class ideal_root(const mpz_class& D, const mpz_class& p, unsigned long k, int sign, const mpz_class& pk) {
    mpz_class B;
    if (p == 2) {
        // odd B with B^2 = D (mod 2^(k+2)), lifted bit by bit from B = 1 (D = 1 mod 8)
        B = 1;
        for (unsigned long m = 4; m <= k + 2; ++m) {
            mpz_class mod = mpz_class(1) << m;
            mpz_class diff = B * B - D;
            if (!mpz_divisible_p(diff.get_mpz_t(), mod.get_mpz_t())) B += mpz_class(1) << (m - 2);
        }
        if (sign < 0) B = -B;
        return B;
    }
    B = sqrt_mod_prime(D, p);
    if (2 * B > p) B = p - B;  // the smaller root names the first ideal
    if (sign < 0) B = p - B;
    // Hensel: B <- B - (B^2 - D) / (2B) modulo p^j, j doubling up to k
    mpz_class mod = p, inv, t;
    while (mod < pk) {
        mod = mod * mod;
        if (mod > pk) mod = pk;
        const mpz_class two_b = 2 * B;
        mpz_invert(inv.get_mpz_t(), two_b.get_mpz_t(), mod.get_mpz_t());
        t = (B * B - D) * inv;
        B = B - t;
        mpz_mod(B.get_mpz_t(), B.get_mpz_t(), mod.get_mpz_t());
    }
    mpz_mod(B.get_mpz_t(), B.get_mpz_t(), pk.get_mpz_t());
    if (mpz_odd_p(B.get_mpz_t()) != mpz_odd_p(D.get_mpz_t())) B += pk;
    return B;
}

std::string generator_text(const Field& f, const mpz_class& x, const mpz_class& y) {
    // (x + y sqrt(D))/2 = x/2 + (y c / (2 g)) sqrt(-d)
    mpq_class u(x, mpz_class(2)), v(mpz_class(y * f.c), mpz_class(2 * f.g));
    u.canonicalize();
    v.canonicalize();
    return quadratic_surd_text(f.d, u, v);
}

// alpha = (x + y sqrt(D))/2 of norm 4N/4 = N lying in (p^k, (B + sqrt(D))/2):
// the least y >= 0 (then x >= 0 before -x). False when there is none.
bool find_generator(const Field& f, const mpz_class& N, const mpz_class* B, const mpz_class& pk, mpz_class& gx,
                    mpz_class& gy, std::uint64_t& budget) {
    const mpz_class four_n = 4 * N, absD = -f.D;
    mpz_class r, x;
    for (mpz_class y = 0;; ++y) {
        check_wall_clock();
        r = four_n - absD * y * y;
        if (sgn(r) < 0) return false;
        if (budget == 0)
            throw Error(kErrLimit, "s_units: no generator within the search bound");
        --budget;
        if (!is_perfect_square(r, &x)) continue;
        for (int sx : {1, -1}) {
            for (int sy : {1, -1}) {
                const mpz_class X = sx * x, Y = sy * y;
                if (B != nullptr) {
                    // (X - Y B)/2 = 0 (mod p^k)
                    const mpz_class t = X - Y * *B;
                    if (mpz_odd_p(t.get_mpz_t())) continue;
                    const mpz_class half = t / 2;
                    if (!mpz_divisible_p(half.get_mpz_t(), pk.get_mpz_t())) continue;
                }
                gx = X;
                gy = Y;
                return true;
            }
        }
    }
}

}  // namespace

std::string quadratic_surd_text(const mpz_class& d, const mpq_class& u, const mpq_class& v) {
    std::string s = u.get_str();
    if (sgn(v) == 0) return s;
    const mpq_class av = abs(v);
    s += sgn(v) > 0 ? " + " : " - ";
    return s + av.get_str() + "*sqrt(-" + d.get_str() + ")";
}

SUnitsResult s_units(const mpz_class& d, const std::vector<mpz_class>& primes) {
    if (sgn(d) <= 0) throw Error(kErrInvalidArgument, "s_units: d must be positive");
    const Field f = field_of(d);
    std::int64_t h = 0;  // class number, counted when first needed
    SUnitsResult result;
    std::vector<mpz_class> seen;
    for (const mpz_class& p : primes) {
        if (!is_probable_prime(p)) throw Error(kErrInvalidArgument, "s_units: " + p.get_str() + " is not a prime");
        if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
        seen.push_back(p);
        const int chi = kronecker_symbol(f.D, p);
        if (chi == -1) {  // inert: (p) is prime
            result.generators.push_back(quadratic_surd_text(f.d, mpq_class(p), mpq_class(0)));
            ++result.rank;
            continue;
        }
        if (h == 0) h = class_number_imag(QuadraticField(f.D));
        const int ideals = chi == 0 ? 1 : 2;
        for (int which = 0; which < ideals; ++which) {
            std::uint64_t budget = kMaxSUnitSearch;
            mpz_class gx, gy, pk = 1;
            bool found = false;
            for (std::int64_t k = 1; k <= h && !found; ++k) {
                pk *= p;
                if (chi == 0) {
                    // the only ideal of its norm: any alpha of norm p^k generates P^k
                    found = find_generator(f, pk, nullptr, pk, gx, gy, budget);
                } else {
                    const mpz_class B = ideal_root(f.D, p, static_cast<unsigned long>(k), which == 0 ? 1 : -1, pk);
                    found = find_generator(f, pk, &B, pk, gx, gy, budget);
                }
            }
            if (!found) throw Error(kErrDomain, "s_units: internal check failed");
            result.generators.push_back(generator_text(f, gx, gy));
            ++result.rank;
        }
    }
    return result;
}

}  // namespace orvanel
