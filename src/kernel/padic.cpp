/*
 * Computes with p-adic numbers held as residues modulo p^r. Results are built through the
 * constructor, which checks the parameters and reduces the value, so the arithmetic may hand it
 * negative or oversized integers. The exponential and logarithm sum truncated series with extra
 * p-adic digits, to make up for those lost in dividing by p; the square root finds a root for a
 * small modulus and lifts it by Newton steps, with a separate path for p = 2. The constructor does
 * not test that p is prime: exp, log and sqrt raise an error when a step that relies on it fails.
 */
#include "kernel/padic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/error.h"

namespace orvanel {

namespace {

// Size of p^r in bits, r * log2(p) rounded up, saturating.
uint64_t modulus_bits(const mpz_class& p, uint64_t r) {
    // Splitting off the binary exponent keeps a p beyond the range of double finite. For p = 5 the
    // parts are 0.625 and 3, so r = 10 gives 23.2, rounded up to 24.
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, p.get_mpz_t());  // p = mantissa * 2^exponent
    const double bits = static_cast<double>(r) * (static_cast<double>(exponent) + std::log2(mantissa));
    // 1.8e19 lies just below 2^64, so the cast that follows stays in range; the negated comparison
    // also sends a NaN to the saturated result.
    if (!(bits < 1.8e19)) return UINT64_MAX;
    return static_cast<uint64_t>(std::ceil(bits));
}

mpz_class pow_ui(const mpz_class& p, uint64_t e) {
    mpz_class out;
    mpz_pow_ui(out.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e));
    return out;
}

// Non-negative remainder of a by m (m > 0).
void reduce(mpz_class& a, const mpz_class& m) { mpz_fdiv_r(a.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t()); }

// Number of factors p in the small positive integer i, and i with them removed.
uint64_t split_small(uint64_t& i, const mpz_class& p) {
    // i must not be 0, which would keep the division loop running for ever. With p = 2, i = 12
    // returns 2 and leaves 3.
    if (!p.fits_ulong_p()) return 0;
    const unsigned long q = p.get_ui();
    uint64_t e = 0;
    while (i % q == 0) {
        i /= q;
        ++e;
    }
    return e;
}

// Bounds the work before a series starts, as its loops run to 2r with numbers of at least the size
// of p^r. Dividing the limit by bits avoids the overflow that r * bits could have.
void require_series_size(const mpz_class& p, uint64_t r, const char* what) {
    const uint64_t bits = modulus_bits(p, r);
    if (bits == 0 || r > kPAdicMaxSeriesWork / bits) {
        throw Error(kErrLimit, std::string(what) + ": precision too large for the power series (limit " +
                                   std::to_string(kPAdicMaxSeriesWork) + " for r times the bits of p^r)");
    }
}

void require_compatible(const PAdicNumber& a, const PAdicNumber& b, const char* operation) {
    if (a.prime() != b.prime() || a.precision() != b.precision())
        throw Error(kErrIncompatible, std::string("p-adic ") + operation + " parameter mismatch");
}

