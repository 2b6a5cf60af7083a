/*
 * Holds arbitrary-precision reals as MPFR numbers, converts them from and to decimal text, and
 * runs arithmetic and special functions through MPFR with rounding to nearest. Constructors other
 * than the move go through init, which allocates the limbs and then records the precision. That
 * precision doubles as the ownership mark: nonzero means value_ has limbs to clear, 0 means there
 * is nothing to free. An operation builds a new result at its operands' precision and lets MPFR
 * write into it. Functions that reduce modulo pi pass check_argument_reduction first, because the
 * MPFR call cannot be stopped once it runs.
 */
#include "kernel/bigfloat.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

// Allocates without clearing, so value_ must own no limbs on entry. The limit is tested before the
// allocation, so the throw leaves nothing to free.
void BigFloat::init(std::uint64_t precision) {
    if (precision == 0) precision = kDefaultPrecision;
    if (precision > kMaxPrecision)
        throw Error(kErrLimit, "BigFloat precision exceeds maximum " + std::to_string(kMaxPrecision) + " bits");
    mpfr_init2(value_, static_cast<mpfr_prec_t>(std::max<std::uint64_t>(precision, 2)));
    // mpfr_init2 leaves the value NaN.
    mpfr_set_zero(value_, 1);
    precision_ = precision;
}

BigFloat::BigFloat() { init(0); }

BigFloat::BigFloat(std::size_t precision) { init(precision); }

BigFloat::BigFloat(std::int32_t v, std::size_t precision) {
    init(precision);
    mpfr_set_si(value_, static_cast<long>(v), MPFR_RNDN);
}

BigFloat::BigFloat(double v, std::size_t precision) {
    init(precision);
    mpfr_set_d(value_, v, MPFR_RNDN);
}

BigFloat::BigFloat(const std::string& text, std::size_t precision) {
    init(precision);
    char* end = nullptr;
    mpfr_strtofr(value_, text.c_str(), &end, 10, MPFR_RNDN);
    // Parsing stops at the first character that does not fit, so "1.5x" leaves end on the x. Empty
    // text would leave end at its own end and pass that test, hence the separate check.
    if (text.empty() || end != text.c_str() + text.size()) {
        // No destructor runs for an object whose constructor throws, so the limbs are freed here.
        mpfr_clear(value_);
        precision_ = 0;
        throw Error(kErrParse, "invalid BigFloat literal: " + text);
    }
}

BigFloat::BigFloat(const Rational& r, std::size_t precision) {
    if (precision == 0) {
        // 1/3 needs 1 + 2 + 1 = 4 bits and stays at 256; a 1000-bit numerator over a 500-bit
        // denominator gets 1501. Both parts then fit exactly and only the division rounds.
        const std::uint64_t bits =
            mpz_sizeinbase(r.num().get_mpz_t(), 2) + mpz_sizeinbase(r.den().get_mpz_t(), 2) + 1;
        precision = static_cast<std::size_t>(std::max<std::uint64_t>(kDefaultPrecision, bits));
    }
    init(precision);
    mpfr_t den;
    mpfr_init2(den, mpfr_get_prec(value_));
    mpfr_set_z(value_, r.num().get_mpz_t(), MPFR_RNDN);
    mpfr_set_z(den, r.den().get_mpz_t(), MPFR_RNDN);
    mpfr_div(value_, value_, den, MPFR_RNDN);
    mpfr_clear(den);
}

BigFloat::BigFloat(const BigFloat& o) {
    init(o.precision_);
    mpfr_set(value_, o.value_, MPFR_RNDN);
}

BigFloat::BigFloat(BigFloat&& o) noexcept : precision_(o.precision_) {
    value_[0] = o.value_[0];
    // The limbs now belong to this object; the zero precision below keeps the source's destructor
    // from freeing them again.
    o.value_[0]._mpfr_d = nullptr;
    o.precision_ = 0;
}

BigFloat& BigFloat::operator=(const BigFloat& o) {
    if (this == &o) return *this;
    // Limbs are reused when the allocated sizes match. Requests for 1 and 2 bits both allocate 2,
    // so precision_ still has to be copied.
    if (precision_ != 0 && mpfr_get_prec(value_) == mpfr_get_prec(o.value_)) {
        mpfr_set(value_, o.value_, MPFR_RNDN);
        precision_ = o.precision_;
        return *this;
    }
    if (precision_ != 0) mpfr_clear(value_);
    // If init throws, the destructor must not clear the limbs a second time.
    precision_ = 0;
    init(o.precision_);
    mpfr_set(value_, o.value_, MPFR_RNDN);
    return *this;
}

