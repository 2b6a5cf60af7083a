#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "kernel/intern_table.h"

namespace orvanel {
namespace {

using testing::dump;

TEST(Intern, EqualPrototypesGiveOneNode) {
    Context ctx;
    Expr a = ctx.make_symbol("alpha");
    const std::uint64_t allocated = ctx.manager().arena().total_allocated();
    Expr b = ctx.make_symbol("alpha");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(ctx.manager().arena().total_allocated(), allocated);
    // Spans are not part of identity; the first span stays.
    Expr five = ctx.make_integer(5);
    Expr placed = ctx.make_integer(5, Span{3, 4, 1, 4});
    EXPECT_EQ(five.get(), placed.get());
    Expr s1 = ctx.make_symbol("spanned", Span{10, 17, 1, 11});
    Expr s2 = ctx.make_symbol("spanned", Span{70000, 70007, 1, 1});
    EXPECT_EQ(s1.get(), s2.get());
    EXPECT_EQ(s2.get()->span_begin, 10);
    Expr s3 = ctx.make_symbol("far", Span{70000, 70003, 1, 1});
    EXPECT_EQ(s3.get()->span_begin, 0xFFFF);
}

TEST(Intern, DepthLimit) {
    Context ctx;
    Expr e = ctx.make_symbol("x");  // depth 1
    for (int d = 2; d <= 4096; ++d) e = ctx.make_function("sin", {e});
    EXPECT_EQ(e.get()->depth, 4096u);
    try {
        ctx.make_function("sin", {e});
        ADD_FAILURE() << "depth 4097 accepted";
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), kErrLimit);
        EXPECT_STREQ(err.what(), "expression exceeds maximum tree depth");
    }
    // The table is unchanged: a sum of depth 4096 still works.
    EXPECT_EQ(ctx.add({e.children()[0], ctx.make_integer(1)}).get()->depth, 4096u);
}

TEST(Intern, PurgeKeepsReferencedNodesOnly) {
    Context ctx;
    Expr kept = ctx.make_symbol("kept_symbol");
    std::uint32_t dropped_serial;
    {
        Expr dropped = ctx.make_symbol("dropped_symbol");
        dropped_serial = dropped.get()->header()->serial;
    }
    const std::uint64_t freed = ctx.manager().arena().total_freed();
    EXPECT_GE(ctx.manager().purge(), 1u);
    EXPECT_GT(ctx.manager().arena().total_freed(), freed);
    EXPECT_EQ(ctx.make_symbol("kept_symbol").get(), kept.get());
    Expr again = ctx.make_symbol("dropped_symbol");
    EXPECT_GT(again.get()->header()->serial, dropped_serial);
    // The cached small integers are held by the context and survive.
    EXPECT_EQ(ctx.make_integer(7, Span{}).get(), ctx.make_integer(7).get());
}

TEST(Intern, FreedSlotsAreReused) {
    Context ctx;
    std::vector<Expr> batch;
    for (int i = 0; i < 2000; ++i) batch.push_back(ctx.make_symbol("s" + std::to_string(i)));
    batch.clear();
    ctx.manager().purge();
    const std::size_t blocks = ctx.manager().arena().block_count();
    const std::uint64_t freed = ctx.manager().arena().total_freed();
    ASSERT_GE(freed, 2000u);
    for (int i = 0; i < 1500; ++i) batch.push_back(ctx.make_symbol("t" + std::to_string(i)));
    EXPECT_EQ(ctx.manager().arena().block_count(), blocks);
    for (int i = 0; i < 1500; ++i) EXPECT_EQ(batch[i].name(), "t" + std::to_string(i));
}

