#pragma once
// Random primes, a deterministic primality test for 64-bit integers and Chinese
// remaindering into the symmetric range.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

/// A random prime of k bits: k <= 1 gives 2; k is capped at 256. For k <= 64,
/// up to 10000 uniform draws from [2^(k-1) + 1, 2^k - 1] tested by is_prime_u64
/// (the lower end is returned untested when all fail); above 64 bits a random
/// odd k-bit start is walked upwards by 2 through GMP's probable-prime test
/// (25 rounds), at most 500 steps per start and 64 starts (then 2). Each call seeds its own MT19937-64
/// from the system's random device.
mpz_class random_prime(std::uint32_t k);

/// A random integer of exactly n bits (bit n - 1 set); 0 when n = 0.
mpz_class random_integer_bits(std::uint32_t n);

/// Deterministic Miller-Rabin for every 64-bit n (seven fixed bases, products
/// reduced exactly in 128-bit arithmetic).
bool is_prime_u64(std::uint64_t n) noexcept;

/// x in (-M/2, M/2] with x = r_i mod m_i for every i, M the product of the
/// moduli. Pre: equal lengths, pairwise coprime prime moduli below 2^31,
/// residues in [0, m_i). Empty lists give 0. Error 100 when the lengths differ.
mpz_class chinese_remainder_symmetric(const std::vector<std::int64_t>& residues,
                                      const std::vector<mpz_class>& moduli);

}  // namespace orvanel
