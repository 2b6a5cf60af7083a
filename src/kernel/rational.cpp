#include "kernel/rational.h"

#include <cassert>
#include <utility>

#include "kernel/error.h"
#include "kernel/gmp_pool.h"
#include "kernel/int_util.h"
#include "kernel/rational_impl.h"

namespace orvanel {

using namespace rational_impl;

// The three flag bytes share one padding gap: a Rational, and with it a
// polynomial term, stays a whole number of words with nothing wasted.
static_assert(sizeof(Rational) <= 2 * sizeof(mpz_class) + sizeof(std::string) + 3 * sizeof(std::uint64_t));

// ---------------------------------------------------------------- construction

Rational::Rational(Raw) noexcept {}

Rational::Rational() : flags_(kFlagsZero) { store_word(den_.get_mpz_t(), 1, false, nullptr); }

Rational::Rational(std::int32_t v) {
    store_word(num_.get_mpz_t(), magnitude(v), v < 0, &num_limb_);
    store_word(den_.get_mpz_t(), 1, false, nullptr);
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

Rational Rational::from_lowest_terms(mpz_class num, mpz_class den) {
    if (mpz_sgn(den.get_mpz_t()) == 0) throw Error(kErrDivisionByZero, "zero denominator");
#ifndef NDEBUG
    {
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        assert(mpz_sgn(den.get_mpz_t()) > 0 && (mpz_sgn(num.get_mpz_t()) == 0 ? den == 1 : g == 1));
    }
#endif
    Rational r{Raw{}};
    mpz_swap(r.num_.get_mpz_t(), num.get_mpz_t());
    if (mpz_cmp_ui(den.get_mpz_t(), 1) == 0)
        store_word(r.den_.get_mpz_t(), 1, false, nullptr);
    else
        mpz_swap(r.den_.get_mpz_t(), den.get_mpz_t());
    if (r.num_.get_mpz_t()->_mp_size == 0) store_word(r.den_.get_mpz_t(), 1, false, nullptr);
    r.update_flags();
    return r;
}

Rational Rational::from_int64(std::int64_t v) {
    Rational r{Raw{}};
    store_word(r.num_.get_mpz_t(), magnitude(v), v < 0, &r.num_limb_);
    store_word(r.den_.get_mpz_t(), 1, false, nullptr);
    r.update_flags();
    return r;
}

Rational Rational::from_integer(mpz_class&& n) noexcept {
    Rational r{Raw{}};
    mpz_swap(r.num_.get_mpz_t(), n.get_mpz_t());
    store_word(r.den_.get_mpz_t(), 1, false, nullptr);
    r.update_flags();
    return r;
}

Rational Rational::from_integer(const mpz_class& n) {
    Rational r{Raw{}};
    copy_integer(r.num_.get_mpz_t(), n.get_mpz_t(), &r.num_limb_);
    store_word(r.den_.get_mpz_t(), 1, false, nullptr);
    r.update_flags();
    return r;
}

Rational::Rational(const Rational& o)
    : flags_(o.flags_),
      has_hash_(o.has_hash_),
      has_text_(o.has_text_),
      text_(o.text_),
      hash_value_(o.hash_value_) {
    copy_integer(num_.get_mpz_t(), o.num_.get_mpz_t(), &num_limb_);
    copy_integer(den_.get_mpz_t(), o.den_.get_mpz_t(), nullptr);
}

Rational& Rational::operator=(const Rational& o) {
    if (this == &o) return *this;
    copy_integer(num_.get_mpz_t(), o.num_.get_mpz_t(), &num_limb_);
    copy_integer(den_.get_mpz_t(), o.den_.get_mpz_t(), nullptr);
    flags_ = o.flags_;
    text_ = o.text_;
    hash_value_ = o.hash_value_;
    has_hash_ = o.has_hash_;
    has_text_ = o.has_text_;
    return *this;
}

void Rational::swap_numerators(Rational& a, Rational& b) noexcept {
    mpz_swap(a.num_.get_mpz_t(), b.num_.get_mpz_t());
    std::swap(a.num_limb_, b.num_limb_);
    rehome(a.num_.get_mpz_t(), &b.num_limb_, &a.num_limb_);
    rehome(b.num_.get_mpz_t(), &a.num_limb_, &b.num_limb_);
}

// Moves hand the integers over and leave the source 0/1 without allocating:
// the source keeps whatever storage it receives, or reads the shared limb of 1.
// The cached text is taken only when it is valid (a short string's move copies its buffer).
Rational::Rational(Rational&& o) noexcept
    : flags_(o.flags_), has_hash_(o.has_hash_), has_text_(o.has_text_), hash_value_(o.hash_value_) {
    if (has_text_) text_ = std::move(o.text_);
    swap_numerators(*this, o);
    mpz_swap(den_.get_mpz_t(), o.den_.get_mpz_t());
    o.num_.get_mpz_t()->_mp_size = 0;
    store_word(o.den_.get_mpz_t(), 1, false, nullptr);
    o.flags_ = kFlagsZero;
    o.text_.clear();
    o.has_hash_ = o.has_text_ = false;
}

Rational& Rational::operator=(Rational&& o) noexcept {
    if (this == &o) return *this;
    swap_numerators(*this, o);
    mpz_swap(den_.get_mpz_t(), o.den_.get_mpz_t());
    flags_ = o.flags_;
    if (o.has_text_) text_.swap(o.text_);
    hash_value_ = o.hash_value_;
    has_hash_ = o.has_hash_;
    has_text_ = o.has_text_;
    o.num_.get_mpz_t()->_mp_size = 0;
    store_word(o.den_.get_mpz_t(), 1, false, nullptr);
    o.flags_ = kFlagsZero;
    o.text_.clear();
    o.has_hash_ = o.has_text_ = false;
    return *this;
}

Rational::~Rational() = default;

void swap(Rational& a, Rational& b) noexcept {
    Rational::swap_numerators(a, b);
    mpz_swap(a.den_.get_mpz_t(), b.den_.get_mpz_t());
    std::swap(a.flags_, b.flags_);
    a.text_.swap(b.text_);
    std::swap(a.hash_value_, b.hash_value_);
    std::swap(a.has_hash_, b.has_hash_);
    std::swap(a.has_text_, b.has_text_);
}

void Rational::own_storage() {
    rational_impl::own_storage(num_.get_mpz_t());
    rational_impl::own_storage(den_.get_mpz_t());
}

void Rational::canonicalize() {
    mpz_ptr n = num_.get_mpz_t();
    mpz_ptr d = den_.get_mpz_t();
    if (d->_mp_size == 0) throw Error(kErrDivisionByZero, "zero denominator");
    if (is_unit_den(d)) return;
    if (n->_mp_size == 0) {
        store_word(d, 1, false, nullptr);
        return;
    }
    if (d->_mp_size < 0) {
        mpz_neg(n, n);
        mpz_neg(d, d);
    }
    GmpTemp g;
    gcd_into(g, n, d);
    if (mpz_cmp_ui(g.get(), 1) != 0) {
        own_storage();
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
    store_word(num_.get_mpz_t(), magnitude(n), n < 0, &num_limb_);
    store_word(den_.get_mpz_t(), n == 0 ? 1 : d, false, nullptr);
    flags_ = flags_of_small(n, n == 0 ? 1 : d);
}

void Rational::set_reduced(mpz_srcptr n, mpz_srcptr d) {
    invalidate_caches();
    if (n->_mp_size == 0) {
        num_.get_mpz_t()->_mp_size = 0;
        store_word(den_.get_mpz_t(), 1, false, nullptr);
        flags_ = kFlagsZero;
        return;
    }
    if (is_unit_den(d)) {
        copy_integer(num_.get_mpz_t(), n, &num_limb_);
        store_word(den_.get_mpz_t(), 1, false, nullptr);
    } else {
        GmpTemp g;
        gcd_into(g, n, d);
        if (mpz_cmp_ui(g.get(), 1) == 0) {
            copy_integer(num_.get_mpz_t(), n, &num_limb_);
            copy_integer(den_.get_mpz_t(), d, nullptr);
        } else {
            own_storage();  // n may be num_ and d may be den_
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

namespace rational_impl {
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
}  // namespace rational_impl

Rational Rational::zero() { return shared_constant(0); }
Rational Rational::one() { return shared_constant(1); }
const Rational& Rational::one_half() { return shared_constant(2); }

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
