#pragma once
// Per-thread cache of large memory blocks. A session that builds and drops
// lists of megabytes one after another (products of large polynomials) would
// otherwise hand each list back to the C library, which may return the pages to
// the system, and then fault every page in again for the next list. Blocks of
// at least kLargeBlockBytes are kept by the thread that frees them, within
// kLargeBlockCacheBytes, and handed out again to requests that they fit.
#include <cstddef>
#include <new>

namespace orvanel::detail {

/// Smallest block the cache deals with.
constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;
/// Most bytes one thread keeps, and the most blocks.
constexpr std::size_t kLargeBlockCacheBytes = std::size_t{64} << 20;
constexpr std::size_t kLargeBlockCacheCount = 4;

/// A block of at least bytes (>= kLargeBlockBytes), 64-byte aligned: a kept
/// block of the calling thread that fits (no more than twice the size), else a
/// new one. Throws std::bad_alloc.
void* large_block_allocate(std::size_t bytes);
/// Returns a block from large_block_allocate (any thread may return it) to the
/// calling thread's cache, or to the system past the cache's bounds.
void large_block_free(void* block) noexcept;
/// Frees the blocks the calling thread keeps (also done at the thread's exit).
void release_large_blocks() noexcept;
/// Bytes the calling thread keeps.
std::size_t kept_large_block_bytes() noexcept;

/// Allocator of lists that may grow large: requests of kLargeBlockBytes or
/// more go through the cache, smaller ones to operator new.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() noexcept = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}  // NOLINT: rebinding converts implicitly

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlockBytes) return static_cast<T*>(large_block_allocate(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) >= kLargeBlockBytes)
            large_block_free(p);
        else
            ::operator delete(p);
    }
    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) noexcept { return true; }
};

}  // namespace orvanel::detail
