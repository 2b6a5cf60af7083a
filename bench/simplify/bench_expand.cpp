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

// Runs step on the parsed text and reports the result's term count.
template <class Step>
void run_expansion(benchmark::State& state, const char* text, Step step) {
    Context ctx;
    const Expr e = parse(ctx, text);
    double terms = 0;
    for (auto _ : state) {
        Expr r = step(ctx, e);
        terms = term_count(r);
        benchmark::DoNotOptimize(r);
    }
    state.counters["terms"] = terms;
}

void BM_ExpandFourTermSumTo8(benchmark::State& state) {
    run_expansion(state, "(1+x+y+z)^8", [](Context& ctx, const Expr& e) { return expand_expression(ctx, e, kTermLimit); });
}
BENCHMARK(BM_ExpandFourTermSumTo8)->Unit(benchmark::kMillisecond);

void BM_ExpandAndCollectFourTermSumTo8(benchmark::State& state) {
    run_expansion(state, "(1+x+y+z)^8", [](Context& ctx, const Expr& e) { return expand_and_collect(ctx, e, kTermLimit); });
}
BENCHMARK(BM_ExpandAndCollectFourTermSumTo8)->Unit(benchmark::kMillisecond);

void BM_ExpandBinomialTo100(benchmark::State& state) {
    run_expansion(state, "(x+y)^100", [](Context& ctx, const Expr& e) { return expand_expression(ctx, e, kTermLimit); });
}
BENCHMARK(BM_ExpandBinomialTo100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
