// The per-thread cache of large blocks: a freed block serves the next request
// it fits, a thread keeps no more than its bounds, and teardown releases.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "kernel/context.h"
#include "kernel/large_blocks.h"

namespace orvanel::detail {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// A block of `bytes`, written at both ends so that a wrong size shows (under
// the sanitizers); the pages between are left alone to keep the test quick.
void* filled_block(std::size_t bytes) {
    auto* p = static_cast<unsigned char*>(large_block_allocate(bytes));
    std::memset(p, 0x5a, 64);
    std::memset(p + bytes - 64, 0xa5, 64);
    return p;
}

TEST(LargeBlocks, FreedBlockServesTheNextRequestItFits) {
    release_large_blocks();
    void* a = filled_block(4 * MiB);
    large_block_free(a);
    EXPECT_EQ(kept_large_block_bytes(), 4 * MiB);
    void* quarter = filled_block(MiB);  // under half the kept block: a new one
    void* larger = filled_block(5 * MiB);
    EXPECT_NE(quarter, a);
    EXPECT_NE(larger, a);
    void* fits = filled_block(3 * MiB);
    EXPECT_EQ(fits, a);
    EXPECT_EQ(kept_large_block_bytes(), 0u);
    for (void* p : {quarter, larger, fits}) large_block_free(p);
    release_large_blocks();
    EXPECT_EQ(kept_large_block_bytes(), 0u);
}

TEST(LargeBlocks, ThreadKeepsWithinItsBounds) {
    release_large_blocks();
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(filled_block(2 * MiB));
    for (void* p : blocks) large_block_free(p);
    EXPECT_EQ(kept_large_block_bytes(), kLargeBlockCacheCount * 2 * MiB);  // the newest ones
    large_block_free(filled_block(kLargeBlockCacheBytes - MiB));
    EXPECT_LE(kept_large_block_bytes(), kLargeBlockCacheBytes);
    large_block_free(filled_block(kLargeBlockCacheBytes + MiB));  // too large to keep
    EXPECT_LE(kept_large_block_bytes(), kLargeBlockCacheBytes);
    EXPECT_GE(kept_large_block_bytes(), kLargeBlockCacheBytes - MiB);

    // A block freed on another thread goes to that thread's cache.
    void* p = filled_block(2 * MiB);
    const std::size_t before = kept_large_block_bytes();
    std::size_t kept_there = 0;
    std::thread([&] {
        large_block_free(p);
        kept_there = kept_large_block_bytes();
    }).join();
    EXPECT_EQ(kept_there, 2 * MiB);
    EXPECT_EQ(kept_large_block_bytes(), before);
    release_large_blocks();
}

TEST(LargeBlocks, ContextTeardownReleases) {
    release_large_blocks();
    {
        Context ctx;
        large_block_free(filled_block(2 * MiB));
        EXPECT_EQ(kept_large_block_bytes(), 2 * MiB);
    }
    EXPECT_EQ(kept_large_block_bytes(), 0u);
}

}  // namespace
}  // namespace orvanel::detail