BigFloat& BigFloat::operator=(BigFloat&& o) noexcept {
    if (this == &o) return *this;
    if (precision_ != 0) mpfr_clear(value_);
    value_[0] = o.value_[0];
    precision_ = o.precision_;
    o.value_[0]._mpfr_d = nullptr;
    o.precision_ = 0;
    return *this;
}

BigFloat::~BigFloat() {
    if (precision_ != 0) mpfr_clear(value_);
}

std::string BigFloat::to_string(std::size_t digits) const {
    if (mpfr_nan_p(value_)) return "nan";
    if (mpfr_inf_p(value_)) return mpfr_signbit(value_) ? "-inf" : "inf";
    std::size_t n = digits;
    if (n == 0) n = static_cast<std::size_t>(static_cast<double>(precision_) * 0.30103) + 2;
    if (n > kMaxDigits)
        throw Error(kErrLimit, "BigFloat digit count exceeds maximum " + std::to_string(kMaxDigits));
    // MPFR returns bare digits with the point understood before the first one: 12345 comes back as
    // "12345" with e = 5, and 0.001 at two digits as "10" with e = -2.
    mpfr_exp_t e = 0;
    char* raw = mpfr_get_str(nullptr, &e, 10, n, value_, MPFR_RNDN);
    if (!raw) return "0";
    std::string digits_text(raw);
    mpfr_free_str(raw);
    if (digits_text.empty()) return "0";

    std::string out;
    if (digits_text[0] == '-') {
        out.push_back('-');
        digits_text.erase(0, 1);
    }
    if (digits_text.empty()) return "0";
    const auto count = static_cast<mpfr_exp_t>(digits_text.size());
    // Positional while its digits (the zeros after "0." or before the point
    // included) stay within what the precision holds; past that the zeros would
    // say nothing and could run to the exponent's size: scientific notation.
    const auto held = static_cast<mpfr_exp_t>(static_cast<double>(precision_) * 0.30103) + 2;
    // Digits the positional form would need, not counting the 0 before the point. 1e-100 at three
    // digits has e = -99, so 3 + 99 = 102, above the 79 held at 256 bits, and goes to scientific
    // form.
    const mpfr_exp_t shown = e >= count ? e : (e <= 0 ? count - e : count);
    if (shown > std::max(count, held) && !mpfr_zero_p(value_)) {
        out.push_back(digits_text[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits_text, 1, std::string::npos);
        }
        // The point moves from before the first digit to after it, so e = -99 is written as -100.
        const mpfr_exp_t x10 = e - 1;
        const std::string power = std::to_string(x10 < 0 ? -static_cast<std::int64_t>(x10) : x10);
        out += x10 < 0 ? "e-" : "e+";
        if (power.size() < 2) out.push_back('0');
        return out + power;
    }
    // "12345" with e = 2 becomes 12.345, "123" with e = 5 becomes 12300, and "10" with e = -2
    // becomes 0.0010.
    if (e > 0 && e < count) {
        out.append(digits_text, 0, static_cast<std::size_t>(e));
        out.push_back('.');
        out.append(digits_text, static_cast<std::size_t>(e), std::string::npos);
    } else if (e >= count) {
        out += digits_text;
        out.append(static_cast<std::size_t>(e - count), '0');
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-e), '0');
        out += digits_text;
    }
    return out;
}

// The result is a separate object, so an operand may appear on both sides. Mixing 64 and 256 bits
// gives 256.
#define ORVANEL_BIGFLOAT_BINARY(op, fn)                                          \
    BigFloat op(const BigFloat& a, const BigFloat& b) {                          \
        BigFloat r(static_cast<std::size_t>(std::max(a.precision_, b.precision_))); \
        fn(r.value_, a.value_, b.value_, MPFR_RNDN);                             \
        return r;                                                                \
    }
#define ORVANEL_BIGFLOAT_UNARY(op, fn)                             \
    BigFloat op(const BigFloat& a) {                               \
        BigFloat r(static_cast<std::size_t>(a.precision_));        \
        fn(r.value_, a.value_, MPFR_RNDN);                         \
        return r;                                                  \
    }

