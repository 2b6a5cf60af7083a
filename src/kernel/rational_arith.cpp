// Rational arithmetic: special values first, then operands of at most 32 bits
// (64-bit machine arithmetic), then one-word operands (128-bit arithmetic),
// then GMP with scratch integers from the per-thread pool.
#include "kernel/error.h"
#include "kernel/gmp_pool.h"
#include "kernel/int_util.h"
#include "kernel/rational.h"
#include "kernel/rational_impl.h"

namespace orvanel {

using namespace rational_impl;

namespace {

// ---- word tier: every integer has one limb below 2^63; products fit 128 bits.

using i128 = __int128;

inline bool word63(mpz_srcptr z, std::int64_t& v) {
    const int s = z->_mp_size;
    if (s == 0) {
        v = 0;
        return true;
    }
    if ((s == 1 || s == -1) && z->_mp_d[0] < (std::uint64_t{1} << 63)) {
        v = s > 0 ? static_cast<std::int64_t>(z->_mp_d[0]) : -static_cast<std::int64_t>(z->_mp_d[0]);
        return true;
    }
    return false;
}

inline bool word_operands(const mpz_class& na, const mpz_class& da, const mpz_class& nb, const mpz_class& db,
                          SmallOperands& s) {
    return word63(na.get_mpz_t(), s.na) && word63(da.get_mpz_t(), s.da) && word63(nb.get_mpz_t(), s.nb) &&
           word63(db.get_mpz_t(), s.db);
}

// The word tier writes only Rational's own integers: one-word results go to
// the numerator's spare limb (spare, for the numerator) or a shared limb
// without allocating when they can (store_word).
inline void set_u128(mpz_ptr z, u128 v, mp_limb_t* spare) {
    const auto hi = static_cast<std::uint64_t>(v >> 64), lo = static_cast<std::uint64_t>(v);
    if (hi == 0) {
        store_word(z, lo, false, spare);
        return;
    }
    const std::uint64_t words[2] = {lo, hi};
    mpz_import(z, 2, -1, sizeof(std::uint64_t), 0, 0, words);
}

inline void set_i128(mpz_ptr z, i128 v, mp_limb_t* spare) {
    set_u128(z, v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v), spare);
    if (v < 0) z->_mp_size = -z->_mp_size;
}

inline u128 magnitude128(i128 v) { return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v); }

// gcd of a 128-bit value and a word.
inline std::uint64_t gcd_u128_u64(u128 a, std::uint64_t b) {
    if (b == 0) return static_cast<std::uint64_t>(a);  // callers keep a below 2^64 then
    return gcd_u64(static_cast<std::uint64_t>(a % b), b);
}

// na/da +- nb/db in lowest terms; |n| < 2^63, 0 < d < 2^63.
void add_words(mpz_ptr num, mp_limb_t* spare, mpz_ptr den, const SmallOperands& s, bool subtract) {
    const i128 nb = subtract ? -static_cast<i128>(s.nb) : static_cast<i128>(s.nb);
    const auto da = static_cast<std::uint64_t>(s.da), db = static_cast<std::uint64_t>(s.db);
    if (da == db) {
        const i128 n = s.na + nb;  // |n| < 2^64
        const std::uint64_t g = gcd_u128_u64(magnitude128(n), da);
        set_i128(num, n / static_cast<i128>(g), spare);
        store_word(den, da / g, false, nullptr);
        return;
    }
    const std::uint64_t g = gcd_u64(da, db);
    if (g == 1) {
        set_i128(num, static_cast<i128>(s.na) * db + nb * da, spare);
        set_u128(den, static_cast<u128>(da) * db, nullptr);
        return;
    }
    const std::uint64_t da_g = da / g;
    const i128 n = static_cast<i128>(s.na) * (db / g) + nb * da_g;
    const std::uint64_t g2 = gcd_u128_u64(magnitude128(n), g);
    set_i128(num, n / static_cast<i128>(g2), spare);
    set_u128(den, static_cast<u128>(da_g) * (db / g2), nullptr);
}

