#pragma once
// Inputs shared by the benchmarks and the peer programs under bench/peers, so
// that every system is timed on the very same matrices and integers.
#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <vector>

namespace orvanel::bench {

/// n x n entries, row-major, uniform in [-range, range].
inline std::vector<std::int64_t> random_entries(std::uint64_t n, std::uint64_t seed, std::int64_t range) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::int64_t> value(-range, range);
    std::vector<std::int64_t> out(n * n);
    for (auto& x : out) x = value(rng);
    return out;
}

/// Ten-digit entries: range 10^10 - 1.
inline constexpr std::int64_t kTenDigits = 9999999999LL;

/// count products of two random primes of `digits` decimal digits each.
inline std::vector<mpz_class> semiprimes(unsigned digits, unsigned count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    gmp_randclass random(gmp_randinit_default);
    random.seed(static_cast<unsigned long>(rng()));
    mpz_class low, span;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, digits - 1);
    span = 9 * low;
    std::vector<mpz_class> out;
    for (unsigned i = 0; i < count; ++i) {
        mpz_class n = 1;
        for (int k = 0; k < 2; ++k) {
            mpz_class p = low + random.get_z_range(span);
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
            n *= p;
        }
        out.push_back(n);
    }
    return out;
}

}  // namespace orvanel::bench
