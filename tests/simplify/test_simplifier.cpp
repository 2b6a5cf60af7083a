#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::parse_text;
using testing::TextCase;
using testing::expect_one_pass;

TEST(AutoSimplify, SumIdentities) {
    Context ctx;
    const TextCase cases[] = {
        {"sin(x)^2 + cos(x)^2 + y", "1 + y"},
        {"cos(x)^2 + y + sin(x)^2", "1 + y"},
        {"cos(x+y)^2 + sin(x+y)^2", "1"},
        {"cosh(x)^2 - sinh(x)^2", "1"},
        {"cosh(x)^2 + sinh(x)^2", "cosh(x)^2 + sinh(x)^2"},
        {"sin(x)^2 + cos(y)^2", "sin(x)^2 + cos(y)^2"},
        {"sin(x)^-2 - cos(x)^2*sin(x)^-2", "1"},
        {"z + sin(x)^-2 - cos(x)^2*sin(x)^-2", "1 + z"},
        {"sin(x)^-2 - 2*cos(x)^2*sin(x)^-2", "sin(x)^-2 - 2*cos(x)^2*sin(x)^-2"},
        {"sin(x)^-2 - cos(y)^2*sin(x)^-2", "sin(x)^-2 - cos(y)^2*sin(x)^-2"},
    };
    expect_one_pass(ctx, std::begin(cases), std::end(cases));
}

// Sums of 16 terms or more find the pairs through maps; the result is the same as the scan's.
TEST(AutoSimplify, PythagoreanPairsInLargeSums) {
    Context ctx;
    for (int n : {14, 15, 16, 17, 31, 40}) {
        std::string filler;
        for (int i = 0; i < n; ++i) filler += " + w" + std::to_string(i);
        SCOPED_TRACE(n);
        EXPECT_EQ(auto_simplify(ctx, parse_text(ctx, "cos(u)^2" + filler + " + sin(u)^2")),
                  parse_text(ctx, "1" + filler));
        EXPECT_EQ(auto_simplify(ctx, parse_text(ctx, "cosh(u)^2" + filler + " - sinh(u)^2")),
                  parse_text(ctx, "1" + filler));
        EXPECT_EQ(auto_simplify(ctx, parse_text(ctx, "cosh(u)^2" + filler + " + sinh(u)^2")),
                  parse_text(ctx, "cosh(u)^2 + sinh(u)^2" + filler));
    }
}

// Two pairs in one sum: one pass removes one of them, the next pass the other.
TEST(AutoSimplify, OnePairPerPass) {
    Context ctx;
    for (const char* filler : {"", " + w1 + w2 + w3 + w4 + w5 + w6 + w7 + w8 + w9 + w10 + w11 + w12 + w13"}) {
        SCOPED_TRACE(filler);
        const std::string f = filler;
        Expr once = auto_simplify(ctx, parse_text(ctx, "sin(x)^2 + cos(x)^2 + sin(y)^2 + cos(y)^2" + f));
        EXPECT_TRUE(once == parse_text(ctx, "1 + sin(x)^2 + cos(x)^2" + f) ||
                    once == parse_text(ctx, "1 + sin(y)^2 + cos(y)^2" + f))
            << dump(once);
        EXPECT_EQ(auto_simplify(ctx, once), parse_text(ctx, "2" + f));
    }
}

// sin(u)^4 + cos(u)^4 is rewritten only when the sine term stands first in the canonical order,
// and never in sums of 32 terms or more.
TEST(AutoSimplify, FourthPowersFollowCanonicalOrder) {
    Context ctx;
    bool seen_rewrite = false, seen_kept = false;
    for (const char* u : {"x", "y", "z", "t", "a", "b", "c", "n", "x+1", "3*y", "v1", "v2", "v3", "v4"}) {
        SCOPED_TRACE(u);
        const std::string s4 = std::string("sin(") + u + ")^4", c4 = std::string("cos(") + u + ")^4";
        const std::string in = s4 + " + " + c4;
        const bool sine_first = expr_less(parse_text(ctx, s4), parse_text(ctx, c4));
        Expr got = auto_simplify(ctx, parse_text(ctx, in));
        const std::string rewritten = std::string("1 - 2*sin(") + u + ")^2*cos(" + u + ")^2";
        EXPECT_EQ(got, parse_text(ctx, sine_first ? rewritten : in)) << dump(got);
        (sine_first ? seen_rewrite : seen_kept) = true;

        std::string filler;
        for (int i = 0; i < 30; ++i) filler += " + w" + std::to_string(i);
        EXPECT_EQ(auto_simplify(ctx, parse_text(ctx, in + filler)), parse_text(ctx, in + filler));
    }
    EXPECT_TRUE(seen_rewrite && seen_kept) << "argument list no longer covers both orders";
}

