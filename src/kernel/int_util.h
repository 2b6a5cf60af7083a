#pragma once
#include <gmp.h>
#include <gmpxx.h>

#include <cstdint>

namespace orvanel {

/// a == b; one-limb values are compared on their raw limbs without a GMP call.
bool mpz_equal(mpz_srcptr a, mpz_srcptr b) noexcept;
inline bool mpz_equal(const mpz_class& a, const mpz_class& b) noexcept {
    return mpz_equal(a.get_mpz_t(), b.get_mpz_t());
}

/// Process-wide constants 0 and 1 (built on first use, never modified).
const mpz_class& mpz_zero();
const mpz_class& mpz_one();

/// |z| as a new integer.
mpz_class mpz_abs_copy(const mpz_class& z);
/// v as a GMP integer (exact for -2^63).
mpz_class mpz_from_int64(std::int64_t v);
mpz_class mpz_from_uint64(std::uint64_t v);

/// floor(sqrt(n)); 0 for n < 0. One-limb values use machine arithmetic.
mpz_class isqrt(const mpz_class& n);

/// True when n is a perfect square (0 is; negatives are not). On true the root
/// is stored in *root when root is given. One-limb values are first screened by
/// their residue modulo 256.
bool is_perfect_square(const mpz_class& n, mpz_class* root = nullptr);

/// a^(p-2) mod p in 0..p-1: the inverse of a modulo the prime p, 0 when p
/// divides a (and for p < 2). Small primes up to 37 use a table; other results
/// with 0 <= a < 2^31 and p < 2^31 go through a per-thread cache of 1024
/// entries (four probe slots per prime, clock replacement). Correct for every
/// prime p < 2^63. The result is meaningful only for prime p.
std::int64_t inverse_mod_prime(std::int64_t a, std::int64_t p);

/// (a * b) mod m for 64-bit operands, through a 128-bit product. Pre: m > 0.
constexpr std::uint64_t mul_mod_u64(std::uint64_t a, std::uint64_t b, std::uint64_t m) noexcept {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % m);
}

/// base^e mod m by square-and-multiply from the lowest exponent bit. Pre: m > 0.
constexpr std::uint64_t pow_mod_u64(std::uint64_t base, std::uint64_t e, std::uint64_t m) noexcept {
    std::uint64_t result = 1 % m;
    base %= m;
    while (e) {
        if (e & 1) result = mul_mod_u64(result, base, m);
        base = mul_mod_u64(base, base, m);
        e >>= 1;
    }
    return result;
}

}  // namespace orvanel
