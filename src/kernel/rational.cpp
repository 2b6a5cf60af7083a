#include "kernel/rational.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "kernel/error.h"
#include "kernel/gmp_pool.h"
#include "kernel/int_util.h"

namespace orvanel {

namespace {

using detail::GmpTemp;
using detail::GmpTempBlock;
using u128 = unsigned __int128;

constexpr std::uint8_t kFlagsZero = RationalFlags::ZERO | RationalFlags::INTEGER;
constexpr std::uint8_t kFlagsOne = RationalFlags::ONE | RationalFlags::INTEGER;
constexpr std::uint8_t kFlagsMinusOne = RationalFlags::MINUS_ONE | RationalFlags::INTEGER;
constexpr std::uint8_t kFlagsTwo = RationalFlags::TWO | RationalFlags::INTEGER;

inline void set_u64(mpz_ptr z, std::uint64_t v) {
    if constexpr (sizeof(unsigned long) >= sizeof(std::uint64_t)) {
        mpz_set_ui(z, static_cast<unsigned long>(v));
    } else {
        mpz_import(z, 1, 1, sizeof v, 0, 0, &v);
    }
}

inline void set_i64(mpz_ptr z, std::int64_t v) {
    if constexpr (sizeof(long) >= sizeof(std::int64_t)) {
        mpz_set_si(z, static_cast<long>(v));
    } else {
        set_u64(z, v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v));
        if (v < 0) mpz_neg(z, z);
    }
}

inline bool one_limb(mpz_srcptr z) { return z->_mp_size >= -1 && z->_mp_size <= 1; }
inline std::uint64_t low_limb(mpz_srcptr z) { return z->_mp_size == 0 ? 0 : static_cast<std::uint64_t>(z->_mp_d[0]); }
inline bool is_unit_den(mpz_srcptr d) { return d->_mp_size == 1 && d->_mp_d[0] == 1; }

// The value of z when it lies in [-2^31, 2^31 - 1].
inline bool small32(mpz_srcptr z, std::int64_t& v) {
    const int s = z->_mp_size;
    if (s == 0) {
        v = 0;
        return true;
    }
    if (s == 1 && z->_mp_d[0] <= 0x7fffffffu) {
        v = static_cast<std::int64_t>(z->_mp_d[0]);
        return true;
    }
    if (s == -1 && z->_mp_d[0] <= 0x80000000u) {
        v = -static_cast<std::int64_t>(z->_mp_d[0]);
        return true;
    }
    return false;
}

// Binary gcd of machine words; gcd(0, b) = b. The loop body is branch-free
// (min and difference), which matters on the small-operand paths.
inline std::uint64_t gcd_u64(std::uint64_t a, std::uint64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    do {
        b >>= std::countr_zero(b);
        const std::uint64_t lo = std::min(a, b);
        b = std::max(a, b) - lo;
        a = lo;
    } while (b != 0);
    return a << shift;
}

inline std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

// gcd into g, on machine words when both fit in one limb.
inline void gcd_into(mpz_ptr g, mpz_srcptr a, mpz_srcptr b) {
    if (one_limb(a) && one_limb(b))
        set_u64(g, gcd_u64(low_limb(a), low_limb(b)));
    else
        mpz_gcd(g, a, b);
}

inline std::uint8_t flags_of_small(std::int64_t n, std::uint64_t d) {
    if (n == 0) return kFlagsZero;
    if (d == 1) {
        if (n == 1) return kFlagsOne;
        if (n == -1) return kFlagsMinusOne;
        if (n == 2) return kFlagsTwo;
        return RationalFlags::INTEGER;
    }
    if (d == 2) {
        if (n == 1) return RationalFlags::ONE_HALF;
        if (n == -1) return RationalFlags::MINUS_ONE_HALF;
    }
    return 0;
}

struct SmallOperands {
    std::int64_t na, da, nb, db;
};

inline bool small_operands(const mpz_class& na, const mpz_class& da, const mpz_class& nb, const mpz_class& db,
                           SmallOperands& s) {
    return small32(na.get_mpz_t(), s.na) && small32(da.get_mpz_t(), s.da) && small32(nb.get_mpz_t(), s.nb) &&
           small32(db.get_mpz_t(), s.db);
}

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

inline void set_u128(mpz_ptr z, u128 v) {
    const auto hi = static_cast<std::uint64_t>(v >> 64), lo = static_cast<std::uint64_t>(v);
    if (hi == 0) {
        set_u64(z, lo);
        return;
    }
    const std::uint64_t words[2] = {lo, hi};
    mpz_import(z, 2, -1, sizeof(std::uint64_t), 0, 0, words);
}

inline void set_i128(mpz_ptr z, i128 v) {
    set_u128(z, v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v));
    if (v < 0) mpz_neg(z, z);
}

