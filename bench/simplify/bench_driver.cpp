// The parse-and-simplify driver on special-function texts: a miss (parse, simplify, the pass
// cycles, recombination) against a hit (one cache lookup).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {
namespace {

constexpr int kTexts = 256;

/// Text number i; every text differs in its symbol.
std::string driver_text(int i) {
    const std::string v = "v" + std::to_string(i);
    switch (i % 4) {
        case 0: return "Gamma(" + std::to_string(1 + i % 20) + ") + Beta(2, 3)*" + v;
        case 1: return "Zeta(" + std::to_string(2 * (1 + i % 5)) + ") + Gamma(" + v + " + 1)";
        case 2: return "Heaviside(0)*" + v + " + Erfc(0) + AiryAi(0)";
        default: return "1/(" + v + " - 1) - 1/(" + v + " + 1) + Gamma(-7/2)";
    }
}

/// Sum of the node counts of the results: a checksum that a wrong rewrite changes.
double run_all(Context& ctx, const std::vector<std::string>& texts) {
    double nodes = 0;
    for (const std::string& t : texts) nodes += parse_simplify_cached(ctx, t).get()->node_count;
    return nodes;
}

std::vector<std::string> all_texts() {
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i) texts.push_back(driver_text(i));
    return texts;
}

void BM_DriverMiss(benchmark::State& state) {
    const std::vector<std::string> texts = all_texts();
    Context ctx;
    double nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ctx.simplify_cache().clear();
        state.ResumeTiming();
        nodes = run_all(ctx, texts);
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_DriverMiss)->Unit(benchmark::kMillisecond);

void BM_DriverHit(benchmark::State& state) {
    const std::vector<std::string> texts = all_texts();
    Context ctx;
    run_all(ctx, texts);
    double nodes = 0;
    for (auto _ : state) nodes = run_all(ctx, texts);
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_DriverHit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