TEST(AutoSimplify, ProductAndPowerRules) {
    Context ctx;
    const TextCase cases[] = {
        {"sqrt(x)^2*x^-1*y", "y"},
        {"x*x^-1*y", "y"},
        {"(a + b)/x", "a/x + b/x"},
        {"(a + b)*x", "(a + b)*x"},
        {"(a + b)*x^-2", "(a + b)*x^-2"},
        {"sqrt(u)^2", "u"},
        {"sqrt(u)^6", "u^3"},
        {"sqrt(u)^3", "sqrt(u)^3"},
        {"(x*y)^-1", "x^-1*y^-1"},
        {"e^x", "exp(x)"},
        {"E^x", "E^x"},
        {"cos(2*Pi)", "cos(Pi)^2 - sin(Pi)^2"},
        {"sin(2*Pi)", "2*sin(Pi)*cos(Pi)"},
        {"floor(sin(0))", "floor(0)"},
    };
    expect_one_pass(ctx, std::begin(cases), std::end(cases));
}

// Powers whose base and exponent the canonical constructor would fold: built raw.
TEST(AutoSimplify, PowerRulesOnRawPowers) {
    Context ctx;
    auto p = [&](const char* s) { return parse_text(ctx, s); };
    struct RawCase {
        const char* base;
        const char* exponent;
        const char* out;
    };
    const RawCase cases[] = {
        {"1", "5", "1"},   {"1", "-3/2", "1"}, {"x", "0", "1"},       {"0", "0", "1"},
        {"0", "3", "0"},   {"x", "1", "x"},    {"x^2", "3", "x^6"},   {"x^-2", "-1", "x^2"},
        {"x^(1/2)", "2", "x"}, {"e", "2", "exp(2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " ^ " + c.exponent);
        Expr got = auto_simplify(ctx, ctx.make_raw_pow(p(c.base), p(c.exponent)));
        EXPECT_EQ(got, p(c.out)) << dump(got);
    }
    // 0^-1 is left to the canonical constructor.
    Expr direct = ctx.pow(p("0"), p("-1"));
    EXPECT_EQ(auto_simplify(ctx, ctx.make_raw_pow(p("0"), p("-1"))), direct);
}

TEST(AutoSimplify, CallsWithoutRulesAreRebuiltFromSimplifiedArguments) {
    Context ctx;
    Expr got = auto_simplify(ctx, parse_text(ctx, "floor(sin(x)^2 + cos(x)^2)"));
    EXPECT_EQ(got, parse_text(ctx, "floor(1)"));
}

// A memo hit is returned as stored, without visiting children or touching the depth counter.
TEST(AutoSimplify, MemoHitSkipsEverything) {
    Context ctx;
    Expr key = parse_text(ctx, "sin(x)^2 + cos(x)^2 + q");
    Expr marker = parse_text(ctx, "marker_value");
    for (int i = 0; i < 8 && !ctx.memo_cache().find(key); ++i) ctx.memo_cache().insert(key, marker);
    ASSERT_TRUE(ctx.memo_cache().find(key));
    ThreadLocalState& s = thread_local_state();
    const std::uint64_t saved = s.simplify_depth;
    s.simplify_depth = ctx.limits().max_depth;  // any miss would now raise
    Expr got = auto_simplify(ctx, key);
    EXPECT_EQ(s.simplify_depth, ctx.limits().max_depth);
    s.simplify_depth = saved;
    EXPECT_EQ(got.get(), marker.get());
}

// Results are memoised: simplifying the same node twice gives the identical node.
TEST(AutoSimplify, RepeatedCallGivesSameNode) {
    Context ctx;
    Expr e = parse_text(ctx, "exp(2*log(x)) + tan(y) + sin(x)^2 + cos(x)^2");
    Expr a = auto_simplify(ctx, e);
    Expr b = auto_simplify(ctx, e);
    EXPECT_EQ(a.get(), b.get());
}

Expr nested_floor(Context& ctx, const char* leaf, int levels) {
    Expr e = ctx.make_symbol(leaf);
    for (int i = 1; i < levels; ++i) e = ctx.make_function("floor", {e});
    return e;
}

// The nesting guard: 4096 active levels pass, the 4097th raises; the counter is restored.
TEST(AutoSimplify, NestingLimit) {
    Context ctx;
    const std::uint64_t limit = ctx.limits().max_depth;
    ASSERT_EQ(limit, 4096u);
    ThreadLocalState& s = thread_local_state();
    const std::uint64_t before = s.simplify_depth;

    Expr deepest = nested_floor(ctx, "x", static_cast<int>(limit));
    EXPECT_EQ(auto_simplify(ctx, deepest), deepest);
    EXPECT_EQ(s.simplify_depth, before);

    // One level already active on this thread: the same depth now needs 4097 levels.
    Expr other = nested_floor(ctx, "y", static_cast<int>(limit));
    s.simplify_depth = before + 1;
    try {
        auto_simplify(ctx, other);
        ADD_FAILURE() << "no error at 4097 levels";
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), kErrLimit);
        EXPECT_STREQ(err.what(), "expression nesting too deep (> 4096)");
    }
    EXPECT_EQ(s.simplify_depth, before + 1);
    s.simplify_depth = before;
    // Nothing was stored for the failing chain: it simplifies normally afterwards.
    EXPECT_EQ(auto_simplify(ctx, other), other);

    // Kernel errors pass through and leave the counter as it was.
    EXPECT_THROW(auto_simplify(ctx, Expr()), Error);
    EXPECT_EQ(s.simplify_depth, before);
}