inline u128 magnitude128(i128 v) { return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v); }

// gcd of a 128-bit value and a word.
inline std::uint64_t gcd_u128_u64(u128 a, std::uint64_t b) {
    if (b == 0) return static_cast<std::uint64_t>(a);  // callers keep a below 2^64 then
    return gcd_u64(static_cast<std::uint64_t>(a % b), b);
}

// na/da +- nb/db in lowest terms; |n| < 2^63, 0 < d < 2^63.
void add_words(mpz_ptr num, mpz_ptr den, const SmallOperands& s, bool subtract) {
    const i128 nb = subtract ? -static_cast<i128>(s.nb) : static_cast<i128>(s.nb);
    const auto da = static_cast<std::uint64_t>(s.da), db = static_cast<std::uint64_t>(s.db);
    if (da == db) {
        const i128 n = s.na + nb;  // |n| < 2^64
        const std::uint64_t g = gcd_u128_u64(magnitude128(n), da);
        set_i128(num, n / static_cast<i128>(g));
        set_u64(den, da / g);
        return;
    }
    const std::uint64_t g = gcd_u64(da, db);
    if (g == 1) {
        set_i128(num, static_cast<i128>(s.na) * db + nb * da);
        set_u128(den, static_cast<u128>(da) * db);
        return;
    }
    const std::uint64_t da_g = da / g;
    const i128 n = static_cast<i128>(s.na) * (db / g) + nb * da_g;
    const std::uint64_t g2 = gcd_u128_u64(magnitude128(n), g);
    set_i128(num, n / static_cast<i128>(g2));
    set_u128(den, static_cast<u128>(da_g) * (db / g2));
}

// (na/da) * (nb/db) with cross-cancellation.
void mul_words(mpz_ptr num, mpz_ptr den, const SmallOperands& s) {
    const std::uint64_t g1 = gcd_u64(magnitude(s.na), static_cast<std::uint64_t>(s.db));
    const std::uint64_t g2 = gcd_u64(magnitude(s.nb), static_cast<std::uint64_t>(s.da));
    const auto ig1 = static_cast<std::int64_t>(g1), ig2 = static_cast<std::int64_t>(g2);
    set_i128(num, static_cast<i128>(s.na / ig1) * (s.nb / ig2));
    set_u128(den, static_cast<u128>(static_cast<std::uint64_t>(s.da) / g2) * (static_cast<std::uint64_t>(s.db) / g1));
}

// (na/da) / (nb/db), nb != 0.
void div_words(mpz_ptr num, mpz_ptr den, const SmallOperands& s) {
    const auto g1 = static_cast<std::int64_t>(gcd_u64(magnitude(s.na), magnitude(s.nb)));
    const auto g2 = static_cast<std::int64_t>(
        gcd_u64(static_cast<std::uint64_t>(s.da), static_cast<std::uint64_t>(s.db)));
    i128 n = static_cast<i128>(s.na / g1) * (s.db / g2);
    i128 d = static_cast<i128>(s.da / g2) * (s.nb / g1);
    if (d < 0) {
        n = -n;
        d = -d;
    }
    set_i128(num, n);
    set_u128(den, static_cast<u128>(d));
}

}  // namespace

// ---------------------------------------------------------------- construction

