#pragma once
// Seeds for the randomised methods (random primes, evaluation points).

#include <cstdint>

namespace orvanel {

/// A fresh 64-bit seed: the calling thread's generator, seeded once from the
/// system's entropy source, stepped by one. Reading that source costs far more
/// than the small computations that want a seed (a Gröbner basis of a small
/// ideal draws a few primes), so it is read once per thread.
std::uint64_t fresh_random_seed() noexcept;

}  // namespace orvanel