TEST(InternShard, GrowthThresholdAndLookup) {
    Context ctx;
    std::vector<Expr> nodes;
    for (int i = 0; i < 40; ++i) nodes.push_back(ctx.make_symbol("g" + std::to_string(i)));
    InternShard shard;
    for (int i = 0; i < 28; ++i) shard.insert(nodes[i]);
    EXPECT_EQ(shard.capacity(), 32u);
    shard.insert(nodes[28]);  // 28 * 8 = 224 is not above 32 * 7
    EXPECT_EQ(shard.capacity(), 32u);
    shard.insert(nodes[29]);  // 29 * 8 > 224: grows first
    EXPECT_EQ(shard.capacity(), 64u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(shard.find(nodes[i].hash(), *nodes[i].get()).get(), nodes[i].get());
    EXPECT_FALSE(shard.find(nodes[35].hash(), *nodes[35].get()));
}

// Standalone nodes with chosen hashes for shard tests: the test's handles and the shard are
// their only owners, and their memory belongs to the test.
class FakeNodes {
public:
    ~FakeNodes() {
        for (unsigned char* s : slots_) ::operator delete(s, std::align_val_t{64});
    }
    Expr make(std::uint64_t hash, const std::string& name) {
        auto* slot = static_cast<unsigned char*>(::operator new(kSlotSize, std::align_val_t{64}));
        slots_.push_back(slot);
        new (slot) NodeHeader();
        auto* n = new (slot + kHeaderSize) ExprNode();
        n->kind = ExprKind::Symbol;
        n->payload.set_name(std::string(name));
        n->hash = hash;
        n->node_count = 1;
        n->depth = 1;
        n->sort_key = static_cast<std::uint32_t>(hash & 0xFFFFFF) | (2u << 24);
        return Expr::adopt(n);
    }

private:
    std::vector<unsigned char*> slots_;
};

// Regression: purges leave deleted positions behind; they must never fill a shard so that a
// lookup of an absent key probes forever, and must not make the shard grow without bound.
TEST(InternShard, DeletedPositionsCannotBlockProbes) {
    FakeNodes fake;
    std::mt19937_64 rng(99);
    InternShard shard;
    Expr probe = fake.make(rng(), "never_inserted");
    Expr kept = fake.make(rng(), "kept");
    shard.insert(kept);
    for (int round = 0; round < 300; ++round) {
        {
            std::vector<Expr> batch;
            for (int i = 0; i < 20; ++i) batch.push_back(fake.make(rng(), "r" + std::to_string(round * 20 + i)));
            for (const Expr& e : batch) shard.insert(e);
        }
        EXPECT_EQ(shard.purge_unreferenced(), 20u);
        EXPECT_FALSE(shard.find(probe.hash(), *probe.get()));
        EXPECT_EQ(shard.find(kept.hash(), *kept.get()).get(), kept.get());
    }
    EXPECT_EQ(shard.count(), 1u);
    EXPECT_EQ(shard.capacity(), 32u);
}

// Nodes whose probe starts at the last positions wrap around to the start of the shard.
TEST(InternShard, ProbesWrapAround) {
    FakeNodes fake;
    InternShard shard;
    std::vector<Expr> nodes;
    for (std::uint64_t i = 0; i < 20; ++i) {
        // Same start position (the last one of 32), different tags and hashes.
        std::uint64_t h = (31ULL << 12) | (i << 20) | (i << 58) | 5;
        nodes.push_back(fake.make(h, "w" + std::to_string(i)));
        shard.insert(nodes.back());
    }
    for (const Expr& e : nodes) EXPECT_EQ(shard.find(e.hash(), *e.get()).get(), e.get());
    Expr absent = fake.make((31ULL << 12) | 7, "absent");
    EXPECT_FALSE(shard.find(absent.hash(), *absent.get()));
}

// A shard keeps its first positions inside the shard object and moves to a block of its own as
// it grows; purges leave deleted positions that make it rebuild in place. Through every move
// each kept node is found again and no removed one is.
TEST(InternShard, InlineAndBlockTablesKeepTheirNodes) {
    FakeNodes fake;
    std::mt19937_64 rng(7);
    InternShard shard;
    EXPECT_EQ(shard.capacity(), 0u);
    std::vector<Expr> kept;
    std::vector<std::uint64_t> capacities;
    for (int round = 0; round < 40; ++round) {
        {
            // Three nodes that only the shard will hold, and one kept every fourth round.
            std::vector<Expr> batch;
            for (int i = 0; i < 3; ++i) batch.push_back(fake.make(rng(), "t" + std::to_string(round * 3 + i)));
            for (const Expr& e : batch) shard.insert(e);
            if (round % 4 == 0) {
                kept.push_back(fake.make(rng(), "k" + std::to_string(round)));
                shard.insert(kept.back());
            }
        }
        EXPECT_EQ(shard.purge_unreferenced(), 3u);
        EXPECT_EQ(shard.count(), kept.size());
        for (const Expr& e : kept) EXPECT_EQ(shard.find(e.hash(), *e.get()).get(), e.get());
        Expr absent = fake.make(rng(), "absent");
        EXPECT_FALSE(shard.find(absent.hash(), *absent.get()));
        if (capacities.empty() || capacities.back() != shard.capacity()) capacities.push_back(shard.capacity());
    }
    // 4 inline positions, then blocks of 8 and 16 as the kept nodes accumulate (10 of them).
    EXPECT_EQ(capacities, (std::vector<std::uint64_t>{4, 8, 16}));
}

// A context dies with nodes that hold heap storage (multi-limb integers, long names, child
// lists of more than two) and that refer to one another; the sanitized build checks that every
// byte is given back and nothing is freed twice.
TEST(Intern, ContextDiesWithSharedNodesHoldingHeapStorage) {
    for (int variant = 0; variant < 2; ++variant) {
        Context ctx;
        std::vector<Expr> held;
        Expr big = ctx.make_integer(mpz_class("123456789012345678901234567890123456789"));
        Expr name = ctx.make_symbol("a_symbol_name_longer_than_fifteen_bytes");
        for (int i = 0; i < 500; ++i) {
            Expr k = ctx.make_integer(mpz_class(i) * mpz_class("1000000000000000000000"));
            Expr sum = ctx.add({name, k, big, ctx.make_symbol("v" + std::to_string(i) + "_with_a_long_tail")});
            Expr call = ctx.make_function("sin", {ctx.mul({sum, name})});
            if (i % 3 == 0) held.push_back(call);  // others only the table holds
        }
        if (variant == 1) ctx.manager().purge();  // half of the nodes die before the context
        EXPECT_EQ(held.front().children()[0].kind(), ExprKind::Mul);
        held.clear();
    }
}

// Several threads intern the same structures into one context while another purges; every
// thread must get the very same node for the same structure, and a second context stays apart.
TEST(Intern, ConcurrentInterningAndPurging) {
    Context ctx, other;
    constexpr int kThreads = 8;
    const int n = 400 * testing::iterations();
    std::vector<std::vector<Expr>> results(kThreads);
    std::atomic<bool> done{false};
    std::thread purger([&] {
        while (!done.load()) {
            ctx.manager().purge();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            Context& c = (t % 4 == 3) ? other : ctx;
            Expr x = c.make_symbol("x"), y = c.make_symbol("y");
            for (int i = 0; i < n; ++i) {
                Expr k = c.make_integer(mpz_class(i + 100));
                Expr garbage = c.add({c.make_symbol("tmp" + std::to_string(i % 37)), k});
                Expr e = c.add({c.mul({k, c.pow(x, c.make_integer(i % 7 + 2))}), c.make_function("sin", {y}),
                                c.make_symbol("v" + std::to_string(i))});
                results[t].push_back(std::move(e));
            }
        });
    for (auto& w : workers) w.join();
    done = true;
    purger.join();
    for (int t = 1; t < kThreads; ++t) {
        const auto& ref = (t % 4 == 3) ? results[3] : results[0];
        if (&ref == &results[t]) continue;
        for (int i = 0; i < n; ++i) ASSERT_EQ(results[t][i].get(), ref[i].get()) << t << " " << i;
    }
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(results[0][i].get(), results[3][i].get());
        EXPECT_EQ(dump(results[0][i]), dump(results[3][i]));
    }
}

}  // namespace
}  // namespace orvanel
