#pragma once
#include <cstdint>
#include <string>

#include <gmpxx.h>

namespace orvanel {

/// Largest modulus p^r a p-adic number may have, in bits (r * log2 p, rounded
/// up). Beyond it construction raises Error 300.
inline constexpr uint64_t kPAdicMaxModulusBits = uint64_t{1} << 20;

/// Largest work exp and log accept: r times the bits of p^r (as counted above). Their power series runs 2r terms on integers of a few times the
/// size of p^r; beyond this bound they raise Error 300.
inline constexpr uint64_t kPAdicMaxSeriesWork = uint64_t{1} << 26;

/// A p-adic number known to r digits: an integer modulo p^r with its prime p
/// and precision r. Text form: value " mod " p "^" r, e.g. "7 mod 5^3".
/// Invariants: p >= 2, 1 <= r, r * log2(p) <= kPAdicMaxModulusBits,
/// 0 <= value < p^r. The primality of p is not tested; operations that need it
/// (exp, log, sqrt) raise Error 200 when a composite p makes them undefined.
class PAdicNumber {
public:
    /// Reduces `value` (any sign and size) into [0, p^r).
    /// Errors: 100 "PAdicNumber: p ≥ 2 required" (tested first);
    /// 100 "PAdicNumber: precision ≥ 1 required"; 300 when the modulus exceeds
    /// kPAdicMaxModulusBits.
    PAdicNumber(mpz_class p, uint64_t precision, mpz_class value);

    const mpz_class& prime() const noexcept { return p_; }
    uint64_t precision() const noexcept { return precision_; }
    const mpz_class& value() const noexcept { return value_; }

    /// exp(x) = sum x^i / i! over i < 2r, exact modulo p^r. Domain v_p(x) > 1/(p-1):
    /// Error 200 "p-adic exp requires x ≡ 0 (mod p)", and for p = 2
    /// "p-adic exp requires x ≡ 0 (mod 4)". Error 200 when p is not prime and a
    /// denominator cannot be inverted; Error 300 beyond kPAdicMaxSeriesWork.
    PAdicNumber exp() const;

    /// log(x) = sum (-1)^(i+1) s^i / i over i < 2r with s = x - 1, exact modulo p^r.
    /// Error 200 "p-adic log requires x ≡ 1 (mod p)"; Error 200 when p is not prime
    /// and a denominator cannot be inverted; Error 300 beyond kPAdicMaxSeriesWork.
    PAdicNumber log() const;

    /// A square root y with y*y = x modulo p^r (0 for 0).
    /// Odd p: Hensel lifting from the smaller of the two residue roots modulo p.
    /// p = 2: a unit u needs u = 1 (mod 8) (mod 4 at precision 2); the root returned
    /// is the one = 1 (mod 4) below 2^(r-1), times 2^(v/2).
    /// Errors 200: "p-adic sqrt requires even valuation";
    /// "p-adic sqrt: unit is not a square mod p" (odd p);
    /// "p-adic sqrt: unit is not a square mod 8" (p = 2);
    /// "p-adic sqrt requires a prime p" when p is composite and the root cannot
    /// be found or lifted.
    PAdicNumber sqrt() const;

    /// Number of factors p in the value; r for a zero value.
    uint64_t valuation() const;
    bool is_zero() const noexcept { return value_ == 0; }
    /// "value mod p^r" in decimal.
    std::string to_string() const;

private:
    mpz_class modulus() const;

    mpz_class p_;
    uint64_t precision_;
    mpz_class value_;
};

/// Copies `p` and `value`, then as the constructor.
PAdicNumber make_padic(const mpz_class& p, uint64_t precision, const mpz_class& value);

/// Field operations. The operands must have equal primes and precisions, else
/// Error 102 "p-adic addition parameter mismatch" (subtraction, multiplication,
/// division alike). Division: Error 201 "p-adic division by zero", or
/// "p-adic division: divisor not invertible" when p divides the divisor.
PAdicNumber operator+(const PAdicNumber& a, const PAdicNumber& b);
PAdicNumber operator-(const PAdicNumber& a, const PAdicNumber& b);
PAdicNumber operator*(const PAdicNumber& a, const PAdicNumber& b);
PAdicNumber operator/(const PAdicNumber& a, const PAdicNumber& b);

}  // namespace orvanel
