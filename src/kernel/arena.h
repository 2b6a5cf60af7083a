#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

/// Faults in the whole pages inside [p, p + bytes) with one request, for memory about to be
/// written page after page: one request costs far less than a fault per page (several
/// microseconds each under a hypervisor). Only a hint: systems without the request ignore it.
void populate_pages(void* p, std::size_t bytes) noexcept;

/// Fixed 192-byte, 64-byte-aligned slots for the nodes of one manager, carved from 16 KiB or
/// 64 KiB blocks. Returned slots go on a lock-free free list whose head carries a version tag,
/// so a slot popped, reused and pushed again between another thread's read and its
/// compare-and-swap cannot corrupt the list. Blocks are freed only with the arena.
class NodeArena {
public:
    static constexpr std::size_t kSmallBlock = 16 * 1024;
    static constexpr std::size_t kLargeBlock = 64 * 1024;

    NodeArena();
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    /// A fresh slot's body with its header initialised (magic, both counts 1, serial 0).
    /// std::bad_alloc when a new block cannot be allocated.
    ExprNode* allocate();
    /// Release callback of every interned node: aborts on a bad magic or guard, else pushes the
    /// slot on the free list.
    static void return_slot(ExprNode* body, void* arena) noexcept;
    /// Installs a new block of bytes size (64 KiB or 16 KiB) unless the current one has room.
    void add_block(std::size_t bytes);
    /// Ends every node still in the arena (its payload and child list are destroyed, its magic
    /// cleared), walking the blocks in address order. Only for the manager's destruction, with
    /// no other thread using the arena: the slots are not handed out again.
    void end_all_nodes() noexcept;
    /// Records a purge: survival ratio into the ring, epoch + 1, allocated-since-purge 0.
    void note_purge(double survival_ratio) noexcept;

    std::uint64_t total_allocated() const noexcept { return total_allocated_.load(std::memory_order_relaxed); }
    std::uint64_t total_freed() const noexcept { return total_freed_.load(std::memory_order_relaxed); }
    std::uint64_t allocated_since_purge() const noexcept {
        return allocated_since_purge_.load(std::memory_order_relaxed);
    }
    std::int32_t purge_epoch() const noexcept { return purge_epoch_.load(std::memory_order_acquire); }
    std::size_t block_count() const noexcept { return block_count_.load(std::memory_order_acquire); }
    /// Slots still free in the current block.
    std::uint64_t current_block_room() const noexcept;

private:
    struct alignas(64) BlockDescriptor {
        unsigned char* base;
        std::uint64_t capacity;
        std::atomic<std::uint64_t> next{0};
    };
    ExprNode* init_slot(unsigned char* slot, bool fresh) noexcept;
    unsigned char* pop_free() noexcept;
    void push_free(unsigned char* slot) noexcept;

    std::vector<unsigned char*> blocks_;
    std::vector<BlockDescriptor*> descriptors_;
    alignas(64) std::atomic<std::uint64_t> free_head_{0};  // (tag << 41) | (slot address >> 6)
    alignas(64) std::atomic<BlockDescriptor*> current_{nullptr};
    mutable std::mutex mutex_;
    std::atomic<std::size_t> block_count_{0};
    std::atomic<std::uint64_t> total_allocated_{0};
    std::atomic<std::uint64_t> total_freed_{0};
    std::atomic<std::int32_t> purge_epoch_{0};
    std::atomic<std::uint64_t> allocated_since_purge_{0};
    double survival_ratios_[3] = {0.85, 0.85, 0.85};
    std::uint64_t ratio_index_ = 0;
};

}  // namespace orvanel
