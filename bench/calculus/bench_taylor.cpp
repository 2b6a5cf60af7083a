// Taylor expansions about 0 through the text front end, the way the taylor command runs them.
// The checksum is the number of terms of the expansion (order term included).
#include <benchmark/benchmark.h>

#include <string>

#include "calculus/taylor.h"
#include "kernel/context.h"

namespace orvanel {
namespace {

void expand(benchmark::State& state, const char* text) {
    Context ctx;
    const auto order = static_cast<std::int32_t>(state.range(0));
    double terms = 0;
    for (auto _ : state) {
        const Expr s = taylor_text(ctx, text, "x", order);
        terms = static_cast<double>(s.children().size());
    }
    state.counters["terms"] = terms;
}

void BM_TaylorExpSin(benchmark::State& state) { expand(state, "exp(sin(x))"); }
void BM_TaylorFibonacci(benchmark::State& state) { expand(state, "1/(1 - x - x^2)"); }
void BM_TaylorTan(benchmark::State& state) { expand(state, "tan(x)"); }
BENCHMARK(BM_TaylorExpSin)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaylorFibonacci)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaylorTan)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
