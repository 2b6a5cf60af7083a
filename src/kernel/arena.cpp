#include "kernel/arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kernel/memory_budget.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orvanel {

namespace {

constexpr std::uint64_t kAddrBits = 41;  // slot address >> 6 (47-bit user addresses)
constexpr std::uint64_t kAddrMask = (1ULL << kAddrBits) - 1;

// Blocks start on a page, so that all of a block's pages are faulted in by populate_pages.
constexpr std::size_t kBlockAlignment = 4096;

// The free-list link of a free slot. It is a word of the header that nothing else writes, so a
// thread reading a stale link while the slot is being reused races with nobody.
std::atomic<std::uint64_t>& link_of(unsigned char* slot) noexcept {
    return reinterpret_cast<NodeHeader*>(slot)->free_link;
}

// Asks for the three cache lines of the slot handed out next, to be written: a new node's
// header and body are written at once, and the slot is usually cold (fresh, or freed long ago).
inline void prefetch_slot(const unsigned char* slot) noexcept {
    __builtin_prefetch(slot, 1, 3);
    __builtin_prefetch(slot + 64, 1, 3);
    __builtin_prefetch(slot + 128, 1, 3);
}

}  // namespace

void populate_pages(void* p, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

NodeArena::NodeArena() = default;

NodeArena::~NodeArena() {
    for (BlockDescriptor* d : descriptors_) delete d;
    for (unsigned char* b : blocks_) ::operator delete(b, std::align_val_t{kBlockAlignment});
}

ExprNode* NodeArena::init_slot(unsigned char* slot, bool fresh) noexcept {
    if (fresh) {
        std::memset(slot, 0, kHeaderSize);
        new (slot) NodeHeader();
    } else {
        // A reused slot: its header object lives on; reset the fields one by one, leaving the
        // free-list link alone (another thread may still be reading it).
        auto* h = reinterpret_cast<NodeHeader*>(slot);
        h->magic = kNodeMagic;
        h->guard_offset = 0;
        h->strong_count.store(1, std::memory_order_relaxed);
        h->slot_count.store(1, std::memory_order_relaxed);
        h->release_callback = nullptr;
        h->release_context = nullptr;
        h->serial = 0;
        h->charged_bytes = 0;
    }
    total_allocated_.fetch_add(1, std::memory_order_relaxed);
    allocated_since_purge_.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<ExprNode*>(slot + kHeaderSize);
}

ExprNode* NodeArena::allocate() {
    for (;;) {
        BlockDescriptor* d = current_.load(std::memory_order_acquire);
        if (d) {
            std::uint64_t i = d->next.fetch_add(1, std::memory_order_relaxed);
            if (i < d->capacity) {
                if (i + 1 < d->capacity) prefetch_slot(d->base + (i + 1) * kSlotSize);
                return init_slot(d->base + i * kSlotSize, true);
            }
        }
        if (unsigned char* s = pop_free()) return init_slot(s, false);
        double avg;
        {
            std::lock_guard<std::mutex> g(mutex_);
            avg = (survival_ratios_[0] + survival_ratios_[1] + survival_ratios_[2]) / 3.0;
        }
        // Few survivors of the recent purges: blocks grow with the allocation rate.
        double scale = std::min(8.0, std::max(1.0, (1.0 - avg) * 8.0 + 1.0));
        auto f = static_cast<std::uint64_t>(scale * 85.0);
        add_block(allocated_since_purge_.load(std::memory_order_relaxed) < f ? kSmallBlock : kLargeBlock);
    }
}

void NodeArena::add_block(std::size_t bytes) {
    std::lock_guard<std::mutex> g(mutex_);
    BlockDescriptor* d = current_.load(std::memory_order_acquire);
    if (d && d->next.load(std::memory_order_relaxed) < d->capacity) return;
    auto* base = static_cast<unsigned char*>(::operator new(bytes, std::align_val_t{kBlockAlignment}));
    populate_pages(base, bytes);
    try {
        blocks_.push_back(base);
        descriptors_.reserve(descriptors_.size() + 1);
    } catch (...) {
        if (!blocks_.empty() && blocks_.back() == base) blocks_.pop_back();
        ::operator delete(base, std::align_val_t{kBlockAlignment});
        throw;
    }
    auto* nd = new (std::nothrow) BlockDescriptor{base, bytes / kSlotSize};
    if (!nd) throw std::bad_alloc();
    descriptors_.push_back(nd);  // reserved above, cannot throw
    block_count_.store(blocks_.size(), std::memory_order_release);
    // Old descriptors stay alive until the arena dies: other threads may still read them.
    current_.exchange(nd, std::memory_order_acq_rel);
}

std::uint64_t NodeArena::current_block_room() const noexcept {
    BlockDescriptor* d = current_.load(std::memory_order_acquire);
    if (!d) return 0;
    std::uint64_t n = d->next.load(std::memory_order_relaxed);
    return n < d->capacity ? d->capacity - n : 0;
}

void NodeArena::end_all_nodes() noexcept {
    for (BlockDescriptor* d : descriptors_) {
        const std::uint64_t used = std::min(d->next.load(std::memory_order_relaxed), d->capacity);
        for (std::uint64_t i = 0; i < used; ++i) {
            unsigned char* slot = d->base + i * kSlotSize;
            auto* h = reinterpret_cast<NodeHeader*>(slot);
            if (h->magic != kNodeMagic) continue;  // returned to the free list
            // Children not yet ended lose one reference; ended ones are left alone (their
            // magic is cleared), so nothing is ended twice.
            reinterpret_cast<ExprNode*>(slot + kHeaderSize)->clear();
            h->magic = 0;
        }
    }
}

void NodeArena::note_purge(double survival_ratio) noexcept {
    std::lock_guard<std::mutex> g(mutex_);
    purge_epoch_.fetch_add(1, std::memory_order_acq_rel);
    allocated_since_purge_.store(0, std::memory_order_relaxed);
    survival_ratios_[ratio_index_] = survival_ratio;
    ratio_index_ = (ratio_index_ + 1) % 3;
}

// Treiber stack with a version tag in the head: the tag changes on every successful pop and push,
// so a compare-and-swap against a head that was popped and pushed back in between fails.
void NodeArena::push_free(unsigned char* slot) noexcept {
    auto addr = reinterpret_cast<std::uintptr_t>(slot) >> 6;
    if (addr > kAddrMask) return;  // not representable in the tagged head: the slot is not reused
    std::uint64_t head = free_head_.load(std::memory_order_relaxed);
    for (;;) {
        std::uint64_t next_addr = head & kAddrMask;
        link_of(slot).store(next_addr ? (next_addr << 6) : 0, std::memory_order_relaxed);
        std::uint64_t tag = (head >> kAddrBits) + 1;
        std::uint64_t nh = (tag << kAddrBits) | addr;
        if (free_head_.compare_exchange_weak(head, nh, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

unsigned char* NodeArena::pop_free() noexcept {
    std::uint64_t head = free_head_.load(std::memory_order_acquire);
    for (;;) {
        std::uint64_t addr = head & kAddrMask;
        if (!addr) return nullptr;
        auto* slot = reinterpret_cast<unsigned char*>(addr << 6);
        // The slot's memory stays mapped for the arena's life, so reading a stale link is safe;
        // the tag makes the exchange fail if the head changed meanwhile.
        std::uint64_t next = link_of(slot).load(std::memory_order_relaxed);
        std::uint64_t tag = (head >> kAddrBits) + 1;
        std::uint64_t nh = (tag << kAddrBits) | ((next >> 6) & kAddrMask);
        if (free_head_.compare_exchange_weak(head, nh, std::memory_order_acquire, std::memory_order_acquire)) {
            if (next != 0) prefetch_slot(reinterpret_cast<const unsigned char*>(next));
            return slot;
        }
    }
}

void NodeArena::return_slot(ExprNode* body, void* arena) noexcept {
    NodeHeader* h = body->header();
    if (h->magic != kNodeMagic || !h->guard_ok()) abort_corrupted_node();
    auto* self = static_cast<NodeArena*>(arena);
    if (h->charged_bytes != 0) (void)detail::charge_expression_bytes(-static_cast<std::int64_t>(h->charged_bytes));
    body->~ExprNode();
    h->magic = 0;
    self->push_free(reinterpret_cast<unsigned char*>(h));
    self->total_freed_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace orvanel
