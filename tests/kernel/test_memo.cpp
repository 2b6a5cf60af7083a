#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/memo_cache.h"

namespace orvanel {
namespace {

// Symbols whose nodes fall into memo shard 0. The others are kept alive in `rest` so that
// their slots are not reused (slot addresses decide the shard).
std::vector<Expr> keys_of_shard_zero(Context& ctx, std::size_t n, std::vector<Expr>& rest) {
    std::vector<Expr> keys;
    for (int i = 0; keys.size() < n; ++i) {
        Expr e = ctx.make_symbol("k" + std::to_string(i));
        (ExprCache::shard_of(e.get()) == 0 ? keys : rest).push_back(std::move(e));
    }
    return keys;
}

// Offers (key, value) until the sketch admits it; the fullest shard needs eight offers at most.
bool offer(ExprCache& cache, const Expr& key, const Expr& value) {
    for (int i = 0; i < 8; ++i) {
        cache.insert(key, value);
        if (cache.find(key)) return true;
    }
    return false;
}

TEST(MemoCache, AdmissionEvictionAndReplacement) {
    Context ctx;
    ExprCache cache;
    const std::size_t cap = ExprCache::kShardCapacity;
    std::vector<Expr> rest;
    std::vector<Expr> keys = keys_of_shard_zero(ctx, cap + 2, rest);
    Expr one = ctx.make_integer(1), two = ctx.make_integer(2);

    EXPECT_FALSE(cache.find(keys[0]));
    cache.insert(keys[0], one);  // empty shard: admitted at once
    ASSERT_TRUE(cache.find(keys[0]));
    EXPECT_EQ(cache.find(keys[0])->get(), one.get());
    cache.insert(Expr(), one);
    cache.insert(keys[1], Expr());
    EXPECT_FALSE(cache.find(keys[1]));

    for (std::size_t i = 1; i < cap; ++i) ASSERT_TRUE(offer(cache, keys[i], one)) << i;
    EXPECT_EQ(cache.shard_size(keys[0]), cap);

    // keys[0] is the oldest; touching it makes keys[1] the least recently used.
    ASSERT_TRUE(cache.find(keys[0]));
    ASSERT_TRUE(offer(cache, keys[cap], two));
    EXPECT_EQ(cache.shard_size(keys[0]), cap);
    EXPECT_TRUE(cache.find(keys[0]));
    EXPECT_FALSE(cache.find(keys[1]));
    EXPECT_TRUE(cache.find(keys[cap]));

    // A present key has its value replaced whatever the sketch says.
    cache.insert(keys[2], two);
    EXPECT_EQ(cache.find(keys[2])->get(), two.get());
    EXPECT_EQ(cache.shard_size(keys[0]), cap);

    cache.clear();
    EXPECT_EQ(cache.shard_size(keys[0]), 0u);
}

TEST(MemoCache, ShardsAreIndependent) {
    Context ctx;
    ExprCache cache;
    std::vector<Expr> any;
    for (int i = 0; i < 64; ++i) any.push_back(ctx.make_symbol("m" + std::to_string(i)));
    for (const Expr& k : any) cache.insert(k, k);
    std::size_t total = 0;
    std::vector<bool> seen(4, false);
    for (const Expr& k : any) {
        ASSERT_TRUE(cache.find(k));
        EXPECT_EQ(cache.find(k)->get(), k.get());
        seen[ExprCache::shard_of(k.get())] = true;
    }
    for (unsigned s = 0; s < 4; ++s) total += seen[s];
    EXPECT_GE(total, 2u);
}

}  // namespace
}  // namespace orvanel
