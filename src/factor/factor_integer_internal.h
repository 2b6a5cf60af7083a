#pragma once
// Building blocks of integer factorization: Montgomery arithmetic in one word
// and in n limbs, a deadline, and the splitting methods the driver in
// factor_integer.cpp calls in turn (Brent's rho, SQUFOF, ECM, the quadratic
// sieve).

#include <gmp.h>
#include <gmpxx.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace orvanel::detail {

/// Wall-clock bound of one factorization; also honours an armed per-thread
/// wall-clock budget (check_wall_clock raises Error 304 there).
class FactorDeadline {
public:
    explicit FactorDeadline(double seconds);
    /// True once the time is up. Reads the clock on every call: call it every
    /// few thousand steps, not in the innermost loop.
    bool passed() const;

private:
    std::chrono::steady_clock::time_point end_;
};

/// Montgomery arithmetic modulo an odd n < 2^64 with R = 2^64. Residues are
/// kept in Montgomery form x R mod n, in [0, n).
struct Mont64 {
    std::uint64_t n = 0;
    std::uint64_t ninv = 0;  // n^-1 mod 2^64
    std::uint64_t r1 = 0;    // R mod n (Montgomery form of 1)
    std::uint64_t r2 = 0;    // R^2 mod n

    explicit Mont64(std::uint64_t odd_modulus);

    std::uint64_t redc(unsigned __int128 t) const {
        const std::uint64_t m = static_cast<std::uint64_t>(t) * ninv;
        const std::uint64_t mh = static_cast<std::uint64_t>((static_cast<unsigned __int128>(m) * n) >> 64);
        const std::uint64_t th = static_cast<std::uint64_t>(t >> 64);
        return th >= mh ? th - mh : th - mh + n;
    }
    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const { return redc(static_cast<unsigned __int128>(a) * b); }
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const {
        const std::uint64_t s = a + b;
        return (s < a || s >= n) ? s - n : s;
    }
    std::uint64_t sub(std::uint64_t a, std::uint64_t b) const { return a >= b ? a - b : a - b + n; }
    std::uint64_t to(std::uint64_t x) const { return mul(x % n, r2); }
    std::uint64_t from(std::uint64_t x) const { return redc(x); }
};

/// Deterministic primality of a 64-bit integer (strong probable-prime tests to
/// seven bases that admit no 64-bit composite).
bool is_prime_word(std::uint64_t n);

/// A factor 1 < d < n of a composite n < 2^64 with no factor below 3, or 0 when
/// neither Brent's rho nor SQUFOF finds one before the deadline.
std::uint64_t split_word(std::uint64_t n, const FactorDeadline& deadline);

/// SQUFOF with the usual small multipliers: a factor 1 < d < n of an odd
/// composite n < 2^62 that is not a perfect square, or 0 when none is found.
std::uint64_t squfof(std::uint64_t n);

/// Montgomery arithmetic modulo an odd n > 1 of any size, on arrays of
/// limbs() limbs with R = 2^(64 limbs()). Products may alias their operands.
class MontMpn {
public:
    explicit MontMpn(const mpz_class& odd_modulus);

    std::size_t limbs() const { return size_; }
    const mp_limb_t* modulus() const { return n_.data(); }

