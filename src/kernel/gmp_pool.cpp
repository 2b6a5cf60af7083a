/*
 * Lends out initialised GMP integers from a pool per thread, so that temporaries can reuse limb
 * storage instead of allocating it anew. A bitmap marks the slots in use. GmpTemp borrows one slot
 * through acquire and release, while GmpTempBlock claims and clears a run of adjacent bits itself;
 * both fall back to integers of their own when the pool cannot serve them. The pool takes no lock,
 * so a borrowed slot must go back on the thread that took it.
 */
#include "kernel/gmp_pool.h"

#include <algorithm>
#include <bit>

namespace orvanel::detail {

GmpTempPool::GmpTempPool()
    : in_use{0, 0, 0, 0},
      capacity(kMinCapacity),
      high_index(0),
      misses(0),
      acquisitions(0),
      next_word(0),
      peak_in_use(0),
      releases(0),
      initialized(0) {
    grow_to(kMinCapacity);
}

GmpTempPool::~GmpTempPool() {
    // Every slot ever initialised is cleared, including slots above a shrunk
    // capacity and slots still marked in use.
    for (std::uint64_t i = 0; i < initialized; ++i) mpz_clear(&slots[i]);
    initialized = 0;
}

void GmpTempPool::grow_to(std::uint64_t new_capacity) noexcept {
    // Slots initialised before a shrink keep their integers (some may still be
    // in use); only slots never reached are initialised here.
    for (std::uint64_t i = initialized; i < new_capacity; ++i) mpz_init(&slots[i]);
    // Never falls: with 128 slots initialised and capacity shrunk to 64, growing to 128 again
    // initialises nothing.
    initialized = std::max(initialized, new_capacity);
}

std::uint64_t GmpTempPool::count_in_use() const noexcept {
    return static_cast<std::uint64_t>(std::popcount(in_use[0]) + std::popcount(in_use[1]) +
                                      std::popcount(in_use[2]) + std::popcount(in_use[3]));
}

// Compares addresses as integers, because ordering pointers into unrelated objects is unspecified.
// Returns -1 for an integer outside the slot array.
std::int64_t GmpTempPool::slot_index(mpz_srcptr p) const noexcept {
    const auto base = reinterpret_cast<std::uintptr_t>(&slots[0]);
    const auto addr = reinterpret_cast<std::uintptr_t>(p);
    if (addr < base || addr >= base + sizeof(slots)) return -1;
    return static_cast<std::int64_t>((addr - base) / sizeof(__mpz_struct));
}

// The word is i / 64 and the bit i % 64: slot 70 is bit 6 of word 1. The integer keeps the value
// its last user left, so a borrower must assign before reading.
mpz_ptr GmpTempPool::take(std::uint64_t i) noexcept {
    in_use[i >> 6] |= std::uint64_t{1} << (i & 63);
    high_index = std::max(high_index, i + 1);
    peak_in_use = std::max(peak_in_use, count_in_use());
    return &slots[i];
}

mpz_ptr GmpTempPool::acquire() noexcept {
    ++acquisitions;
    for (;;) {
        // Fast stage: the first eight slots.
        const std::uint64_t low_free = ~in_use[0] & 0xffu;
        if (low_free) return take(static_cast<std::uint64_t>(std::countr_zero(low_free)));
        // Rotating search over the bitmap words.
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned w = (next_word + k) & 3u;
            const std::uint64_t word = in_use[w];
            if (word == ~std::uint64_t{0}) continue;
            // The lowest clear bit of the word: if bits 0 and 1 of word 1 are taken, this gives 64
            // + 2 = 66.
            const std::uint64_t i = 64u * w + static_cast<std::uint64_t>(std::countr_zero(~word));
            // The lowest free slot is already past the capacity, so the rest of this word is too.
            if (i >= capacity) continue;
            next_word = static_cast<std::uint8_t>((next_word + 1) & 3u);
            return take(i);
        }
        if (capacity >= kMaxSlots) {
            ++misses;
            return nullptr;
        }
        const std::uint64_t old_capacity = capacity;
        const std::uint64_t new_capacity = std::min(2 * old_capacity, kMaxSlots);
        // Slots must be initialised before capacity rises, since the search hands out free indexes
        // below it. The loop then searches again.
        grow_to(new_capacity);
        if (count_in_use() * 4 < old_capacity * 3) ++misses;
        capacity = new_capacity;
        ++acquisitions;
    }
}