// Square root of the unit a modulo the odd prime p (a a quadratic residue),
// by Tonelli-Shanks. Raises when p turns out not to be prime.
mpz_class tonelli_shanks(const mpz_class& a, const mpz_class& p) {
    const Error not_prime(kErrDomain, "p-adic sqrt requires a prime p");
    // Writes p - 1 as q * 2^s with q odd.
    mpz_class q = p - 1;
    uint64_t s = 0;
    while (mpz_even_p(q.get_mpz_t())) {
        q >>= 1;
        ++s;
    }
    // Looks for a non-residue z. For some composite p, such as a perfect square, the Jacobi symbol
    // is never -1, and the cap on tries ends the search.
    mpz_class z = 2;
    for (int tries = 0; mpz_jacobi(z.get_mpz_t(), p.get_mpz_t()) != -1; ++tries) {
        if (tries > 100000) throw not_prime;
        ++z;
    }
    mpz_class c, t, root, b;
    mpz_powm(c.get_mpz_t(), z.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
    mpz_powm(t.get_mpz_t(), a.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
    const mpz_class half = (q + 1) / 2;
    mpz_powm(root.get_mpz_t(), a.get_mpz_t(), half.get_mpz_t(), p.get_mpz_t());
    // Each round keeps root^2 = a * t (mod p) and lowers m, so at t = 1 root is the answer. For a
    // = 10, p = 13: q = 3, s = 2, z = 2, so c = 8, t = 12, root = 9; one round with i = 1 takes b
    // = 8 and gives t = 1 and root = 72 mod 13 = 7, and 49 mod 13 is 10.
    uint64_t m = s;
    while (t != 1) {
        uint64_t i = 0;
        mpz_class t2 = t;
        while (t2 != 1) {
            // For a prime p and a square a, i stays below m; reaching m shows that p is not prime.
            if (++i >= m) throw not_prime;
            t2 = t2 * t2 % p;
        }
        b = c;
        for (uint64_t k = 0; k + i + 1 < m; ++k) b = b * b % p;
        m = i;
        c = b * b % p;
        t = t * c % p;
        root = root * b % p;
    }
    return root;
}

// The smallest c in [0, p) with c*c = u (mod p), for odd p.
mpz_class residue_root(const mpz_class& u, const mpz_class& p) {
    const mpz_class target = u % p;
    // Below this bound c * c stays under 2^32, so it fits any unsigned long. Searching upwards
    // yields the smallest root: u = 2, p = 7 gives 3.
    if (p < 65536) {
        // Direct search, which also serves composite moduli.
        const unsigned long q = p.get_ui();
        const unsigned long want = target.get_ui();
        for (unsigned long c = 0; c < q; ++c) {
            if ((c * c) % q == want) return c;
        }
        throw Error(kErrDomain, "p-adic sqrt: unit is not a square mod p");
    }
    // Primality is tested first because, for a composite p, a Jacobi symbol of 1 does not prove
    // that a root exists.
    if (mpz_probab_prime_p(p.get_mpz_t(), 30) == 0) throw Error(kErrDomain, "p-adic sqrt requires a prime p");
    if (mpz_jacobi(target.get_mpz_t(), p.get_mpz_t()) != 1)
        throw Error(kErrDomain, "p-adic sqrt: unit is not a square mod p");
    mpz_class c = tonelli_shanks(target, p);
    // The roots are c and p - c; taking the smaller one agrees with what the direct search
    // returns.
    const mpz_class other = p - c;
    return other < c ? other : c;
}

// Root of the odd unit u modulo 2^r: the one = 1 (mod 4) in [0, 2^(max(r-1,1))).
mpz_class two_adic_unit_root(const mpz_class& u, uint64_t r) {
    // An odd square is 1 modulo 8. With r = 2 just the residue modulo 4 counts, and with r = 1 any
    // odd u passes; for r up to 3 the root is then 1.
    const unsigned long low = mpz_fdiv_ui(u.get_mpz_t(), 8);
    if ((r >= 3 && low != 1) || (r == 2 && low % 4 != 1))
        throw Error(kErrDomain, "p-adic sqrt: unit is not a square mod 8");
    if (r <= 3) return 1;
    // Newton step s -> s - (s^2 - u) / (2 s): a root modulo 2^k gives one modulo 2^(2k-2).
    mpz_class s = 1, e, inv, mod;
    // Starting at k = 3 matters, since 2k - 2 would not grow from k = 2. For u = 17, r = 5: s = 1
    // has e = -16, halved to -8, so s becomes 9 modulo 16; the next step, modulo 32, leaves 9, and
    // 81 mod 32 is 17.
    for (uint64_t k = 3; k < r;) {
        const uint64_t next = std::min<uint64_t>(2 * k - 2, r);
        mod = mpz_class(1) << next;
        e = s * s - u;
        // s and u are both odd, so s^2 - u is even and the division is exact.
        mpz_divexact_ui(e.get_mpz_t(), e.get_mpz_t(), 2);
        mpz_invert(inv.get_mpz_t(), s.get_mpz_t(), mod.get_mpz_t());
        s -= e * inv;
        reduce(s, mod);
        k = next;
    }
    // Negation turns a root that is 3 modulo 4 into one that is 1. Adding 2^(r-1) also gives a
    // root modulo 2^r, so the top bit can then be dropped.
    if (mpz_fdiv_ui(s.get_mpz_t(), 4) == 3) s = (mpz_class(1) << r) - s;
    mpz_fdiv_r_2exp(s.get_mpz_t(), s.get_mpz_t(), r - 1);
    return s;
}

}  // namespace

PAdicNumber::PAdicNumber(mpz_class p, uint64_t precision, mpz_class value)
    : p_(std::move(p)), precision_(precision), value_(std::move(value)) {
    if (p_ < 2) throw Error(kErrInvalidArgument, "PAdicNumber: p ≥ 2 required");
    if (precision_ == 0) throw Error(kErrInvalidArgument, "PAdicNumber: precision ≥ 1 required");
    // The size is estimated before modulus() is called, so an oversized p^r is refused without
    // being computed.
    if (modulus_bits(p_, precision_) > kPAdicMaxModulusBits) {
        throw Error(kErrLimit, "PAdicNumber: modulus p^r too large (limit " +
                                   std::to_string(kPAdicMaxModulusBits) + " bits)");
    }
    // The remainder is non-negative even for negative input: -1 with p = 5 and r = 2 is stored as
    // 24.
    reduce(value_, modulus());
}

PAdicNumber make_padic(const mpz_class& p, uint64_t precision, const mpz_class& value) {
    return PAdicNumber(p, precision, value);
}

mpz_class PAdicNumber::modulus() const { return pow_ui(p_, precision_); }

PAdicNumber operator+(const PAdicNumber& a, const PAdicNumber& b) {
    require_compatible(a, b, "addition");
    return PAdicNumber(a.prime(), a.precision(), a.value() + b.value());
}

PAdicNumber operator-(const PAdicNumber& a, const PAdicNumber& b) {
    require_compatible(a, b, "subtraction");
    return PAdicNumber(a.prime(), a.precision(), a.value() - b.value());
}

PAdicNumber operator*(const PAdicNumber& a, const PAdicNumber& b) {
    require_compatible(a, b, "multiplication");
    return PAdicNumber(a.prime(), a.precision(), a.value() * b.value());
}

// The divisor must be a unit. A nonzero multiple of p raises the error too, even where a quotient
// exists, as for 10 / 5 modulo 5^2.
PAdicNumber operator/(const PAdicNumber& a, const PAdicNumber& b) {
    require_compatible(a, b, "division");
    if (b.is_zero()) throw Error(kErrDivisionByZero, "p-adic division by zero");
    const mpz_class m = pow_ui(a.prime(), a.precision());
    mpz_class inv;
    if (mpz_invert(inv.get_mpz_t(), b.value().get_mpz_t(), m.get_mpz_t()) == 0)
        throw Error(kErrDivisionByZero, "p-adic division: divisor not invertible");
    return PAdicNumber(a.prime(), a.precision(), a.value() * inv);
}

PAdicNumber PAdicNumber::exp() const {
    if (mpz_divisible_p(value_.get_mpz_t(), p_.get_mpz_t()) == 0)
        throw Error(kErrDomain, "p-adic exp requires x ≡ 0 (mod p)");
    // The series converges only for v_p(x) > 1/(p-1): for p = 2 that is x = 0 (mod 4).
    if (p_ == 2 && mpz_fdiv_ui(value_.get_mpz_t(), 4) != 0)
        throw Error(kErrDomain, "p-adic exp requires x ≡ 0 (mod 4)");
    require_series_size(p_, precision_, "p-adic exp");
    const uint64_t r = precision_;
    // For a prime p and an x accepted above, x^i / i! is divisible by p^r from i = 2r on, so the
    // terms left out do not change the result.
    const uint64_t terms = 2 * r;
    // x^i / i! = (x^i / p^j) / u with j = v_p(i!) and u the unit part of i!.
    // Powers are kept modulo p^(r + J), J = v_p((2r-1)!), which leaves the
    // quotient by p^j exact modulo p^r.
    uint64_t big_j = 0;
    for (uint64_t i = 1; i < terms; ++i) {
        uint64_t k = i;
        big_j += split_small(k, p_);
    }
    const mpz_class m = modulus();
    const mpz_class work = pow_ui(p_, r + big_j);
    // For p = 3, r = 2, x = 3: J = 1, so powers are kept modulo 27 and the sum modulo 9. The sum
    // goes 1, 4, then 4 + 9 * 5 = 49, which is 4 again; at i = 3 the power is 0 and the result is
    // 4.
    mpz_class sum = 1, power = 1, p_part = 1, inv_unit = 1, inv, term;
    for (uint64_t i = 1; i < terms; ++i) {
        power *= value_;
        reduce(power, work);
        uint64_t unit = i;
        const uint64_t e = split_small(unit, p_);
        if (e > 0) p_part *= pow_ui(p_, e);
        if (unit != 1) {
            if (mpz_invert(inv.get_mpz_t(), mpz_class(static_cast<unsigned long>(unit)).get_mpz_t(),
                           m.get_mpz_t()) == 0)
                throw Error(kErrDomain, "p-adic exp requires a prime p");
            inv_unit *= inv;
            reduce(inv_unit, m);
        }
        if (power == 0) break;  // every later term vanishes too
        // p_part divides both x^i and the working modulus, so it still divides the reduced power,
        // as mpz_divexact requires.
        mpz_divexact(term.get_mpz_t(), power.get_mpz_t(), p_part.get_mpz_t());
        term *= inv_unit;
        sum += term;
        reduce(sum, m);
    }
    return PAdicNumber(p_, r, std::move(sum));
}

PAdicNumber PAdicNumber::log() const {
    mpz_class residue;
    mpz_fdiv_r(residue.get_mpz_t(), value_.get_mpz_t(), p_.get_mpz_t());
    if (residue != 1) throw Error(kErrDomain, "p-adic log requires x ≡ 1 (mod p)");
    require_series_size(p_, precision_, "p-adic log");
    const uint64_t r = precision_;
    const uint64_t terms = 2 * r;
    // s^i / i = (s^i / p^e) / u with e = v_p(i) <= J = max over i < 2r.
    uint64_t big_j = 0;
    // A maximum suffices here, where exp needs a sum, because each term is divided by i alone and
    // not by i!.
    for (uint64_t i = 1; i < terms; ++i) {
        uint64_t k = i;
        big_j = std::max(big_j, split_small(k, p_));
    }
    const mpz_class m = modulus();
    const mpz_class work = pow_ui(p_, r + big_j);
    const mpz_class s = value_ - 1;
    // Undoes the example of exp: for x = 4, p = 3, r = 2, s is 3, and the sum goes from 3 to 3 - 9
    // * 5 = -42, which is 3 modulo 9; the next power is 0 modulo 27.
    mpz_class sum = 0, power = 1, inv, term;
    for (uint64_t i = 1; i < terms; ++i) {
        power *= s;
        reduce(power, work);
        if (power == 0) break;
        uint64_t unit = i;
        const uint64_t e = split_small(unit, p_);
        if (e > 0) {
            mpz_divexact(term.get_mpz_t(), power.get_mpz_t(), pow_ui(p_, e).get_mpz_t());
        } else {
            term = power;
        }
        if (unit != 1) {
            if (mpz_invert(inv.get_mpz_t(), mpz_class(static_cast<unsigned long>(unit)).get_mpz_t(),
                           m.get_mpz_t()) == 0)
                throw Error(kErrDomain, "p-adic log requires a prime p");
            term *= inv;
        }
        if (i % 2 == 1) {
            sum += term;
        } else {
            sum -= term;
        }
        reduce(sum, m);
    }
    return PAdicNumber(p_, r, std::move(sum));
}

PAdicNumber PAdicNumber::sqrt() const {
    // Zero has no unit part to take a root of and is its own root. Past this point the valuation v
    // is below r.
    if (is_zero()) return *this;
    const uint64_t v = valuation();
    if (v % 2 != 0) throw Error(kErrDomain, "p-adic sqrt requires even valuation");
    const uint64_t r = precision_;
    const mpz_class m = modulus();
    mpz_class u;
    mpz_divexact(u.get_mpz_t(), value_.get_mpz_t(), pow_ui(p_, v).get_mpz_t());
    mpz_class root;
    if (p_ == 2) {
        root = two_adic_unit_root(u, r);
    } else {
        root = residue_root(u, p_);
        // Newton lifting: a root modulo k gives one modulo k^2.
        mpz_class k = p_, k2, d, w;
        // The root's precision doubles each round, so k may pass m; the constructor reduces the
        // excess. For u = 2, p = 7, r = 2: root 3 gives d = 7, the inverse of 6 modulo 49 is 41,
        // and 3 - 287 reduces to 10, whose square 100 is 2 modulo 49.
        while (k < m) {
            k2 = k * k;
            d = root * root - u;
            reduce(d, k2);
            w = 2 * root;
            if (mpz_invert(w.get_mpz_t(), w.get_mpz_t(), k2.get_mpz_t()) == 0)
                throw Error(kErrDomain, "p-adic sqrt requires a prime p");
            root -= d * w;
            reduce(root, k2);
            k = std::move(k2);
        }
    }
    // x was split as p^v * u, so its root takes half of v, which is why v had to be even.
    root *= pow_ui(p_, v / 2);
    return PAdicNumber(p_, r, std::move(root));
}

uint64_t PAdicNumber::valuation() const {
    // Zero is divisible by p^r, and the stored digits tell no more, so the precision is returned.
    // For a nonzero value the factors are counted: 18 with p = 3 gives 2.
    if (is_zero()) return precision_;
    mpz_class rest;
    return mpz_remove(rest.get_mpz_t(), value_.get_mpz_t(), p_.get_mpz_t());
}

std::string PAdicNumber::to_string() const {
    return value_.get_str() + " mod " + p_.get_str() + "^" + std::to_string(precision_);
}

}  // namespace orvanel
