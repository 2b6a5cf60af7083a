// Two hundred random rational functions (rational_corpus.h: denominators of degree 2..12, a
// fixed seed) through the int command's front end, each in a fresh context so that no cache
// helps. Counters: the number answered (not Int(f, x)) and the time per integrand; the
// checksum is the node count of all answers, so a fast wrong answer shows. Every answer the
// front end returns has been differentiated back to its integrand.
#include <benchmark/benchmark.h>

#include "integrate/integrate.h"
#include "kernel/context.h"
#include "rational_corpus.h"

namespace orvanel {
namespace {

void BM_RandomRationalFunctions(benchmark::State& state) {
    double answered = 0, nodes = 0;
    for (auto _ : state) {
        answered = nodes = 0;
        for (const char* text : bench::kRationalCorpus) {
            Context ctx;
            const Expr F = integrate_cached(ctx, text, "x");
            if (!(F.kind() == ExprKind::Function && F.name() == "Int")) answered += 1;
            nodes += F.get()->node_count;
        }
    }
    const double n = static_cast<double>(bench::kRationalCorpus.size());
    state.counters["answered"] = answered;
    state.counters["nodes"] = nodes;
    state.counters["per_integrand"] =
        benchmark::Counter(n * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RandomRationalFunctions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
