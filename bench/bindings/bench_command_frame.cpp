// Command calls through the stand-in host's call path for trivial arguments,
// to keep the entry frame's overhead visible: argument conversion, the
// routine's context and cache look-up, and the result value. The checksum is
// the total length of the answers.
#include <benchmark/benchmark.h>

#include <string>

#include "host/command_list.h"
#include "hov_host.h"

extern "C" int32_t hvPluginInit();

namespace {

void init() {
    static const int32_t answer = hvPluginInit();
    (void)answer;
}

std::size_t answer_length(const hov::CallResult& r) {
    if (r.outputs.empty() || !r.outputs[0]) return 0;
    return hov::display(r.outputs[0].get()).size();
}

void run_calls(benchmark::State& state, hvEntryFunc entry, hov::Value argument) {
    init();
    std::size_t checksum = 0;
    for (auto _ : state) {
        hov::CallResult r = hov::call(entry, 1, {argument.get()});
        checksum += answer_length(r);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["checksum"] = static_cast<double>(checksum);
}

hov::Value sym_x() {
    init();
    hov::Value chars = hov::make_char("x");
    hov::CallResult r = hov::call(orvanel::cmd_sym, 1, {chars.get()});
    return std::move(r.outputs[0]);
}

// expand of x: parse, expand and print every call.
void BM_ExpandOfX(benchmark::State& state) { run_calls(state, orvanel::cmd_expand, sym_x()); }
BENCHMARK(BM_ExpandOfX);

// simplify of x: a result-cache hit after the first call.
void BM_SimplifyOfXCached(benchmark::State& state) { run_calls(state, orvanel::cmd_simplify, sym_x()); }
BENCHMARK(BM_SimplifyOfXCached);

// det of a numeric 2 x 2 array: numeric text, matrix reading, exact determinant.
void BM_DetOfNumericArray(benchmark::State& state) {
    run_calls(state, orvanel::cmd_det, hov::make_numeric(2, 2, {1, 3, 2, 4}));
}
BENCHMARK(BM_DetOfNumericArray);

// A command without an engine: the frame's error path alone.
void BM_UsageMessage(benchmark::State& state) {
    init();
    std::size_t checksum = 0;
    for (auto _ : state) {
        hov::CallResult r = hov::call(orvanel::cmd_diff, 1, {});
        checksum += r.message.size();
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_UsageMessage);

}  // namespace