// Threads sharing one context (and so its memo) get the results a lone thread gets in another
// context, and each thread's depth counter ends where it started.
TEST(AutoSimplify, ThreadsShareOneContext) {
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
        const std::string v = "s" + std::to_string(i % 20);
        texts.push_back("sin(" + v + ")^2 + cos(" + v + ")^2 + exp(2*log(" + v + ")) + tan(" + v + ")");
        texts.push_back("log(" + v + "^3) + cos(" + std::to_string(i % 12) + "*Pi/6) + sqrt(" +
                        std::to_string(8 + i) + ")");
    }
    Context lone;
    std::vector<std::string> want;
    for (const auto& t : texts) want.push_back(to_string(auto_simplify(lone, parse_text(lone, t))));

    Context shared;
    std::vector<Expr> inputs;
    for (const auto& t : texts) inputs.push_back(parse_text(shared, t));
    constexpr int kThreads = 4;
    std::vector<std::vector<std::string>> got(kThreads);
    std::vector<std::uint64_t> depth_after(kThreads, 1);
    std::vector<std::thread> pool;
    for (int k = 0; k < kThreads; ++k) {
        pool.emplace_back([&, k] {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const std::size_t j = (i + 17 * k) % inputs.size();
                got[k].push_back(std::to_string(j) + ":" + to_string(auto_simplify(shared, inputs[j])));
            }
            depth_after[k] = thread_local_state().simplify_depth;
        });
    }
    for (auto& t : pool) t.join();
    for (int k = 0; k < kThreads; ++k) {
        EXPECT_EQ(depth_after[k], 0u);
        for (const std::string& g : got[k]) {
            const std::size_t colon = g.find(':');
            const std::size_t j = std::stoul(g.substr(0, colon));
            EXPECT_EQ(g.substr(colon + 1), want[j]) << texts[j];
        }
    }
}

}  // namespace
}  // namespace orvanel
