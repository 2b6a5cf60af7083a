// The ODE corpus solved cold: every run builds a fresh context (empty simplification and
// derivative caches) and solves each equation with its conditions. Reports the time per
// equation; the checksums are the number solved and the total length of the printed answers,
// so a fast wrong or missing answer shows.
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_driver.h"
#include "ode_corpus.h"

namespace orvanel {
namespace {

void BM_OdeCorpusCold(benchmark::State& state) {
    std::size_t solved = 0, length = 0;
    for (auto _ : state) {
        Context ctx;
        solved = length = 0;
        for (const char* text : bench::kOdeCorpus) {
            const OdeResult r = solve_ode_text(ctx, text, "x", "y");
            if (!is_solved(r)) continue;
            ++solved;
            length += to_string(r.solutions[0]).size();
        }
        benchmark::DoNotOptimize(length);
    }
    const double equations = static_cast<double>(std::size(bench::kOdeCorpus));
    state.counters["equations"] = equations;
    state.counters["solved"] = static_cast<double>(solved);
    state.counters["answer_chars"] = static_cast<double>(length);
    state.counters["time_per_equation"] =
        benchmark::Counter(equations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OdeCorpusCold)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
