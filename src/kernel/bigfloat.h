#pragma once
#include <mpfr.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/rational.h"

namespace orvanel {

/// Arbitrary-precision real number over MPFR, with its precision in bits.
/// A requested precision of 0 means 256 bits; a requested precision of 1 keeps
/// reading 1 while the value itself gets 2 bits. Every operation rounds to
/// nearest; a binary operation's result takes the larger operand precision.
/// NaN and infinities pass through arithmetic as MPFR defines them.
class BigFloat {
public:
    static constexpr std::uint64_t kDefaultPrecision = 256;
    /// Largest precision in bits any constructor accepts; beyond it Error 300
    /// "BigFloat precision exceeds maximum 16777216 bits".
    static constexpr std::uint64_t kMaxPrecision = std::uint64_t{1} << 24;
    /// Largest digit count to_string accepts; beyond it Error 300
    /// "BigFloat digit count exceeds maximum 16777216".
    static constexpr std::size_t kMaxDigits = std::size_t{1} << 24;

    /// +0 at 256 bits.
    BigFloat();
    /// +0 at the given precision.
    explicit BigFloat(std::size_t precision);
    /// The 32-bit signed integer v.
    BigFloat(std::int32_t v, std::size_t precision);
    BigFloat(double v, std::size_t precision);
    /// Decimal text read by MPFR in base 10 ("1.5e3" is 1500). Error 101
    /// "invalid BigFloat literal: <text>" unless the whole text is a number.
    BigFloat(const std::string& text, std::size_t precision);
    /// num / den, each rounded to the precision, then divided. Precision 0 means
    /// max(256, bitlength(num) + bitlength(den) + 1).
    BigFloat(const Rational& r, std::size_t precision);

    BigFloat(const BigFloat& o);
    /// The source keeps no MPFR number (precision 0); it may only be assigned
    /// to or destroyed.
    BigFloat(BigFloat&& o) noexcept;
    BigFloat& operator=(const BigFloat& o);
    BigFloat& operator=(BigFloat&& o) noexcept;
    ~BigFloat();

    /// The requested precision in bits (0 only after a move).
    std::uint64_t precision() const noexcept { return precision_; }
    /// True for +0 and -0.
    bool is_zero() const noexcept { return mpfr_zero_p(value_) != 0; }
    double to_double() const noexcept { return mpfr_get_d(value_, MPFR_RNDN); }
    /// The MPFR number itself (max(precision, 2) bits), for exact limb-level
    /// exchange with MPFR routines. Writers must keep its precision.
    mpfr_srcptr mpfr_value() const noexcept { return value_; }
    mpfr_ptr mpfr_value() noexcept { return value_; }

    /// n significant decimal digits (0 means floor(precision * 0.30103) + 2),
    /// rounded to nearest, in positional notation without exponent; trailing
    /// zeros stay. 1/3 at 256 bits gives "0." and 79 threes; 12345 with n = 3
    /// gives "12300"; 0.001 with n = 2 gives "0.0010". A value whose positional
    /// form would take more digits than both n and the default count (the
    /// leading zeros of a tiny value, the trailing zeros of a huge one) is
    /// written d.ddd...e-XX instead: 1e-100 with n = 3 at 256 bits gives
    /// "1.00e-100". NaN gives "nan", the infinities "inf" and "-inf".
    std::string to_string(std::size_t digits = 0) const;

    friend BigFloat operator+(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator-(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator*(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator/(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator-(const BigFloat& a);
    friend BigFloat abs(const BigFloat& a);
    friend BigFloat exp(const BigFloat& a);
    friend BigFloat log(const BigFloat& a);
    friend BigFloat sqrt(const BigFloat& a);
    friend BigFloat sin(const BigFloat& a);
    friend BigFloat cos(const BigFloat& a);
    friend BigFloat tan(const BigFloat& a);
    friend BigFloat erf(const BigFloat& a);
    friend BigFloat erfc(const BigFloat& a);
    friend BigFloat gamma(const BigFloat& a);
    friend BigFloat bessel_j(std::int32_t n, const BigFloat& x);
    friend BigFloat bessel_y(std::int32_t n, const BigFloat& x);

    // MPFR comparison predicates: false when either value is NaN.
    friend bool operator==(const BigFloat& a, const BigFloat& b) { return mpfr_equal_p(a.value_, b.value_); }
    friend bool operator<(const BigFloat& a, const BigFloat& b) { return mpfr_less_p(a.value_, b.value_); }
    friend bool operator<=(const BigFloat& a, const BigFloat& b) { return mpfr_lessequal_p(a.value_, b.value_); }
    friend bool operator>(const BigFloat& a, const BigFloat& b) { return mpfr_greater_p(a.value_, b.value_); }
    friend bool operator>=(const BigFloat& a, const BigFloat& b) {
        return mpfr_greaterequal_p(a.value_, b.value_);
    }

private:
    /// Precision 0 -> 256; Error 300 beyond kMaxPrecision. Value starts at +0.
    void init(std::uint64_t precision);

    mpfr_t value_;
    std::uint64_t precision_;
};

BigFloat operator+(const BigFloat& a, const BigFloat& b);
BigFloat operator-(const BigFloat& a, const BigFloat& b);
BigFloat operator*(const BigFloat& a, const BigFloat& b);
BigFloat operator/(const BigFloat& a, const BigFloat& b);
BigFloat operator-(const BigFloat& a);
BigFloat abs(const BigFloat& a);
BigFloat exp(const BigFloat& a);
BigFloat log(const BigFloat& a);
BigFloat sqrt(const BigFloat& a);
BigFloat sin(const BigFloat& a);
BigFloat cos(const BigFloat& a);
BigFloat tan(const BigFloat& a);
BigFloat erf(const BigFloat& a);
BigFloat erfc(const BigFloat& a);
BigFloat gamma(const BigFloat& a);
/// Bessel functions of the first and second kind of integer order n at x.
BigFloat bessel_j(std::int32_t n, const BigFloat& x);
BigFloat bessel_y(std::int32_t n, const BigFloat& x);

/// Guards one MPFR call that reduces x modulo pi: sin, cos, tan, and the Bessel
/// functions, and Gamma and zeta left of 0, which reduce through them. The
/// reduction needs pi to about as many bits as x has integer bits, in one step that
/// cannot be interrupted. Error 300 "<what>: argument beyond 2^16777216" past
/// kMaxPrecision integer bits; Error 304 at once when the estimated time of the
/// reduction would end past the thread's wall-clock deadline. Returns at once for
/// NaN, infinities, zero and arguments below 2^65536.
void check_argument_reduction(mpfr_srcptr x, const char* what);

/// MPFR keeps per-thread caches of its constants (pi, log 2); after this call on a
/// thread, they are released when that thread ends.
void release_mpfr_caches_at_thread_exit();

}  // namespace orvanel
