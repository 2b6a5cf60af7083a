#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/expr_size.h"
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

// An integer of about `bytes` bytes of limbs.
Expr big_integer(Context& ctx, std::size_t bytes) {
    mpz_class z = 1;
    z <<= 8 * bytes;
    return ctx.make_integer(z);
}

TEST(ExprSize, CountsSharedNodesOnceAndStopsAtTheLimit) {
    Context ctx;
    Expr big = big_integer(ctx, 100000);
    Expr x = ctx.make_symbol("x"), y = ctx.make_symbol("y");
    const std::size_t one = expr_bytes_estimate({&big}, SIZE_MAX);
    EXPECT_GE(one, 100000u);
    Expr shared = ctx.add({ctx.mul({big, x}), ctx.mul({big, y})});
    const std::size_t both = expr_bytes_estimate({&shared}, SIZE_MAX);
    EXPECT_GT(both, one);
    EXPECT_LT(both, 2 * one);          // the integer is held once
    EXPECT_EQ(expr_bytes_estimate({&big, &shared}, SIZE_MAX), both);
    EXPECT_EQ(expr_bytes_estimate({&shared}, 1000), 1000u);
    Expr none;
    EXPECT_EQ(expr_bytes_estimate({&none, nullptr}, 1000), 0u);
}

TEST(MemoCache, ShardBytesAreBounded) {
    Context ctx;
    ExprCache cache;
    std::vector<Expr> rest;
    std::vector<Expr> keys = keys_of_shard_zero(ctx, 12, rest);
    // Each value holds the same integer of half the entry bound, and each entry counts it: seven
    // entries fit in the shard's bound, not twelve.
    const Expr big = big_integer(ctx, ExprCache::kMaxEntryBytes / 2);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(offer(cache, keys[i], ctx.make_raw_pow(keys[i], big))) << i;
        EXPECT_LE(cache.shard_bytes(keys[0]), ExprCache::kShardByteLimit) << i;
    }
    // The most recent entries stay, the oldest went first.
    EXPECT_TRUE(cache.find(keys.back()));
    EXPECT_FALSE(cache.find(keys.front()));
    EXPECT_LT(cache.shard_size(keys[0]), keys.size());

    // A value past the entry bound is not kept, and the smaller value it replaces goes too.
    std::vector<Expr> terms;  // distinct nodes, a slot each
    for (std::size_t i = 0; i <= ExprCache::kMaxEntryBytes / kSlotSize; ++i)
        terms.push_back(ctx.make_symbol("t" + std::to_string(i)));
    cache.insert(keys.back(), ctx.add(std::move(terms)));
    EXPECT_FALSE(cache.find(keys.back()));
    cache.clear();
    EXPECT_EQ(cache.shard_bytes(keys[0]), 0u);
}

}  // namespace
}  // namespace orvanel