Rational::Rational(Raw) noexcept {}

Rational::Rational() : den_(1), flags_(kFlagsZero) {}

Rational::Rational(std::int32_t v) : num_(static_cast<long>(v)), den_(1) {
    switch (v) {
        case 0: flags_ = kFlagsZero; break;
        case 1: flags_ = kFlagsOne; break;
        case 2: flags_ = kFlagsTwo; break;
        case -1: flags_ = kFlagsMinusOne; break;
        default: flags_ = RationalFlags::INTEGER; break;
    }
}

Rational::Rational(mpz_class num, mpz_class den) : num_(std::move(num)), den_(std::move(den)) {
    canonicalize();
    update_flags();
}

Rational Rational::from_int64(std::int64_t v) { return Rational(mpz_from_int64(v), mpz_one()); }

Rational::Rational(const Rational&) = default;
Rational& Rational::operator=(const Rational&) = default;

Rational::Rational(Rational&& o) noexcept
    : flags_(o.flags_),
      text_(std::move(o.text_)),
      hash_value_(o.hash_value_),
      has_hash_(o.has_hash_),
      has_text_(o.has_text_) {
    mpz_swap(num_.get_mpz_t(), o.num_.get_mpz_t());
    mpz_swap(den_.get_mpz_t(), o.den_.get_mpz_t());
    mpz_set_ui(o.den_.get_mpz_t(), 1);
    o.flags_ = kFlagsZero;
    o.text_.clear();
    o.has_hash_ = o.has_text_ = false;
}

Rational& Rational::operator=(Rational&& o) noexcept {
    if (this == &o) return *this;
    mpz_swap(num_.get_mpz_t(), o.num_.get_mpz_t());
    mpz_swap(den_.get_mpz_t(), o.den_.get_mpz_t());
    flags_ = o.flags_;
    text_.swap(o.text_);
    hash_value_ = o.hash_value_;
    has_hash_ = o.has_hash_;
    has_text_ = o.has_text_;
    mpz_set_ui(o.num_.get_mpz_t(), 0);
    mpz_set_ui(o.den_.get_mpz_t(), 1);
    o.flags_ = kFlagsZero;
    o.text_.clear();
    o.has_hash_ = o.has_text_ = false;
    return *this;
}

Rational::~Rational() = default;

void swap(Rational& a, Rational& b) noexcept {
    mpz_swap(a.num_.get_mpz_t(), b.num_.get_mpz_t());
    mpz_swap(a.den_.get_mpz_t(), b.den_.get_mpz_t());
    std::swap(a.flags_, b.flags_);
    a.text_.swap(b.text_);
    std::swap(a.hash_value_, b.hash_value_);
    std::swap(a.has_hash_, b.has_hash_);
    std::swap(a.has_text_, b.has_text_);
}

void Rational::canonicalize() {
    mpz_ptr n = num_.get_mpz_t();
    mpz_ptr d = den_.get_mpz_t();
    if (d->_mp_size == 0) throw Error(kErrDivisionByZero, "zero denominator");
    if (is_unit_den(d)) return;
    if (n->_mp_size == 0) {
        mpz_set_ui(d, 1);
        return;
    }
    if (d->_mp_size < 0) {
        mpz_neg(n, n);
        mpz_neg(d, d);
    }
    GmpTemp g;
    gcd_into(g, n, d);
    if (mpz_cmp_ui(g.get(), 1) != 0) {
        mpz_divexact(n, n, g);
        mpz_divexact(d, d, g);
        invalidate_caches();
    }
}

void Rational::update_flags() noexcept {
    mpz_srcptr n = num_.get_mpz_t();
    mpz_srcptr d = den_.get_mpz_t();
    flags_ = 0;
    if (n->_mp_size == 0) {
        flags_ = kFlagsZero;
        return;
    }
    if (d->_mp_size != 1 || d->_mp_d[0] > 2 || n->_mp_size < -1 || n->_mp_size > 1) {
        if (is_unit_den(d)) flags_ = RationalFlags::INTEGER;
        return;
    }
    std::int64_t v = 0;
    if (!small32(n, v)) v = 3;  // any one-limb value other than 1, -1, 2
    flags_ = flags_of_small(v, d->_mp_d[0]);
}