// Domain errors do not throw: the log or square root of a negative number is NaN, and 1/0 is an
// infinity.
ORVANEL_BIGFLOAT_BINARY(operator+, mpfr_add)
ORVANEL_BIGFLOAT_BINARY(operator-, mpfr_sub)
ORVANEL_BIGFLOAT_BINARY(operator*, mpfr_mul)
ORVANEL_BIGFLOAT_BINARY(operator/, mpfr_div)
ORVANEL_BIGFLOAT_UNARY(operator-, mpfr_neg)
ORVANEL_BIGFLOAT_UNARY(abs, mpfr_abs)
ORVANEL_BIGFLOAT_UNARY(exp, mpfr_exp)
ORVANEL_BIGFLOAT_UNARY(log, mpfr_log)
ORVANEL_BIGFLOAT_UNARY(sqrt, mpfr_sqrt)
ORVANEL_BIGFLOAT_UNARY(erf, mpfr_erf)
ORVANEL_BIGFLOAT_UNARY(erfc, mpfr_erfc)

#undef ORVANEL_BIGFLOAT_BINARY
#undef ORVANEL_BIGFLOAT_UNARY

void check_argument_reduction(mpfr_srcptr x, const char* what) {
    // NaN, infinities and zero have no usable exponent to read.
    if (!mpfr_regular_p(x)) return;
    // |x| lies in [2^(bits-1), 2^bits), so this counts the integer bits; it is zero or negative
    // when |x| < 1.
    const mpfr_exp_t bits = mpfr_get_exp(x);
    if (bits <= 65536) return;
    // The largest exponent let through, 2^24, is 16 times the measured size, so the estimate below
    // reaches 0.35 * 16^1.3, about 13 seconds.
    if (static_cast<std::uint64_t>(bits) > BigFloat::kMaxPrecision)
        throw Error(kErrLimit, std::string(what) + ": argument beyond 2^" + std::to_string(BigFloat::kMaxPrecision));
    // Measured: pi to 2^20 bits and a sine reduced by it take about a third of a
    // second, growing as the 1.3th power of the bits.
    check_wall_clock_ahead(0.35 * std::pow(static_cast<double>(bits) / 1048576.0, 1.3));
}

namespace {

/// fn(x) for a function that reduces its argument modulo pi.
BigFloat reduced_unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const char* what) {
    // Must come before the MPFR call, which would otherwise run past the deadline.
    check_argument_reduction(x.mpfr_value(), what);
    BigFloat r(static_cast<std::size_t>(x.precision()));
    fn(r.mpfr_value(), x.mpfr_value(), MPFR_RNDN);
    return r;
}

}  // namespace

BigFloat sin(const BigFloat& a) { return reduced_unary(a, mpfr_sin, "sin"); }
BigFloat cos(const BigFloat& a) { return reduced_unary(a, mpfr_cos, "cos"); }
BigFloat tan(const BigFloat& a) { return reduced_unary(a, mpfr_tan, "tan"); }
// mpfr_sgn gives 0 for NaN and for both zeros, so these take the direct call.
BigFloat gamma(const BigFloat& a) {
    // Only left of 0 does Gamma reduce its argument (by the reflection formula).
    if (mpfr_sgn(a.mpfr_value()) < 0) return reduced_unary(a, mpfr_gamma, "Gamma");
    BigFloat r(static_cast<std::size_t>(a.precision()));
    mpfr_gamma(r.mpfr_value(), a.mpfr_value(), MPFR_RNDN);
    return r;
}

// Follows the steps of reduced_unary, written out because mpfr_jn also takes the order.
BigFloat bessel_j(std::int32_t n, const BigFloat& x) {
    check_argument_reduction(x.value_, "BesselJ");
    BigFloat r(static_cast<std::size_t>(x.precision_));
    mpfr_jn(r.value_, static_cast<long>(n), x.value_, MPFR_RNDN);
    return r;
}

BigFloat bessel_y(std::int32_t n, const BigFloat& x) {
    check_argument_reduction(x.value_, "BesselY");
    BigFloat r(static_cast<std::size_t>(x.precision_));
    mpfr_yn(r.value_, static_cast<long>(n), x.value_, MPFR_RNDN);
    return r;
}

namespace {

// mpfr_free_cache frees the calling thread's caches, so it has to run on the thread that filled
// them.
struct MpfrCacheRelease {
    ~MpfrCacheRelease() { mpfr_free_cache(); }
};
// Defining this is not enough: a thread may construct it only on first use, which the function
// below supplies. Each thread needs its own call.
thread_local MpfrCacheRelease t_mpfr_cache_release;

}  // namespace

void release_mpfr_caches_at_thread_exit() {
    (void)&t_mpfr_cache_release;  // constructed on this thread, so destroyed at its end
}

}  // namespace orvanel
