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

}  // namespace orvanel::kronecker