    void mul(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const;
    void sqr(mp_limb_t* r, const mp_limb_t* a) const;
    void add(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const;
    void sub(mp_limb_t* r, const mp_limb_t* a, const mp_limb_t* b) const;
    /// Montgomery form of x (any integer, reduced first).
    void to(mp_limb_t* r, const mpz_class& x) const;
    /// The plain residue of a Montgomery-form value.
    mpz_class from(const mp_limb_t* a) const;
    /// gcd(a, n) of a limb array a read as a plain integer.
    mpz_class gcd(const mp_limb_t* a) const;
    void set_one(mp_limb_t* r) const;

private:
    void redc(mp_limb_t* r) const;  // r = scratch_ * R^-1 mod n

    std::size_t size_;
    std::vector<mp_limb_t> n_;
    std::vector<mp_limb_t> one_;
    mpz_class modulus_;
    mp_limb_t ninv_;                            // -n^-1 mod 2^64
    mutable std::vector<mp_limb_t> scratch_;    // 2 limbs() limbs
};

/// Arithmetic modulo n > 0 by Barrett's reduction, for moduli of thousands of
/// bits, where a product and two more make a step; GMP's own modular power is
/// faster but cannot be interrupted.
class BarrettModulus {
public:
    explicit BarrettModulus(const mpz_class& modulus);
    const mpz_class& modulus() const { return n_; }
    /// x mod n in [0, n), for any integer x (fastest for 0 <= x < n^2).
    void reduce(mpz_class& x) const;
    /// r = a b mod n and r = a^2 mod n for a, b in [0, n); r may alias a or b.
    void mul(mpz_class& r, const mpz_class& a, const mpz_class& b) const;
    void sqr(mpz_class& r, const mpz_class& a) const;

private:
    mpz_class n_, mu_;  // mu = floor(2^(2 bits) / n)
    mp_bitcnt_t bits_;
    mutable mpz_class q_;
};

/// base^exponent mod n for exponent >= 0 by sliding windows, polling the
/// thread's wall-clock budget between the products (Error 304).
mpz_class polled_power(const mpz_class& base, const mpz_class& exponent, const BarrettModulus& m);

/// Strong probable-prime test of n to the given base (reduced modulo n; a base
/// of 0, 1 or n - 1 passes every odd n); false for n < 2 and even n > 2. Polls.
bool strong_probable_prime(const mpz_class& n, const mpz_class& base);

/// The strong Lucas probable-prime test with Selfridge's parameters (D the
/// first of 5, -7, 9, ... with Jacobi symbol -1, P = 1, Q = (1 - D) / 4); false
/// for n < 2, even n > 2 and perfect squares. Polls.
bool strong_lucas_probable_prime(const mpz_class& n);

/// Trial division below 1000, the Baillie-PSW test (strong test to base 2 and
/// strong Lucas test) and one more strong test to a base drawn from n, all
/// polling the clock: is_probable_prime for numbers too large for one
/// uninterrupted call of GMP's test.
bool polled_probable_prime(const mpz_class& n);

/// Brent's cycle search on x -> x^2 + c in Montgomery form, one gcd per batch
/// of up to 128 steps, restarting with a new c when a cycle closes without a
/// factor. A factor 1 < d < n of the odd composite n, or 0 after max_steps
/// steps in all or at the deadline.
mpz_class brent_rho(const mpz_class& n, std::uint64_t max_steps, const FactorDeadline& deadline);

/// Lenstra's elliptic-curve method on Montgomery curves (Suyama's family):
/// stage 1 to B1 by the Montgomery ladder, stage 2 to 100 B1 by baby and giant
/// steps with D = 2310. B1 grows from 2000 as curves fail. A factor 1 < d < n of
/// the odd composite n, or 0 at the deadline or after max_curves curves
/// (0: no such bound).
mpz_class ecm(const mpz_class& n, const FactorDeadline& deadline, int max_curves);

/// The self-initialising quadratic sieve (Knuth-Schroeppel multiplier,
/// polynomial families A x^2 + 2 B x + C with Gray-code switching of B, byte
/// sieve over 32 KiB blocks, one large prime). A factor 1 < d < n of the odd
/// composite n > 1 (any size, meant for 20 to 60 digits), or 0 at the deadline
/// or when no dependency splits n.
mpz_class siqs(const mpz_class& n, const FactorDeadline& deadline);

/// Sets of rows whose sum over GF(2) is zero, at most max_dependencies of them,
/// each as increasing row numbers. rows[i] lists the columns (< columns) where
/// row i holds a one, each column at most once. Dense Gaussian elimination on
/// 64-bit words after the rows with a column of weight one are removed. Polls
/// the thread's wall-clock budget (Error 304).
std::vector<std::vector<std::uint32_t>> gf2_dependencies(const std::vector<std::vector<std::uint32_t>>& rows,
                                                         std::uint32_t columns, std::size_t max_dependencies);

}  // namespace orvanel::detail
