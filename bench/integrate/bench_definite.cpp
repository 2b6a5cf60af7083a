// The definite integrals of definite_corpus.h through definite_integral, one benchmark per
// case (a fresh context each run, so the integrator's caches start empty) and one for the whole
// table. Counters: answered (ok, divergent answers included) and the node count of the answers
// as a checksum, so that a fast wrong answer shows.
#include <benchmark/benchmark.h>

#include <string>

#include "definite_corpus.h"
#include "integrate/definite_integral.h"
#include "kernel/context.h"
#include "kernel/parser.h"

namespace orvanel {
namespace {

struct Tally {
    double answered = 0;
    double nodes = 0;
};

Expr parsed(Context& ctx, const char* text) { return parse_expression(ctx, text, std::char_traits<char>::length(text)); }

void solve(Context& ctx, const testing::DefiniteCorpusCase& c, Tally& t) {
    const DefiniteIntegralResult r =
        definite_integral(ctx, parsed(ctx, c.integrand), "x", parsed(ctx, c.lower), parsed(ctx, c.upper));
    if (!r.ok) return;
    t.answered += 1;
    t.nodes += r.value.get()->node_count;
}

void BM_DefiniteCase(benchmark::State& state, testing::DefiniteCorpusCase c) {
    Tally t;
    for (auto _ : state) {
        Context ctx;
        t = Tally{};
        solve(ctx, c, t);
    }
    state.counters["answered"] = t.answered;
    state.counters["nodes"] = t.nodes;
}

void BM_DefiniteCorpus(benchmark::State& state) {
    Tally t;
    for (auto _ : state) {
        Context ctx;
        t = Tally{};
        for (const testing::DefiniteCorpusCase& c : testing::kDefiniteCorpus) solve(ctx, c, t);
    }
    state.counters["answered"] = t.answered;
    state.counters["nodes"] = t.nodes;
    state.counters["per_case"] = benchmark::Counter(
        static_cast<double>(testing::kDefiniteCorpus.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DefiniteCorpus)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    for (const testing::DefiniteCorpusCase& c : testing::kDefiniteCorpus) {
        const std::string name = std::string("BM_DefiniteCase/") + c.integrand + " [" + c.lower + ", " + c.upper + "]";
        benchmark::RegisterBenchmark(name.c_str(), BM_DefiniteCase, c)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace orvanel