// (na/da) * (nb/db) with cross-cancellation.
void mul_words(mpz_ptr num, mp_limb_t* spare, mpz_ptr den, const SmallOperands& s) {
    const std::uint64_t g1 = gcd_u64(magnitude(s.na), static_cast<std::uint64_t>(s.db));
    const std::uint64_t g2 = gcd_u64(magnitude(s.nb), static_cast<std::uint64_t>(s.da));
    const auto ig1 = static_cast<std::int64_t>(g1), ig2 = static_cast<std::int64_t>(g2);
    set_i128(num, static_cast<i128>(s.na / ig1) * (s.nb / ig2), spare);
    set_u128(den, static_cast<u128>(static_cast<std::uint64_t>(s.da) / g2) * (static_cast<std::uint64_t>(s.db) / g1), nullptr);
}

// (na/da) / (nb/db), nb != 0.
void div_words(mpz_ptr num, mp_limb_t* spare, mpz_ptr den, const SmallOperands& s) {
    const auto g1 = static_cast<std::int64_t>(gcd_u64(magnitude(s.na), magnitude(s.nb)));
    const auto g2 = static_cast<std::int64_t>(
        gcd_u64(static_cast<std::uint64_t>(s.da), static_cast<std::uint64_t>(s.db)));
    i128 n = static_cast<i128>(s.na / g1) * (s.db / g2);
    i128 d = static_cast<i128>(s.da / g2) * (s.nb / g1);
    if (d < 0) {
        n = -n;
        d = -d;
    }
    set_i128(num, n, spare);
    set_u128(den, static_cast<u128>(d), nullptr);
}

}  // namespace

// ------------------------------------------------------------------ arithmetic

