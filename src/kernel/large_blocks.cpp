#include "kernel/large_blocks.h"

#include <cstdint>
#include <new>

#include "kernel/memory_budget.h"

namespace orvanel::detail {

namespace {

// Every block starts with a header of one cache line that records its usable
// size; the caller's memory follows it.
constexpr std::size_t kHeader = 64;
constexpr std::align_val_t kAlign{64};

struct Kept {
    void* block;  // the header's address
    std::size_t bytes;
};

// Plain data, so that it stays readable while the thread's destructors run:
// a block freed after the cleaner below has run goes straight to the system.
struct ThreadCache {
    Kept kept[kLargeBlockCacheCount];  // oldest first
    std::size_t count;
    std::size_t bytes;
    bool closed;
};

thread_local ThreadCache t_cache{};

void free_block(void* block) noexcept { ::operator delete(block, kAlign); }

void drop_all(ThreadCache& c) noexcept {
    for (std::size_t i = 0; i < c.count; ++i) free_block(c.kept[i].block);
    c.count = 0;
    c.bytes = 0;
}

struct Cleaner {
    bool armed = false;
    ~Cleaner() {
        drop_all(t_cache);
        t_cache.closed = true;
    }
};
thread_local Cleaner t_cleaner;

std::size_t& usable_bytes(void* block) noexcept { return *static_cast<std::size_t*>(block); }

}  // namespace

void* large_block_allocate(std::size_t bytes) {
    ThreadCache& c = t_cache;
    std::size_t best = c.count;
    for (std::size_t i = 0; i < c.count; ++i) {
        const std::size_t have = c.kept[i].bytes;
        if (have >= bytes && have / 2 <= bytes && (best == c.count || have < c.kept[best].bytes)) best = i;
    }
    if (best != c.count) {
        void* block = c.kept[best].block;
        c.bytes -= c.kept[best].bytes;
        for (std::size_t i = best + 1; i < c.count; ++i) c.kept[i - 1] = c.kept[i];
        --c.count;
        charge_list_bytes(static_cast<std::int64_t>(usable_bytes(block)));
        return static_cast<char*>(block) + kHeader;
    }
    if (bytes > static_cast<std::size_t>(-1) - kHeader) throw std::bad_alloc();
    void* block = ::operator new(bytes + kHeader, kAlign);
    usable_bytes(block) = bytes;
    charge_list_bytes(static_cast<std::int64_t>(bytes));
    return static_cast<char*>(block) + kHeader;
}

void large_block_free(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kHeader;
    const std::size_t bytes = usable_bytes(block);
    charge_list_bytes(-static_cast<std::int64_t>(bytes));
    ThreadCache& c = t_cache;
    if (c.closed || bytes > kLargeBlockCacheBytes) {
        free_block(block);
        return;
    }
    if (!t_cleaner.armed) t_cleaner.armed = true;  // registers the thread's clean-up
    // Keep the newest blocks: drop the oldest until this one fits.
    while (c.count > 0 && (c.count == kLargeBlockCacheCount || c.bytes + bytes > kLargeBlockCacheBytes)) {
        free_block(c.kept[0].block);
        c.bytes -= c.kept[0].bytes;
        for (std::size_t i = 1; i < c.count; ++i) c.kept[i - 1] = c.kept[i];
        --c.count;
    }
    c.kept[c.count++] = Kept{block, bytes};
    c.bytes += bytes;
}

void release_large_blocks() noexcept { drop_all(t_cache); }

std::size_t kept_large_block_bytes() noexcept { return t_cache.bytes; }

}  // namespace orvanel::detail
