// Expansion of powers of sums: a four-term sum to the 8th power by repeated distribution
// (65536 unmerged terms, 165 after collection) and a binomial to the 100th power (101 terms).
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/context.h"
#include "kernel/parser.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace orvanel {
namespace {

constexpr std::uint64_t kTermLimit = 100000;

Expr parse(Context& ctx, const std::string& text) { return parse_expression(ctx, text.data(), text.size()); }

double term_count(const Expr& e) { return e.kind() == ExprKind::Add ? double(e.children().size()) : 1.0; }

void BM_ExpandFourTermSumTo8(benchmark::State& state) {
    Context ctx;
    const Expr e = parse(ctx, "(1+x+y+z)^8");
    double terms = 0;
    for (auto _ : state) {
        Expr r = expand_expression(ctx, e, kTermLimit);
        terms = term_count(r);
        benchmark::DoNotOptimize(r);
    }
    state.counters["terms"] = terms;
}
BENCHMARK(BM_ExpandFourTermSumTo8)->Unit(benchmark::kMillisecond);

void BM_ExpandAndCollectFourTermSumTo8(benchmark::State& state) {
    Context ctx;
    const Expr e = parse(ctx, "(1+x+y+z)^8");
    double terms = 0;
    for (auto _ : state) {
        Expr r = expand_and_collect(ctx, e, kTermLimit);
        terms = term_count(r);
        benchmark::DoNotOptimize(r);
    }
    state.counters["terms"] = terms;
}
BENCHMARK(BM_ExpandAndCollectFourTermSumTo8)->Unit(benchmark::kMillisecond);

void BM_ExpandBinomialTo100(benchmark::State& state) {
    Context ctx;
    const Expr e = parse(ctx, "(x+y)^100");
    double terms = 0;
    for (auto _ : state) {
        Expr r = expand_expression(ctx, e, kTermLimit);
        terms = term_count(r);
        benchmark::DoNotOptimize(r);
    }
    state.counters["terms"] = terms;
}
BENCHMARK(BM_ExpandBinomialTo100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