void Rational::add_into(Rational& r, const Rational& a, const Rational& b, bool subtract) {
    if (b.is_zero()) {
        r = a;
        return;
    }
    if (a.is_zero()) {
        r = b;
        if (subtract) r.negate_in_place();
        return;
    }
    mpz_srcptr na = a.num_.get_mpz_t(), da = a.den_.get_mpz_t();
    mpz_srcptr nb = b.num_.get_mpz_t(), db = b.den_.get_mpz_t();

    SmallOperands s;
    if (small_operands(a.num_, a.den_, b.num_, b.den_, s)) {
        // |n| <= 2^31 and 0 < d < 2^31: products stay below 2^62, sums below 2^63.
        if (subtract) s.nb = -s.nb;
        if (s.da == s.db) {
            r.set_small(s.na + s.nb, s.da);
            return;
        }
        // With g = gcd(da, db) only g can share factors with the numerator
        // over lcm(da, db); coprime denominators need no reduction at all.
        const auto da = static_cast<std::uint64_t>(s.da), db = static_cast<std::uint64_t>(s.db);
        const std::uint64_t g = gcd_u64(da, db);
        if (g == 1) {
            r.set_small_reduced(s.na * s.db + s.nb * s.da, da * db);
            return;
        }
        const std::int64_t n = s.na * static_cast<std::int64_t>(db / g) + s.nb * static_cast<std::int64_t>(da / g);
        const std::uint64_t un = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
        const std::uint64_t g2 = gcd_u64(un, g);  // n = 0 gives g2 = g and a zero numerator
        r.set_small_reduced(n / static_cast<std::int64_t>(g2), (da / g) * (db / g2));
        return;
    }
    if (word_operands(a.num_, a.den_, b.num_, b.den_, s)) {
        add_words(r.num_.get_mpz_t(), &r.num_limb_, r.den_.get_mpz_t(), s, subtract);
        r.invalidate_caches();
        r.update_flags();
        return;
    }

    // GMP tiers: r's integers may be inputs too (r aliasing a or b), so they
    // get storage of their own before GMP writes them.
    r.own_storage();
    if (mpz_equal(da, db)) {
        GmpTemp t;
        if (subtract)
            mpz_sub(t, na, nb);
        else
            mpz_add(t, na, nb);
        r.set_reduced(t, da);  // da may be r.den_
        return;
    }

    if (is_unit_den(da) || is_unit_den(db)) {
        // Integer and fraction: n/d + m = (n + m*d)/d is already in lowest terms.
        const bool a_int = is_unit_den(da);
        mpz_srcptr m = a_int ? na : nb;     // the integer
        mpz_srcptr n = a_int ? nb : na;     // the fraction's numerator
        mpz_srcptr d = a_int ? db : da;     // and denominator
        GmpTemp t;
        mpz_mul(t, m, d);
        if (!subtract)
            mpz_add(t, t, n);
        else if (a_int)
            mpz_sub(t, t, n);  // m - n/d
        else
            mpz_sub(t, n, t);  // n/d - m
        r.invalidate_caches();
        copy_integer(r.den_.get_mpz_t(), d, nullptr);  // d is not r's numerator
        mpz_set(r.num_.get_mpz_t(), t);
        r.update_flags();
        return;
    }

    // Different denominators: with g = gcd(da, db), the sum is
    // (na*(db/g) + nb*(da/g)) / lcm, and only g can share factors with that
    // numerator, so the final reduction is by a gcd with g alone. The
    // numerator is built in place (fused multiply-add) unless r is b, whose
    // numerator is still needed.
    GmpTempBlock t(4);
    mpz_ptr g = t[0], da_g = t[1], db_g = t[2];
    mpz_ptr n = &r == &b ? t[3] : r.num_.get_mpz_t();
    r.invalidate_caches();
    gcd_into(g, da, db);
    if (mpz_cmp_ui(g, 1) == 0) {
        mpz_mul(n, na, db);
        if (subtract)
            mpz_submul(n, nb, da);
        else
            mpz_addmul(n, nb, da);
        mpz_mul(r.den_.get_mpz_t(), da, db);  // gcd(n, da*db) = 1 already
        if (n != r.num_.get_mpz_t()) mpz_set(r.num_.get_mpz_t(), n);
        r.update_flags();
        return;
    }
    mpz_divexact(da_g, da, g);
    mpz_divexact(db_g, db, g);
    mpz_mul(n, na, db_g);
    if (subtract)
        mpz_submul(n, nb, da_g);
    else
        mpz_addmul(n, nb, da_g);
    if (n->_mp_size == 0) {
        r.set_small_reduced(0, 1);
        return;
    }
    mpz_ptr w = db_g;
    gcd_into(w, n, g);  // the only common factor of n and lcm(da, db)
    if (mpz_cmp_ui(w, 1) == 0) {
        mpz_mul(r.den_.get_mpz_t(), da_g, db);  // db may be r.den_
        if (n != r.num_.get_mpz_t()) mpz_set(r.num_.get_mpz_t(), n);
    } else {
        mpz_divexact(r.num_.get_mpz_t(), n, w);
        mpz_divexact(g, db, w);
        mpz_mul(r.den_.get_mpz_t(), da_g, g);
    }
    r.update_flags();
}