void Rational::set_small(std::int64_t n, std::int64_t d) noexcept {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    if (n == 0) {
        set_small_reduced(0, 1);
        return;
    }
    std::uint64_t un = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
    auto ud = static_cast<std::uint64_t>(d);
    if (ud != 1) {
        const std::uint64_t g = gcd_u64(un, ud);
        if (g != 1) {
            un /= g;
            ud /= g;
        }
    }
    set_small_reduced(n < 0 ? -static_cast<std::int64_t>(un) : static_cast<std::int64_t>(un), ud);
}

void Rational::set_small_reduced(std::int64_t n, std::uint64_t d) noexcept {
    invalidate_caches();
    if (n == 0) {
        mpz_set_ui(num_.get_mpz_t(), 0);
        mpz_set_ui(den_.get_mpz_t(), 1);
        flags_ = kFlagsZero;
        return;
    }
    set_i64(num_.get_mpz_t(), n);
    set_u64(den_.get_mpz_t(), d);
    flags_ = flags_of_small(n, d);
}

void Rational::set_reduced(mpz_srcptr n, mpz_srcptr d) {
    invalidate_caches();
    if (n->_mp_size == 0) {
        mpz_set_ui(num_.get_mpz_t(), 0);
        mpz_set_ui(den_.get_mpz_t(), 1);
        flags_ = kFlagsZero;
        return;
    }
    if (is_unit_den(d)) {
        mpz_set(num_.get_mpz_t(), n);
        mpz_set_ui(den_.get_mpz_t(), 1);
    } else {
        GmpTemp g;
        gcd_into(g, n, d);
        if (mpz_cmp_ui(g.get(), 1) == 0) {
            mpz_set(num_.get_mpz_t(), n);
            mpz_set(den_.get_mpz_t(), d);
        } else {
            mpz_divexact(num_.get_mpz_t(), n, g);
            mpz_divexact(den_.get_mpz_t(), d, g);
        }
    }
    update_flags();
}

void Rational::negate_in_place() noexcept {
    mpz_neg(num_.get_mpz_t(), num_.get_mpz_t());
    invalidate_caches();
    update_flags();
}

// ------------------------------------------------------------------- constants

namespace {
const Rational& shared_constant(int which) {
    // Text and hash are computed once so every copy carries both caches, and the
    // constants can be read from any thread.
    static const Rational zero = [] {
        Rational r;
        (void)r.to_string();
        (void)r.hash();
        return r;
    }();
    static const Rational one = [] {
        Rational r(1);
        (void)r.to_string();
        (void)r.hash();
        return r;
    }();
    static const Rational half = [] {
        Rational r(mpz_class(1), mpz_class(2));
        (void)r.to_string();
        (void)r.hash();
        return r;
    }();
    return which == 0 ? zero : which == 1 ? one : half;
}
}  // namespace

