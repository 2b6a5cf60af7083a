#pragma once
// Dense univariate polynomials modulo word-size primes just below 2^62, and the
// Chinese remaindering that lifts their images back to integers. These are the
// inner loops of the modular gcd, the modular resultant and the modular checks
// of the exact division; a residue is a uint64_t in [0, p).

#include <gmp.h>
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

static_assert(GMP_LIMB_BITS == 64, "the word kernels read GMP limbs as 64-bit words");

namespace orvanel::wordmod {

using u128 = unsigned __int128;

/// Z/pZ for a prime 2^61 < p < 2^62. Products are reduced by Barrett's method
/// with floor(2^124 / p); a product by a fixed multiplier w can use Shoup's
/// precomputed quotient floor(w * 2^64 / p), which saves the 128-bit reduction.
class Field {
public:
    /// Pre: p prime, 2^61 < p < 2^62.
    explicit Field(std::uint64_t p) noexcept
        : p_(p), barrett_(static_cast<std::uint64_t>((u128{1} << 124) / p)) {}

    std::uint64_t p() const noexcept { return p_; }
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const noexcept {
        const std::uint64_t s = a + b;
        return s >= p_ ? s - p_ : s;
    }
    std::uint64_t sub(std::uint64_t a, std::uint64_t b) const noexcept { return a >= b ? a - b : a + p_ - b; }
    std::uint64_t neg(std::uint64_t a) const noexcept { return a == 0 ? 0 : p_ - a; }
    /// x mod p for x < p^2.
    std::uint64_t reduce128(u128 x) const noexcept {
        const auto q = static_cast<std::uint64_t>((static_cast<u128>(static_cast<std::uint64_t>(x >> 60)) * barrett_) >> 64);
        std::uint64_t r = static_cast<std::uint64_t>(x) - q * p_;
        while (r >= p_) r -= p_;
        return r;
    }
    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const noexcept { return reduce128(static_cast<u128>(a) * b); }
    /// Shoup's quotient of w (w < p).
    std::uint64_t shoup(std::uint64_t w) const noexcept {
        return static_cast<std::uint64_t>((static_cast<u128>(w) << 64) / p_);
    }
    /// a * w mod p given ws = shoup(w); a < 2^64.
    std::uint64_t mul_shoup(std::uint64_t a, std::uint64_t w, std::uint64_t ws) const noexcept {
        const auto q = static_cast<std::uint64_t>((static_cast<u128>(a) * ws) >> 64);
        const std::uint64_t r = a * w - q * p_;
        return r >= p_ ? r - p_ : r;
    }
    /// Inverse of a != 0 (extended Euclid on words); 0 for a = 0.
    std::uint64_t inv(std::uint64_t a) const noexcept;
    std::uint64_t pow(std::uint64_t a, std::uint64_t e) const noexcept;
    /// Floor residue of a GMP integer.
    std::uint64_t reduce(mpz_srcptr z) const noexcept;
    /// The representative in (-p/2, p/2].
    std::int64_t to_symmetric(std::uint64_t a) const noexcept {
        return a > p_ / 2 ? static_cast<std::int64_t>(a) - static_cast<std::int64_t>(p_) : static_cast<std::int64_t>(a);
    }

private:
    std::uint64_t p_;
    std::uint64_t barrett_;
};

/// The index-th prime below 2^62, counting down from the largest (index 0).
/// The list is extended on demand and shared by all threads. Pre: index < 4096.
std::uint64_t word_prime(std::size_t index);
/// Primes the modular gcd tries at most (word_prime takes any index).
inline constexpr std::size_t kWordPrimeCount = 4096;

/// Residues lowest degree first, without leading zeros; the zero polynomial is empty.
using Coeffs = std::vector<std::uint64_t>;

inline void trim(Coeffs& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

/// a <- a mod b. Pre: b non-zero and trimmed.
void rem_in_place(const Field& F, Coeffs& a, const Coeffs& b);
/// Monic gcd by Euclid; gcd(0, 0) = 0.
Coeffs gcd(const Field& F, Coeffs a, Coeffs b);
/// The resultant (the determinant of the Sylvester matrix of a and b, a's rows
/// first). Pre: a and b non-zero. Two constants give 1. Polls the clock
/// between remainders (Error 304).
std::uint64_t resultant(const Field& F, Coeffs a, Coeffs b);
/// a * b, schoolbook with 128-bit sums reduced once per coefficient.
Coeffs mul(const Field& F, const Coeffs& a, const Coeffs& b);

/// Incremental Chinese remaindering of a vector of integers (Garner's
/// method): after each image the values are the representatives in
/// (-M/2, M/2] of the residues seen so far, M the product of their primes.
class CrtLift {
public:
    /// Starts over with n values, all 0 modulo 1.
    void reset(std::size_t n);
    /// Adds the image modulo F.p() (residues[i] for value i; missing entries
    /// read 0). True when some value changed. Pre: F.p() coprime to the
    /// primes already used.
    bool add_image(const Field& F, const Coeffs& residues);
    const std::vector<mpz_class>& values() const noexcept { return values_; }
    const mpz_class& modulus() const noexcept { return modulus_; }
    std::size_t modulus_bits() const noexcept { return mpz_sizeinbase(modulus_.get_mpz_t(), 2); }

private:
    std::vector<mpz_class> values_;
    mpz_class modulus_{1};
    mpz_class half_, step_;
};

/// z = v for a 64-bit word, whatever the width of the C long.
void mpz_set_u64(mpz_ptr z, std::uint64_t v);
/// z += m * v for a 64-bit word v.
void mpz_addmul_u64(mpz_ptr z, mpz_srcptr m, std::uint64_t v);

}  // namespace orvanel::wordmod
