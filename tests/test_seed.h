#pragma once
// Seeds of randomized tests. Every run draws the same cases: the seed is a hash of
// the running test's name and of how many seeds that test has drawn before, so a
// failure seen once is seen again. ORVANEL_TEST_SEED=<n> replaces the seed for a
// local sweep or to replay a printed one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace orvanel::test {

inline std::uint64_t fixed_seed() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "global";
    static thread_local std::string last;
    static thread_local std::uint64_t drawn = 0;
    if (name != last) {
        last = name;
        drawn = 0;
    }
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a of the name
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h += 0x9E3779B97F4A7C15ull * ++drawn;  // splitmix64 finaliser
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    if (const char* s = std::getenv("ORVANEL_TEST_SEED")) h = std::strtoull(s, nullptr, 10);
    std::cout << "[ seed ] " << name << " " << h << "\n";
    return h;
}

/// Iteration multiplier of the property tests (ORVANEL_TEST_ITERATIONS, default 1).
inline int iterations() {
    const char* v = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = v ? std::atoi(v) : 1;
    return n > 0 ? n : 1;
}

}  // namespace orvanel::test
