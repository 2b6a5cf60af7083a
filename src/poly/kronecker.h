#pragma once
// Integer polynomials through Kronecker substitution: a polynomial becomes the
// integer a(2^k) (one coefficient per k-bit slot, signed coefficients written
// as balanced digits), so that one GMP product or exact division, with GMP's
// subquadratic and FFT algorithms, does the work of the whole polynomial
// operation. Slots are positions in the packed integer: exponents of a
// univariate polynomial, or mixed-radix keys of a multivariate one.

#include <gmp.h>
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanel::kronecker {

/// Coefficients at ascending slots; every value non-zero.
struct SlotView {
    const std::uint64_t* slots = nullptr;
    const mpz_srcptr* values = nullptr;
    std::size_t size = 0;
};

/// The non-zero entries of dense coefficients (lowest slot first) as a view;
/// slots and values hold its storage and must outlive it.
SlotView view_of(const std::vector<mpz_class>& digits, std::vector<std::uint64_t>& slots, std::vector<mpz_srcptr>& values);

/// Largest bit length of the values (0 when there are none).
std::size_t max_bits(const SlotView& a);

/// out = sum of values[t] * 2^(k * slots[t]). Pre: every |value| < 2^(k - 1).
void pack(mpz_class& out, const SlotView& a, std::size_t k);

/// The balanced base-2^k digits of z (each in [-2^(k-1), 2^(k-1)]): digit i
/// into digits[i] for i < count. False when z needs more than count digits.
bool unpack(const mpz_class& z, std::size_t k, std::size_t count, std::vector<mpz_class>& digits);

/// The product a * b: digit s of the result is its coefficient at slot s, for
/// s up to the sum of the two last slots. Pre: a and b not empty.
std::vector<mpz_class> multiply(const SlotView& a, const SlotView& b);

/// How an exact division ended.
enum class Division {
    exact,      ///< b divides a; the quotient is returned
    not_exact,  ///< proved: b does not divide a
    unknown,    ///< the quotient's coefficients outgrew the slot width tried
};

/// a / b for univariate integer polynomials (slots = exponents), by one
/// exact division of a(2^k) by b(2^k) and one product b * q(2^k) that checks
/// the quotient. Pre: a and b not empty, b's last slot at most a's.
/// On exact, quotient[i] is the coefficient of x^i (deg a - deg b + 1 entries).
Division divide_exact(const SlotView& a, const SlotView& b, std::vector<mpz_class>& quotient);

/// Division with remainder of univariate integer polynomials (slots =
/// exponents) whose quotient has integer coefficients: a = q b + r with
/// deg r < deg b, from one division with rounding of a(2^k) by b(2^k); the
/// remainder a(2^k) - q(2^k) b(2^k) is unpacked at a width that holds every
/// coefficient of a - q b, so a remainder of degree below deg b proves the
/// pair. False when the quotient is not integral or the widths tried were too
/// narrow (the caller then divides otherwise). Pre: a and b not empty, b's last
/// slot at most a's. On success quotient[i] and remainder[i] are the
/// coefficients of x^i (deg a - deg b + 1 and deg b entries).
bool divide_with_remainder(const SlotView& a, const SlotView& b, std::vector<mpz_class>& quotient,
                           std::vector<mpz_class>& remainder);

}  // namespace orvanel::kronecker