Rational Rational::zero() { return shared_constant(0); }
Rational Rational::one() { return shared_constant(1); }
const Rational& Rational::one_half() { return shared_constant(2); }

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
        add_words(r.num_.get_mpz_t(), r.den_.get_mpz_t(), s, subtract);
        r.invalidate_caches();
        r.update_flags();
        return;
    }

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
        mpz_set(r.den_.get_mpz_t(), d);  // d is not r's numerator
        mpz_set(r.num_.get_mpz_t(), t);
        r.update_flags();
        return;
    }

    // Different denominators: with g = gcd(da, db), the sum is
    // (na*(db/g) + nb*(da/g)) / lcm, and only g can share factors with that
    // numerator, so the final reduction is by a gcd with g alone.
    GmpTempBlock t(5);
    mpz_ptr g = t[0], da_g = t[1], db_g = t[2], n = t[3], w = t[4];
    gcd_into(g, da, db);
    if (mpz_cmp_ui(g, 1) == 0) {
        mpz_mul(n, na, db);
        mpz_mul(w, nb, da);
        if (subtract)
            mpz_sub(n, n, w);
        else
            mpz_add(n, n, w);
        mpz_mul(w, da, db);
        // gcd(n, da*db) = 1 already.
        r.invalidate_caches();
        mpz_set(r.num_.get_mpz_t(), n);
        mpz_set(r.den_.get_mpz_t(), w);
        r.update_flags();
        return;
    }
    mpz_divexact(da_g, da, g);
    mpz_divexact(db_g, db, g);
    mpz_mul(n, na, db_g);
    mpz_mul(w, nb, da_g);
    if (subtract)
        mpz_sub(n, n, w);
    else
        mpz_add(n, n, w);
    if (n->_mp_size == 0) {
        r.set_small_reduced(0, 1);
        return;
    }
    gcd_into(w, n, g);  // the only common factor of n and lcm(da, db)
    r.invalidate_caches();
    if (mpz_cmp_ui(w, 1) == 0) {
        mpz_set(r.num_.get_mpz_t(), n);
        mpz_mul(r.den_.get_mpz_t(), da_g, db);  // db may be r.den_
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
        mul_words(r.num_.get_mpz_t(), r.den_.get_mpz_t(), s);
        r.invalidate_caches();
        r.update_flags();
        return;
    }

    if ((fa | fb) & RationalFlags::TWO) {
        // 2 * n/d: since gcd(n, d) = 1, the product reduces exactly when d is even.
        const Rational& x = (fa & RationalFlags::TWO) ? b : a;
        if (&r != &x) r = x;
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
    if (is_unit_den(da) && is_unit_den(db)) {
        mpz_mul(r.num_.get_mpz_t(), na, nb);
        mpz_set_ui(r.den_.get_mpz_t(), 1);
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
        div_words(r.num_.get_mpz_t(), r.den_.get_mpz_t(), s);
        r.invalidate_caches();
        r.update_flags();
        return;
    }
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
    mpz_neg(r.num_.get_mpz_t(), a.num_.get_mpz_t());
    mpz_set(r.den_.get_mpz_t(), a.den_.get_mpz_t());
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

// ------------------------------------------------------------------ comparison

int Rational::compare(const Rational& b) const {
    mpz_srcptr na = num_.get_mpz_t(), da = den_.get_mpz_t();
    mpz_srcptr nb = b.num_.get_mpz_t(), db = b.den_.get_mpz_t();
    const int sa = mpz_sgn(na), sb = mpz_sgn(nb);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    if (mpz_equal(da, db)) {
        if (one_limb(na) && one_limb(nb)) {
            const std::uint64_t ua = low_limb(na), ub = low_limb(nb);
            const int mag = ua < ub ? -1 : ua > ub ? 1 : 0;
            return sa < 0 ? -mag : mag;
        }
        return mpz_cmp(na, nb);
    }
    if (one_limb(na) && one_limb(nb) && one_limb(da) && one_limb(db)) {
        const u128 l = static_cast<u128>(low_limb(na)) * low_limb(db);
        const u128 rr = static_cast<u128>(low_limb(nb)) * low_limb(da);
        const int mag = l < rr ? -1 : l > rr ? 1 : 0;
        return sa < 0 ? -mag : mag;
    }
    GmpTempBlock t(2);
    mpz_mul(t[0], na, db);
    mpz_mul(t[1], nb, da);
    return mpz_cmp(t[0], t[1]);
}

bool operator==(const Rational& a, const Rational& b) {
    const std::uint8_t fa = a.flags(), fb = b.flags();
    if (fa != 0 && fb != 0) {
        if ((fa & fb & RationalFlags::VALUE_MASK) != 0) return true;
        if (((fa ^ fb) & RationalFlags::VALUE_MASK) != 0) return false;
    }
    return mpz_equal(a.num(), b.num()) && mpz_equal(a.den(), b.den());
}

}  // namespace orvanel
