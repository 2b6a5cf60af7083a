#pragma once
#include <gmp.h>
#include <gmpxx.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvanel {

/// Bits of Rational::flags(): the special values the hot paths test without
/// touching the integers. 0 has 5, 1 has 6, -1 has 12, 2 has 36, 1/2 has 16,
/// -1/2 has 64, any other integer 4, any other fraction 0.
struct RationalFlags {
    static constexpr std::uint8_t ZERO = 1;
    static constexpr std::uint8_t ONE = 2;
    static constexpr std::uint8_t INTEGER = 4;
    static constexpr std::uint8_t MINUS_ONE = 8;
    static constexpr std::uint8_t ONE_HALF = 16;
    static constexpr std::uint8_t TWO = 32;
    static constexpr std::uint8_t MINUS_ONE_HALF = 64;
    /// Every bit except INTEGER: bits that name a single value.
    static constexpr std::uint8_t VALUE_MASK = 0x7b;
};

/// Exact rational number: numerator and denominator GMP integers in lowest
/// terms, denominator > 0, zero as 0/1. Carries its class flags and a cached
/// decimal text and hash, which copies carry along. A numerator of one limb
/// lives in the object itself and a denominator below 4096 (1 among them)
/// reads a shared read-only limb, so building, copying and moving such values
/// allocates nothing.
///
/// Thread safety: to_string() and hash() fill the caches of the object they are
/// called on, so a value read by several threads at once must have both
/// computed before it is shared. Arithmetic borrows scratch integers from the
/// calling thread's pool, so different values compute in parallel freely.
class Rational {
public:
    /// 0.
    Rational();
    /// v / 1 for a 32-bit signed v. Wider integers must go through from_int64
    /// (or the (num, den) constructor); they do not convert implicitly.
    Rational(std::int32_t v);
    template <std::integral T>
        requires(!(std::is_signed_v<T> && sizeof(T) <= 4) && !(std::is_unsigned_v<T> && sizeof(T) < 4))
    Rational(T) = delete;
    Rational(double) = delete;
    /// num / den in lowest terms. Error 201 "zero denominator" when den = 0.
    Rational(mpz_class num, mpz_class den);
    /// num / den already in lowest terms with den > 0 (as a canonical mpq_t's
    /// parts): no gcd is taken. Error 201 "zero denominator" when den = 0.
    static Rational from_lowest_terms(mpz_class num, mpz_class den);
    /// v / 1 for a signed 64-bit v (exact for -2^63).
    static Rational from_int64(std::int64_t v);
    /// n / 1, taking n's storage over (no allocation).
    static Rational from_integer(mpz_class&& n) noexcept;
    /// n / 1 (allocates only for a numerator of magnitude 4096 or more).
    static Rational from_integer(const mpz_class& n);

    Rational(const Rational&);
    Rational& operator=(const Rational&);
    /// The source is left as 0 (flags 5, no caches).
    Rational(Rational&&) noexcept;
    Rational& operator=(Rational&&) noexcept;
    ~Rational();

    const mpz_class& num() const noexcept { return num_; }
    const mpz_class& den() const noexcept { return den_; }
    std::uint8_t flags() const noexcept { return flags_; }
    bool is_zero() const noexcept { return flags_ & RationalFlags::ZERO; }
    bool is_one() const noexcept { return flags_ & RationalFlags::ONE; }
    bool is_integer() const noexcept { return flags_ & RationalFlags::INTEGER; }

    /// Copies of the shared constants 0 and 1 (text and hash already cached).
    static Rational zero();
    static Rational one();
    /// The shared constant 1/2.
    static const Rational& one_half();

    /// Three-way comparison: negative, 0 or positive as *this <, ==, > b.
    int compare(const Rational& b) const;

    /// "num" when the value is an integer, else "num/den" (sign on num). Cached.
    std::string to_string() const;
    /// mpz_hash(num) ^ fmix64(mpz_hash(den)). Cached.
    std::uint64_t hash() const;
    /// num / den as double (each converted by truncation, then divided).
    /// Error 300 "rational magnitude too large for double conversion" when num or
    /// den has more than 1020 bits.
    double to_double() const;
    /// As to_double, but false instead of the error.
    bool try_to_double(double& out) const;

    Rational& operator+=(const Rational& b);
    Rational& operator-=(const Rational& b);
    Rational& operator*=(const Rational& b);
    /// Error 201 "division by zero" when b = 0.
    Rational& operator/=(const Rational& b);

    friend void swap(Rational& a, Rational& b) noexcept;

private:
    struct Raw {};
    /// num and den left for the caller to fill (no reduction, no flags).
    explicit Rational(Raw) noexcept;

    // In-place arithmetic behind the operators; r may alias a and/or b.
    static void add_into(Rational& r, const Rational& a, const Rational& b, bool subtract);
    static void mul_into(Rational& r, const Rational& a, const Rational& b);
    static void div_into(Rational& r, const Rational& a, const Rational& b);