void GmpTempPool::release(mpz_ptr p) noexcept {
    const std::int64_t idx = slot_index(p);
    // An integer that is not a pool slot has its limbs freed; the struct itself stays with the
    // caller.
    if (idx < 0 || static_cast<std::uint64_t>(idx) >= initialized) {
        mpz_clear(p);
        return;
    }
    const auto i = static_cast<std::uint64_t>(idx);
    in_use[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
    ++releases;
    // After at least 256 releases, a peak below half the capacity halves it, but not below
    // kMinCapacity: with capacity 128 and peak 60, 120 < 128 holds. Slots above the new capacity
    // stay initialised and can still be released.
    if (releases >= 256 && capacity > kMinCapacity) {
        if (peak_in_use * 2 < capacity) capacity = std::max(capacity / 2, kMinCapacity);
        peak_in_use = 0;
        releases = 0;
    }
}

GmpTempPool& gmp_temp_pool() {
    thread_local GmpTempPool pool;
    return pool;
}

GmpTemp::GmpTemp() noexcept : pool_(&gmp_temp_pool()) {
    p_ = pool_->acquire();
    // With the pool at its maximum and no slot free, the object uses its own integer, and
    // uses_local_ tells the destructor which way to clean up.
    if (!p_) {
        mpz_init(&local_);
        p_ = &local_;
        uses_local_ = true;
    }
}

GmpTemp::~GmpTemp() {
    if (released_) return;
    released_ = true;
    if (uses_local_)
        mpz_clear(&local_);
    else
        pool_->release(p_);
}

GmpTempBlock::GmpTempBlock(std::size_t n) : count_(n) {
    // A run must fit in one 64-bit word, so larger blocks go to the heap; a block of 0 gets an
    // empty heap list.
    if (n >= 1 && n <= 64) {
        GmpTempPool& pool = gmp_temp_pool();
        pool.acquisitions += n;
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned w = (pool.next_word + k) & 3u;
            if (64u * w >= pool.capacity) continue;  // the whole word lies above the capacity
            const std::uint64_t free = ~pool.in_use[w];
            // Bit j of runs is set when bits j .. j+n-1 of the word are all free;
            // shifting brings in zeros, so no run crosses the top of the word.
            std::uint64_t runs = free;
            // For n = 3 and free bits 1110110, the first step leaves 0110010 and the second
            // 0010000, so the run starts at bit 4 and covers bits 4 to 6.
            for (std::size_t s = 1; s < n && runs; ++s) runs &= free >> s;
            if (!runs) continue;
            const auto j = static_cast<unsigned>(std::countr_zero(runs));
            // A shift by 64 would be undefined, so the full word is a case of its own; its run can
            // start only at bit 0.
            const std::uint64_t mask = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1) << j;
            pool.in_use[w] |= mask;
            pool.high_index = std::max<std::uint64_t>(pool.high_index, 64u * w + j + n);
            pool.next_word = static_cast<std::uint8_t>((pool.next_word + 1) & 3u);
            // A value of 0 or more tells the destructor that the block lives in the pool.
            first_slot_ = static_cast<std::int64_t>(64u * w + j);
            pool_ = &pool;
            return;
        }
    }
    try {
        // Reserving first means push_back cannot throw and lose the integer just made.
        heap_.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto* z = new __mpz_struct;
            mpz_init(z);
            heap_.push_back(z);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the integers made so far are
        // freed here.
        release_heap();
        throw;
    }
}

GmpTempBlock::~GmpTempBlock() {
    if (first_slot_ >= 0) {
        const auto first = static_cast<std::uint64_t>(first_slot_);
        const std::uint64_t mask =
            count_ == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count_) - 1) << (first & 63);
        // Rebuilds the mask from the first slot and the count: slot 68 with 3 integers clears bits
        // 4 to 6 of word 1. This bypasses release, so the releases count does not advance.
        pool_->in_use[first >> 6] &= ~mask;
        return;
    }
    release_heap();
}

void GmpTempBlock::release_heap() noexcept {
    for (mpz_ptr z : heap_) {
        // Frees the limbs first, as delete alone returns just the struct.
        mpz_clear(z);
        delete z;
    }
    heap_.clear();
}

}  // namespace orvanel::detail
