// One hundred textbook integrands through the int command's front end: cold (a fresh context
// each run, so empty result and derivative caches) and warm (every request a cache hit). The
// counters are the number answered (not Int(f, x)) and the time per integrand; the checksum is
// the node count of all answers, so a fast wrong answer shows.
#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/integrate/textbook_corpus.h"
#include "integrate/integrate.h"
#include "kernel/context.h"

namespace orvanel {
namespace {

struct Tally {
    double answered = 0;
    double nodes = 0;
};

Tally integrate_corpus(Context& ctx) {
    Tally t;
    for (const char* text : testing::kTextbookIntegrands) {
        const Expr F = integrate_cached(ctx, text, "x");
        if (!(F.kind() == ExprKind::Function && F.name() == "Int")) t.answered += 1;
        t.nodes += F.get()->node_count;
    }
    return t;
}

void report(benchmark::State& state, const Tally& t) {
    const double n = static_cast<double>(testing::kTextbookIntegrands.size());
    state.counters["answered"] = t.answered;
    state.counters["nodes"] = t.nodes;
    state.counters["per_integrand"] =
        benchmark::Counter(n * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TextbookCorpusCold(benchmark::State& state) {
    Tally t;
    for (auto _ : state) {
        Context ctx;
        t = integrate_corpus(ctx);
    }
    report(state, t);
}
BENCHMARK(BM_TextbookCorpusCold)->Unit(benchmark::kMillisecond);

void BM_TextbookCorpusWarm(benchmark::State& state) {
    Context ctx;
    Tally t = integrate_corpus(ctx);
    for (auto _ : state) t = integrate_corpus(ctx);
    report(state, t);
}
BENCHMARK(BM_TextbookCorpusWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