void Rational::mul_into(Rational& r, const Rational& a, const Rational& b) {
    const std::uint8_t fa = a.flags_, fb = b.flags_;
    if (fa & RationalFlags::ONE) {
        r = b;
        return;
    }
    if (fb & RationalFlags::ONE) {
        r = a;
        return;
    }
    if ((fa | fb) & RationalFlags::ZERO) {
        r = shared_constant(0);
        return;
    }
    if (fa & RationalFlags::MINUS_ONE) {
        r = b;
        r.negate_in_place();
        return;
    }
    if (fb & RationalFlags::MINUS_ONE) {
        r = a;
        r.negate_in_place();
        return;
    }

    SmallOperands s;
    if (small_operands(a.num_, a.den_, b.num_, b.den_, s)) {
        // Cancel across: gcd(na, db) and gcd(nb, da) leave the product reduced.
        const std::uint64_t g1 = s.db == 1 ? 1 : gcd_u64(magnitude(s.na), static_cast<std::uint64_t>(s.db));
        const std::uint64_t g2 = s.da == 1 ? 1 : gcd_u64(magnitude(s.nb), static_cast<std::uint64_t>(s.da));
        const auto ig1 = static_cast<std::int64_t>(g1), ig2 = static_cast<std::int64_t>(g2);
        r.set_small_reduced((s.na / ig1) * (s.nb / ig2), static_cast<std::uint64_t>((s.da / ig2) * (s.db / ig1)));
        return;
    }
    if (word_operands(a.num_, a.den_, b.num_, b.den_, s)) {
        mul_words(r.num_.get_mpz_t(), &r.num_limb_, r.den_.get_mpz_t(), s);
        r.invalidate_caches();
        r.update_flags();
        return;
    }

    if ((fa | fb) & RationalFlags::TWO) {
        // 2 * n/d: since gcd(n, d) = 1, the product reduces exactly when d is even.
        const Rational& x = (fa & RationalFlags::TWO) ? b : a;
        if (&r != &x) r = x;
        r.own_storage();
        r.invalidate_caches();
        mpz_ptr n = r.num_.get_mpz_t(), d = r.den_.get_mpz_t();
        if (mpz_even_p(d))
            mpz_tdiv_q_2exp(d, d, 1);
        else
            mpz_mul_2exp(n, n, 1);
        r.update_flags();
        return;
    }

    mpz_srcptr na = a.num_.get_mpz_t(), da = a.den_.get_mpz_t();
    mpz_srcptr nb = b.num_.get_mpz_t(), db = b.den_.get_mpz_t();
    r.own_storage();  // r may alias a or b
    if (is_unit_den(da) && is_unit_den(db)) {
        mpz_mul(r.num_.get_mpz_t(), na, nb);
        store_word(r.den_.get_mpz_t(), 1, false, nullptr);
        r.invalidate_caches();
        r.update_flags();
        return;
    }
    // Cancel across before multiplying: with g1 = gcd(na, db), g2 = gcd(nb, da),
    // (na/g1 * nb/g2) / (da/g2 * db/g1) is already in lowest terms.
    GmpTempBlock t(6);
    mpz_srcptr x_na = na, x_nb = nb, x_da = da, x_db = db;
    if (!is_unit_den(db)) {
        gcd_into(t[0], na, db);
        if (mpz_cmp_ui(t[0], 1) != 0) {
            mpz_divexact(t[1], na, t[0]);
            mpz_divexact(t[2], db, t[0]);
            x_na = t[1];
            x_db = t[2];
        }
    }
    if (!is_unit_den(da)) {
        gcd_into(t[0], nb, da);
        if (mpz_cmp_ui(t[0], 1) != 0) {
            mpz_divexact(t[3], nb, t[0]);
            mpz_divexact(t[4], da, t[0]);
            x_nb = t[3];
            x_da = t[4];
        }
    }
    // The numerator goes to a scratch integer first: r may alias a or b, and the
    // denominator still reads their integers.
    mpz_mul(t[5], x_na, x_nb);
    mpz_mul(r.den_.get_mpz_t(), x_da, x_db);
    mpz_set(r.num_.get_mpz_t(), t[5]);
    r.invalidate_caches();
    r.update_flags();
}