    void canonicalize();
    void update_flags() noexcept;
    void invalidate_caches() noexcept { has_text_ = has_hash_ = false; }
    void negate_in_place() noexcept;
    /// Gives both integers storage of their own when they borrow a shared limb
    /// of a small value; needed before GMP writes one of them in place.
    void own_storage();
    /// n / d with d != 0, |n| < 2^63, |d| < 2^63: reduced in machine words.
    void set_small(std::int64_t n, std::int64_t d) noexcept;
    /// n / d already in lowest terms with d > 0 (d = 1 when n = 0).
    void set_small_reduced(std::int64_t n, std::uint64_t d) noexcept;
    /// n / d with d > 0, reduced by their gcd; n may be num_ and d may be den_.
    void set_reduced(mpz_srcptr n, mpz_srcptr d);

    friend Rational operator+(const Rational&, const Rational&);
    friend Rational operator-(const Rational&, const Rational&);
    friend Rational operator-(const Rational&);
    friend Rational operator*(const Rational&, const Rational&);
    friend Rational operator/(const Rational&, const Rational&);
    friend Rational rational_pow(Rational, std::uint64_t);

    // The flag bytes sit together after the integers, so that the object
    // (and with it a polynomial term) keeps to 88 bytes.
    mpz_class num_;
    mpz_class den_;
    std::uint8_t flags_ = 0;
    mutable bool has_hash_ = false;
    mutable bool has_text_ = false;
    mutable std::string text_;
    mutable std::uint64_t hash_value_ = 0;
    /// The numerator's limb while the numerator has no storage of its own.
    mp_limb_t num_limb_ = 0;
    /// Swaps the numerators of a and b (fields and spare limbs).
    static void swap_numerators(Rational& a, Rational& b) noexcept;
};

Rational operator+(const Rational& a, const Rational& b);
Rational operator-(const Rational& a, const Rational& b);
Rational operator-(const Rational& a);
Rational operator*(const Rational& a, const Rational& b);
/// Error 201 "division by zero" when b = 0.
Rational operator/(const Rational& a, const Rational& b);

/// Equality: decided by the flags when both name a special value, else by the
/// integers.
bool operator==(const Rational& a, const Rational& b);
inline bool operator!=(const Rational& a, const Rational& b) { return !(a == b); }
inline bool operator<(const Rational& a, const Rational& b) { return a.compare(b) < 0; }
inline bool operator<=(const Rational& a, const Rational& b) { return a.compare(b) < 1; }
inline bool operator>(const Rational& a, const Rational& b) { return a.compare(b) > 0; }
inline bool operator>=(const Rational& a, const Rational& b) { return !(a.compare(b) < 0); }

/// base^e for e >= 0 (callers with a negative exponent invert the result).
/// Error 300 "rational_pow exponent <e> exceeds maximum 2147483647" when
/// e > 2^31 - 1; Error 300 "rational_pow would produce result exceeding 1 million
/// bits" when the numerator or denominator of the power would have more than
/// 1000000 bits (power_exceeds_bits), checked before anything is computed.
Rational rational_pow(Rational base, std::uint64_t e);

/// True when |base|^e has more than max_bits bits, its true length
/// floor(e * log2|base|) + 1, decided exactly: by the bounds e * (k - 1) + 1 and
/// e * k from the base's length k, by a double estimate of e * log2|base| where
/// that is far from the bound, and by computing the power (at most twice the
/// bound's bits) in the narrow band between. 0 and 1 have 1 bit at any power.
bool power_exceeds_bits(mpz_srcptr base, std::uint64_t e, std::uint64_t max_bits);

/// Reads "[-]digits" or "num/den". Integers and both parts of a fraction are
/// read by GMP with base detection: a leading 0 means octal ("010" is 8), 0x
/// hexadecimal, 0b binary; a fraction's parts may carry signs ("3/-6" is -1/2).
/// Error 101: "empty rational literal", "invalid rational literal: <text>",
/// "invalid character in integer: <text>", "empty numerator or denominator:
/// <text>", "zero denominator in literal: <text>".
Rational parse_rational_literal(std::string_view text);

/// Hash of |z|: |z| * 0x9e3779b97f4a7c15 when z fits in 32 signed bits, else
/// FNV-1a style over its 64-bit limbs. z and -z hash alike.
std::uint64_t mpz_hash(mpz_srcptr z) noexcept;
inline std::uint64_t mpz_hash(const mpz_class& z) noexcept { return mpz_hash(z.get_mpz_t()); }

/// Writes to_string().
std::ostream& operator<<(std::ostream& os, const Rational& r);

}  // namespace orvanel

template <>
struct std::hash<orvanel::Rational> {
    std::size_t operator()(const orvanel::Rational& r) const { return static_cast<std::size_t>(r.hash()); }
};
