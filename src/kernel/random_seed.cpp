#include "kernel/random_seed.h"

#include <random>

namespace orvanel {

namespace {

std::uint64_t entropy() noexcept {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the address of a thread-local object still
        // differs between threads and, with address randomisation, between runs.
        thread_local char here;
        return reinterpret_cast<std::uintptr_t>(&here);
    }
}

}  // namespace

std::uint64_t fresh_random_seed() noexcept {
    thread_local std::uint64_t state = entropy();
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace orvanel
