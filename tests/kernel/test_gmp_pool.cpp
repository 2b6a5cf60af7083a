#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "kernel/gmp_pool.h"
#include "kernel/rational.h"

namespace orvanel::detail {
namespace {

// Each case runs on a thread of its own, so it starts from a fresh pool.
template <class Fn>
void on_fresh_thread(Fn fn) {
    std::thread t(fn);
    t.join();
}

TEST(GmpTempPool, GrowsToFullThenFallsBackToLocalIntegers) {
    on_fresh_thread([] {
        GmpTempPool& pool = gmp_temp_pool();
        EXPECT_EQ(pool.capacity, 64u);
        std::vector<mpz_ptr> held;
        for (int i = 0; i < 64; ++i) held.push_back(pool.acquire());
        EXPECT_EQ(pool.capacity, 64u);
        held.push_back(pool.acquire());
        ASSERT_NE(held.back(), nullptr);
        EXPECT_EQ(pool.capacity, 128u);
        while (held.size() < 256) {
            held.push_back(pool.acquire());
            ASSERT_NE(held.back(), nullptr);
        }
        EXPECT_EQ(pool.capacity, 256u);
        // Every slot handed out once: 256 distinct integers.
        std::vector<mpz_ptr> sorted = held;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        EXPECT_EQ(pool.acquire(), nullptr);
        {
            GmpTemp t;
            EXPECT_EQ(pool.slot_index(t.get()), -1);
            mpz_ui_pow_ui(t, 3, 200);
            EXPECT_EQ(mpz_sizeinbase(t, 3), 201u);
            // Rational arithmetic still works with an exhausted pool.
            const Rational a(mpz_class("123456789012345678901234567890"), mpz_class(7));
            const Rational b(mpz_class("98765432109876543210987654321"), mpz_class(11));
            EXPECT_EQ((a + b).to_string(), "292768957700705467198641975291/11");
            EXPECT_EQ((a * b - a * b).to_string(), "0");
        }
        for (mpz_ptr p : held) pool.release(p);
        EXPECT_EQ(pool.count_in_use(), 0u);
    });
}

TEST(GmpTempPool, ShrinksAfterQuietPeriods) {
    on_fresh_thread([] {
        GmpTempPool& pool = gmp_temp_pool();
        std::vector<mpz_ptr> held;
        for (int i = 0; i < 256; ++i) held.push_back(pool.acquire());
        for (mpz_ptr p : held) pool.release(p);
        // The check right after the burst sees its high peak.
        EXPECT_EQ(pool.capacity, 256u);

        // 256 releases with a peak of `peak` slots in use at once.
        auto quiet_period = [&](int peak) {
            held.clear();
            for (int i = 0; i < peak; ++i) held.push_back(pool.acquire());
            for (mpz_ptr p : held) pool.release(p);
            for (int i = peak; i < 256; ++i) pool.release(pool.acquire());
        };
        quiet_period(127);
        EXPECT_EQ(pool.capacity, 128u);
        quiet_period(63);
        EXPECT_EQ(pool.capacity, 64u);
        quiet_period(1);
        EXPECT_EQ(pool.capacity, 64u);
    });
}

TEST(GmpTempPool, SlotHeldAcrossShrinkIsKept) {
    on_fresh_thread([] {
        GmpTempPool& pool = gmp_temp_pool();
        std::vector<mpz_ptr> held;
        for (int i = 0; i < 200; ++i) held.push_back(pool.acquire());
        mpz_ptr kept = held[199];
        ASSERT_GE(pool.slot_index(kept), 128);
        mpz_set_ui(kept, 12345);
        held.pop_back();
        for (mpz_ptr p : held) pool.release(p);
        for (int i = 0; i < 600; ++i) pool.release(pool.acquire());
        EXPECT_EQ(pool.capacity, 64u);

        // Growing again must neither re-initialise nor hand out the held slot.
        held.clear();
        for (int i = 0; i < 255; ++i) {
            held.push_back(pool.acquire());
            ASSERT_NE(held.back(), nullptr);
            EXPECT_NE(held.back(), kept);
        }
        EXPECT_EQ(pool.acquire(), nullptr);
        EXPECT_EQ(mpz_get_ui(kept), 12345u);
        for (mpz_ptr p : held) pool.release(p);
        pool.release(kept);
        EXPECT_EQ(pool.count_in_use(), 0u);
    });
}

TEST(GmpTempBlock, PlacementInsideOneWord) {
    on_fresh_thread([] {
        GmpTempPool& pool = gmp_temp_pool();
        {
            GmpTempBlock whole(64);
            EXPECT_EQ(whole.first_slot(), 0);
            for (std::size_t i = 0; i < 64; ++i) mpz_set_ui(whole[i], i);
            for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(mpz_get_ui(whole[i]), i);
        }
        EXPECT_EQ(pool.count_in_use(), 0u);

        std::vector<mpz_ptr> held;
        for (int i = 0; i < 64; ++i) held.push_back(pool.acquire());
        // Word 0 free only at bits 0, 1 and 5.
        for (int i : {0, 1, 5}) pool.release(held[static_cast<std::size_t>(i)]);
        {
            GmpTempBlock b(3);  // no room below the capacity of 64
            EXPECT_EQ(b.first_slot(), -1);
            mpz_set_ui(b[2], 7);
            EXPECT_EQ(mpz_get_ui(b[2]), 7u);
        }
        {
            GmpTempBlock b(2);
            EXPECT_EQ(b.first_slot(), 0);
        }
        for (int i : {0, 1, 5}) held[static_cast<std::size_t>(i)] = pool.acquire();
        held.push_back(pool.acquire());  // grows to 128, takes slot 64
        EXPECT_EQ(pool.slot_index(held.back()), 64);
        for (int i : {0, 1, 5}) pool.release(held[static_cast<std::size_t>(i)]);
        {
            GmpTempBlock b(3);
            EXPECT_EQ(b.first_slot(), 65);
        }
        {
            GmpTempBlock b(65);
            EXPECT_EQ(b.first_slot(), -1);
            EXPECT_EQ(b.size(), 65u);
            mpz_set_ui(b[64], 1);
        }
        {
            GmpTempBlock b(0);
            EXPECT_EQ(b.first_slot(), -1);
        }
        for (int i : {0, 1, 5}) held[static_cast<std::size_t>(i)] = pool.acquire();
        for (mpz_ptr p : held) pool.release(p);
        EXPECT_EQ(pool.count_in_use(), 0u);
    });
}

TEST(GmpTempPool, EachThreadHasItsOwnPool) {
    // The same exact sum computed on several threads at once equals the
    // single-threaded one; scratch integers never cross threads.
    auto harmonic = [] {
        Rational s;
        for (int k = 1; k <= 300; ++k) s += Rational(mpz_class(1), mpz_class(k));
        return s;
    };
    const Rational want = harmonic();
    std::vector<Rational> got(4);
    std::vector<const GmpTempPool*> pools(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            got[i] = harmonic();
            pools[i] = &gmp_temp_pool();
        });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i], want);
        EXPECT_NE(pools[i], &gmp_temp_pool());
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(pools[i], pools[j]);
    }
}

}  // namespace
}  // namespace orvanel::detail
