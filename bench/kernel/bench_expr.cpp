// Expression-graph hot paths: canonical sums and products, interning hits, concurrent interning.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/memory_budget.h"
#include "kernel/rational.h"

namespace orvanel {
namespace {

Context& shared_context() {
    static Context ctx;
    return ctx;
}

// add of 10^5 distinct terms k*x^k given in shuffled order: flattening, sorting, interning.
void BM_SumOf100kTerms(benchmark::State& state) {
    Context& ctx = shared_context();
    const int n = static_cast<int>(state.range(0));
    Expr x = ctx.make_symbol("x");
    std::vector<Expr> terms;
    terms.reserve(n);
    for (int k = 1; k <= n; ++k) terms.push_back(ctx.mul({ctx.make_integer(k), ctx.pow(x, ctx.make_integer(k))}));
    std::shuffle(terms.begin(), terms.end(), std::mt19937(1));
    std::size_t count = 0;
    for (auto _ : state) {
        Expr s = ctx.add(terms);
        count = s.children().size();
        benchmark::DoNotOptimize(s.get());
    }
    state.counters["terms"] = static_cast<double>(count);
}
BENCHMARK(BM_SumOf100kTerms)->Arg(100000)->Unit(benchmark::kMillisecond);

// Building the same sum including its terms (every node new on the first round, found after).
void BM_SumOf100kTermsFromScratch(benchmark::State& state) {
    Context& ctx = shared_context();
    const int n = static_cast<int>(state.range(0));
    Expr x = ctx.make_symbol("x");
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<Expr> terms;
        terms.reserve(n);
        for (int k = 1; k <= n; ++k) terms.push_back(ctx.mul({ctx.make_integer(k), ctx.pow(x, ctx.make_integer(k))}));
        Expr s = ctx.add(std::move(terms));
        count = s.children().size();
    }
    state.counters["terms"] = static_cast<double>(count);
}
BENCHMARK(BM_SumOf100kTermsFromScratch)->Arg(100000)->Unit(benchmark::kMillisecond);

// A sum read left to right, as the parser builds "t1 + t2 + ... + tn": each step adds one term
// (and a constant) to the sum so far, whose terms are already in order.
void BM_SumBuiltOneTermAtATime(benchmark::State& state) {
    Context& ctx = shared_context();
    const int n = static_cast<int>(state.range(0));
    Expr x = ctx.make_symbol("x");
    Expr y = ctx.make_symbol("y");
    std::vector<Expr> terms;
    for (int k = 1; k <= n; ++k)
        terms.push_back(ctx.mul({ctx.make_integer(k), ctx.pow(x, ctx.make_integer(k % 50 + 1)), ctx.pow(y, ctx.make_integer(k / 50 + 1))}));
    std::size_t count = 0;
    for (auto _ : state) {
        Expr s = ctx.make_integer(1);
        for (const Expr& t : terms) s = ctx.add({s, t});
        count = s.children().size();
        benchmark::DoNotOptimize(s.get());
    }
    state.counters["terms"] = static_cast<double>(count);
}
BENCHMARK(BM_SumBuiltOneTermAtATime)->Arg(2600)->Unit(benchmark::kMillisecond);

// mul of many powers over a few hundred bases, each base several times: combining equal bases.
void BM_ProductOfPowers(benchmark::State& state) {
    Context& ctx = shared_context();
    const int n = static_cast<int>(state.range(0));
    const int bases = std::max(1, n / 8);
    std::vector<Expr> syms;
    for (int i = 0; i < bases; ++i) syms.push_back(ctx.make_symbol("p" + std::to_string(i)));
    std::mt19937 rng(2);
    std::vector<Expr> factors;
    for (int i = 0; i < n; ++i)
        factors.push_back(ctx.pow(syms[rng() % bases], ctx.make_integer(static_cast<int>(rng() % 9) - 4)));
    factors.push_back(ctx.make_number(Rational(mpz_class(3), mpz_class(7))));
    std::size_t count = 0;
    for (auto _ : state) {
        Expr p = ctx.mul(factors);
        count = p.kind() == ExprKind::Mul ? p.children().size() : 1;
        benchmark::DoNotOptimize(p.get());
    }
    state.counters["factors"] = static_cast<double>(count);
}
BENCHMARK(BM_ProductOfPowers)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same subtree built again and again: every node is found, mostly in the per-thread cache.
void BM_InternSameSubtree(benchmark::State& state) {
    Context& ctx = shared_context();
    Expr x = ctx.make_symbol("x"), y = ctx.make_symbol("y");
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        Expr e = ctx.make_function("sin", {ctx.add({x, ctx.mul({ctx.make_integer(2), ctx.pow(y, ctx.make_integer(3))})})});
        nodes += e.get()->node_count;
        benchmark::DoNotOptimize(e.get());
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InternSameSubtree);

// Several threads interning overlapping structures into one context.
void BM_ConcurrentIntern(benchmark::State& state) {
    static Context ctx;
    Expr x = ctx.make_symbol("x");
    std::uint64_t built = 0;
    int i = 0;
    for (auto _ : state) {
        int k = (i++ * 7919 + state.thread_index() * 31) % 5000;
        Expr e = ctx.add({ctx.mul({ctx.make_integer(k + 100), ctx.pow(x, ctx.make_integer(k % 13 + 2))}),
                          ctx.make_symbol("c" + std::to_string(k))});
        built += e.get()->node_count;
        benchmark::DoNotOptimize(e.get());
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(built), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConcurrentIntern)->Threads(1)->Threads(8)->UseRealTime();

// Nodes made and dropped: 10^5 products k*y^2 with k new on every round, with the command's
// memory account armed (Arg 1: every node charged and given back) or not (Arg 0).
void BM_NewNodesCharged(benchmark::State& state) {
    Context& ctx = shared_context();
    std::optional<CommandMemoryBudget> command;
    if (state.range(0) != 0) command.emplace();
    const Expr y2 = ctx.pow(ctx.make_symbol("y"), ctx.make_integer(2));
    std::int64_t base = 1000000;
    for (auto _ : state) {
        for (int k = 0; k < 100000; ++k) {
            Expr e = ctx.mul({ctx.make_integer(base + k), y2});
            benchmark::DoNotOptimize(e.get());
        }
        base += 100000;
    }
    state.counters["nodes"] = benchmark::Counter(2e5 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewNodesCharged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