void Rational::div_into(Rational& r, const Rational& a, const Rational& b) {
    if (b.is_zero()) throw Error(kErrDivisionByZero, "division by zero");
    if (a.is_zero()) {
        r = shared_constant(0);
        return;
    }
    if (b.flags_ & RationalFlags::ONE) {
        r = a;
        return;
    }
    SmallOperands s;
    if (small_operands(a.num_, a.den_, b.num_, b.den_, s)) {
        // a/b = (na/g1 * db/g2) / (da/g2 * nb/g1), g1 = gcd(na, nb), g2 = gcd(da, db).
        const auto g1 = static_cast<std::int64_t>(gcd_u64(magnitude(s.na), magnitude(s.nb)));
        const auto g2 = static_cast<std::int64_t>(gcd_u64(static_cast<std::uint64_t>(s.da),
                                                          static_cast<std::uint64_t>(s.db)));
        std::int64_t n = (s.na / g1) * (s.db / g2), d = (s.da / g2) * (s.nb / g1);
        if (d < 0) {
            n = -n;
            d = -d;
        }
        r.set_small_reduced(n, static_cast<std::uint64_t>(d));
        return;
    }
    if (word_operands(a.num_, a.den_, b.num_, b.den_, s)) {
        div_words(r.num_.get_mpz_t(), &r.num_limb_, r.den_.get_mpz_t(), s);
        r.invalidate_caches();
        r.update_flags();
        return;
    }
    r.own_storage();  // r may alias a or b
    mpz_srcptr na = a.num_.get_mpz_t(), da = a.den_.get_mpz_t();
    mpz_srcptr nb = b.num_.get_mpz_t(), db = b.den_.get_mpz_t();
    // a/b = (na/g1 * db/g2) / (da/g2 * nb/g1) with g1 = gcd(na, nb), g2 = gcd(da, db).
    GmpTempBlock t(7);
    mpz_srcptr x_na = na, x_nb = nb, x_da = da, x_db = db;
    gcd_into(t[0], na, nb);
    if (mpz_cmp_ui(t[0], 1) != 0) {
        mpz_divexact(t[1], na, t[0]);
        mpz_divexact(t[2], nb, t[0]);
        x_na = t[1];
        x_nb = t[2];
    }
    if (!is_unit_den(da) || !is_unit_den(db)) {
        gcd_into(t[0], da, db);
        if (mpz_cmp_ui(t[0], 1) != 0) {
            mpz_divexact(t[3], da, t[0]);
            mpz_divexact(t[4], db, t[0]);
            x_da = t[3];
            x_db = t[4];
        }
    }
    mpz_mul(t[5], x_na, x_db);
    mpz_mul(t[6], x_da, x_nb);
    if (t[6]->_mp_size < 0) {
        mpz_neg(t[5], t[5]);
        mpz_neg(t[6], t[6]);
    }
    mpz_set(r.num_.get_mpz_t(), t[5]);
    mpz_set(r.den_.get_mpz_t(), t[6]);
    r.invalidate_caches();
    r.update_flags();
}

Rational operator+(const Rational& a, const Rational& b) {
    Rational r{Rational::Raw{}};
    Rational::add_into(r, a, b, false);
    return r;
}

Rational operator-(const Rational& a, const Rational& b) {
    Rational r{Rational::Raw{}};
    Rational::add_into(r, a, b, true);
    return r;
}

Rational operator-(const Rational& a) {
    Rational r{Rational::Raw{}};
    copy_integer(r.num_.get_mpz_t(), a.num_.get_mpz_t(), &r.num_limb_);
    copy_integer(r.den_.get_mpz_t(), a.den_.get_mpz_t(), nullptr);
    r.num_.get_mpz_t()->_mp_size = -r.num_.get_mpz_t()->_mp_size;
    r.update_flags();
    return r;
}

Rational operator*(const Rational& a, const Rational& b) {
    Rational r{Rational::Raw{}};
    Rational::mul_into(r, a, b);
    return r;
}

Rational operator/(const Rational& a, const Rational& b) {
    Rational r{Rational::Raw{}};
    Rational::div_into(r, a, b);
    return r;
}

Rational& Rational::operator+=(const Rational& b) {
    add_into(*this, *this, b, false);
    return *this;
}

Rational& Rational::operator-=(const Rational& b) {
    add_into(*this, *this, b, true);
    return *this;
}

Rational& Rational::operator*=(const Rational& b) {
    mul_into(*this, *this, b);
    return *this;
}

Rational& Rational::operator/=(const Rational& b) {
    div_into(*this, *this, b);
    return *this;
}

}  // namespace orvanel
