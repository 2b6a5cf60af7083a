/*
 * Draws random integers and primes, tests 64-bit numbers for primality and joins residues into one
 * signed integer. Primes of up to 64 bits are drawn uniformly and checked by the exact test here,
 * while wider ones start from random bits and step through odd numbers under GMP's test. A draw
 * makes one engine and keeps it through its retries. The remaindering shares no state with the
 * rest.
 */
#include "poly/primes.h"

#include <random>

#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/random_seed.h"

namespace orvanel {

namespace {

constexpr std::uint32_t kMaxPrimeBits = 256;
constexpr int kWordDraws = 10000;
constexpr int kWideSteps = 500;
constexpr int kWideWalks = 64;
constexpr int kProbablePrimeReps = 25;

std::mt19937_64 fresh_engine() { return std::mt19937_64(fresh_random_seed()); }

// Fills whole 64-bit words, cuts them to n bits and then sets the top bit, so the length is
// exactly n; 65 bits take two words.
mpz_class random_bits_from(std::mt19937_64& engine, std::uint32_t n) {
    if (n == 0) return mpz_class(0);
    const std::size_t words = (std::size_t{n} + 63) / 64;
    std::vector<std::uint64_t> w(words);
    for (auto& x : w) x = engine();
    mpz_class z;
    mpz_import(z.get_mpz_t(), words, -1, sizeof(std::uint64_t), 0, 0, w.data());
    mpz_fdiv_r_2exp(z.get_mpz_t(), z.get_mpz_t(), n);
    mpz_setbit(z.get_mpz_t(), n - 1);
    return z;
}

}  // namespace

bool is_prime_u64(std::uint64_t n) noexcept {
    if (n < 2) return false;
    if (n == 2 || n == 3 || n == 5 || n == 7) return true;
    if (n % 2 == 0 || n % 3 == 0 || n % 5 == 0) return false;
    std::uint64_t d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    static constexpr std::uint64_t kBases[] = {2, 325, 9375, 28178, 450775, 9780504, 1795265022};
    for (const std::uint64_t base : kBases) {
        // The bases are reduced modulo n: skipping those above n instead lets
        // small composites such as 4033 = 37 * 109 through.
        const std::uint64_t a = base % n;
        // A base that is a multiple of n tells nothing about it: 325 = 25 * 13 is skipped for n =
        // 13.
        if (a == 0) continue;
        std::uint64_t x = pow_mod_u64(a, d, n);
        if (x == 1 || x == n - 1) continue;
        bool passed = false;
        // Squares at most s - 1 times, looking for n - 1. For n = 13, d = 3 and s = 2: 2^3 = 8,
        // and 8^2 = 64 is 12 modulo 13, so base 2 passes.
        for (int r = 1; r < s; ++r) {
            x = mul_mod_u64(x, x, n);
            if (x == n - 1) {
                passed = true;
                break;
            }
        }
        if (!passed) return false;
    }
    return true;
}

mpz_class random_integer_bits(std::uint32_t n) {
    if (n == 0) return mpz_class(0);
    auto engine = fresh_engine();
    return random_bits_from(engine, n);
}

mpz_class random_prime(std::uint32_t k) {
    if (k <= 1) return mpz_class(2);
    if (k > kMaxPrimeBits) k = kMaxPrimeBits;
    auto engine = fresh_engine();
    if (k <= 64) {
        // Starting above the power of two leaves 3 as the sole candidate for k = 2.
        const std::uint64_t lo = (std::uint64_t{1} << (k - 1)) + 1;
        // A shift by 64 would be undefined, so k = 64 has its own case.
        const std::uint64_t hi = k == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
        std::uniform_int_distribution<std::uint64_t> pick(lo, hi);
        for (int i = 0; i < kWordDraws; ++i) {
            const std::uint64_t v = pick(engine);
            if (is_prime_u64(v)) return mpz_from_uint64(v);
        }
        return mpz_from_uint64(lo);
    }
    // A walk of kWideSteps misses a prime about once in 300 draws at 256 bits (gaps
    // above 1000 are that common); a fresh start then, rather than an answer of the
    // wrong size.
    for (int walk = 0; walk < kWideWalks; ++walk) {
        mpz_class x = random_bits_from(engine, k);
        mpz_setbit(x.get_mpz_t(), 0);
        for (int i = 0; i < kWideSteps; ++i) {
            if (mpz_probab_prime_p(x.get_mpz_t(), kProbablePrimeReps)) return x;
            x += 2;
            // Stepping past 2^k - 1 would give k + 1 bits; a new start replaces x while the step
            // count runs on.
            if (mpz_sizeinbase(x.get_mpz_t(), 2) > k) {
                x = random_bits_from(engine, k);
                mpz_setbit(x.get_mpz_t(), 0);
            }
        }
    }
    return mpz_class(2);
}

mpz_class chinese_remainder_symmetric(const std::vector<std::int64_t>& residues,
                                      const std::vector<mpz_class>& moduli) {
    if (residues.size() != moduli.size())
        throw Error(kErrInvalidArgument, "chinese_remainder_symmetric: residue and modulus counts differ");
    mpz_class M = 1;
    for (const auto& m : moduli) M *= m;
    mpz_class x = 0, cofactor, t;
    for (std::size_t i = 0; i < moduli.size(); ++i) {
        // The cofactor is a multiple of the other moduli, so t changes x modulo moduli[i] alone.
        cofactor = M / moduli[i];
        const std::int64_t mi = moduli[i].get_si();
        const auto c = static_cast<std::int64_t>(mpz_fdiv_ui(cofactor.get_mpz_t(), static_cast<unsigned long>(mi)));
        const std::int64_t u = inverse_mod_prime(c, mi);
        const auto ur = static_cast<std::int64_t>(static_cast<__int128>(u) * residues[i] % mi);
        t = cofactor * mpz_from_int64(ur);
        x += t;
    }
    mpz_tdiv_r(x.get_mpz_t(), x.get_mpz_t(), M.get_mpz_t());
    mpz_class half = M / 2;
    // Residues 2 mod 3 and 3 mod 5 add up to 5 + 3 = 8, above 15 / 2 = 7, so the result is 8 - 15
    // = -7.
    if (x > half) x -= M;
    return x;
}

}  // namespace orvanel
