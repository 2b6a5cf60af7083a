#pragma once
#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/export.h"

namespace orvanel::detail {

/// Per-thread pool of scratch GMP integers. Slots below `capacity` may be handed
/// out; the capacity moves between 64, 128 and 256 (grows when an acquisition
/// finds no free slot, halves when the peak of the last 256 releases stayed
/// under half of it). Only the owning thread touches a pool; a scratch integer
/// must be given back on the thread that borrowed it. A scratch integer keeps
/// whatever value its last user left: assign before reading.
struct GmpTempPool {
    static constexpr std::uint64_t kMaxSlots = 256;
    static constexpr std::uint64_t kMinCapacity = 64;

    __mpz_struct slots[kMaxSlots];
    std::uint64_t in_use[4];        // bit i of word i/64 set while slot i is handed out
    std::uint64_t capacity;         // 64, 128 or 256
    std::uint64_t high_index;       // one past the highest slot ever handed out
    std::uint64_t misses;           // acquisitions that found no free slot
    std::uint64_t acquisitions;     // acquisition attempts (a block counts its size)
    std::uint8_t next_word;         // where the rotating search starts
    std::uint64_t peak_in_use;      // most slots in use at once since the last shrink check
    std::uint64_t releases;         // releases since the last shrink check
    std::uint64_t initialized;      // slots [0, initialized) hold initialised integers

    GmpTempPool();
    ~GmpTempPool();
    GmpTempPool(const GmpTempPool&) = delete;
    GmpTempPool& operator=(const GmpTempPool&) = delete;

    /// A free slot, now marked in use, growing the pool when full; null when all
    /// 256 slots are in use.
    mpz_ptr acquire() noexcept;
    /// Gives back a slot from acquire(). A pointer that is not a pool slot is
    /// taken to be a caller-owned integer and is cleared (mpz_clear).
    void release(mpz_ptr p) noexcept;
    /// Number of slots currently handed out.
    std::uint64_t count_in_use() const noexcept;
    /// Index of p in `slots`, or -1 when p is not a slot.
    std::int64_t slot_index(mpz_srcptr p) const noexcept;

private:
    mpz_ptr take(std::uint64_t i) noexcept;
    void grow_to(std::uint64_t new_capacity) noexcept;
};

/// The calling thread's pool, created on the thread's first call and cleaned
/// up at thread exit.
ORVANEL_EXPORT GmpTempPool& gmp_temp_pool();

/// One scratch integer for the current scope: a pool slot, or an integer of
/// its own when the pool is full. Borrowing never fails.
class GmpTemp {
public:
    GmpTemp() noexcept;
    ~GmpTemp();
    GmpTemp(const GmpTemp&) = delete;
    GmpTemp& operator=(const GmpTemp&) = delete;

    mpz_ptr get() const noexcept { return p_; }
    operator mpz_ptr() const noexcept { return p_; }

private:
    mpz_ptr p_;
    GmpTempPool* pool_;
    __mpz_struct local_;
    bool uses_local_ = false;
    bool released_ = false;
};

/// n scratch integers for the current scope: n adjacent free slots inside one
/// 64-bit word of the occupancy bitmap, else n heap integers (always for n = 0
/// or n > 64). A block never grows the pool. Borrowing never fails.
class GmpTempBlock {
public:
    explicit GmpTempBlock(std::size_t n);
    ~GmpTempBlock();
    GmpTempBlock(const GmpTempBlock&) = delete;
    GmpTempBlock& operator=(const GmpTempBlock&) = delete;

    /// The i-th integer, i < size().
    mpz_ptr operator[](std::size_t i) const noexcept {
        return first_slot_ >= 0 ? &pool_->slots[first_slot_ + static_cast<std::int64_t>(i)] : heap_[i];
    }
    std::size_t size() const noexcept { return count_; }
    /// First pool slot of the block, or -1 when it uses heap integers.
    std::int64_t first_slot() const noexcept { return first_slot_; }

private:
    void release_heap() noexcept;

    std::size_t count_;
    std::int64_t first_slot_ = -1;
    std::vector<mpz_ptr> heap_;
    GmpTempPool* pool_ = nullptr;
};

}  // namespace orvanel::detail
