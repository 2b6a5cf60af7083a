/*
 * Times evaluation of already parsed expressions, once in double arithmetic with bound symbols and
 * once as closed constants at a chosen bit precision. Each benchmark parses its text before the
 * loop, so only evaluation is measured, and publishes the last value as a counter so that a wrong
 * result shows beside the time.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/context.h"
#include "kernel/parser.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/eval_double.h"

namespace orvanel {
namespace {

Expr parse(Context& ctx, const std::string& text) { return parse_expression(ctx, text.data(), text.size()); }

// A polynomial-like sum of 200 terms in three bound symbols, in double arithmetic.
void BM_EvaluateNumericSum(benchmark::State& state) {
    Context ctx;
    std::string text;
    // Exponents cycle through 0 to 6: i = 6 gives 6*x^6*sin(y*6)/z, and i = 7 gives
    // 7*x^0*sin(y*7)/z. The division by z belongs to each term, not to the whole sum.
    for (int i = 1; i <= 200; ++i) text += (i > 1 ? " + " : "") + std::to_string(i) + "*x^" + std::to_string(i % 7) + "*sin(y*" + std::to_string(i) + ")/z";
    const Expr e = parse(ctx, text);
    const NumericBindings b = {{"x", 0.75}, {"y", 0.3}, {"z", 1.5}};
    double value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(value = evaluate_numeric(e, b));
    state.counters["value"] = value;
}
BENCHMARK(BM_EvaluateNumericSum);

// One special-function series at the given precision; the counter is the value as a double.
void bench_series(benchmark::State& state, const char* text) {
    Context ctx;
    const Expr e = parse(ctx, text);
    const auto bits = static_cast<std::uint64_t>(state.range(0));
    double value = 0;
    // The bindings are empty, so the text must contain no free symbols. The conversion to double
    // is timed too, and it limits the counter to about 53 bits even when 1024 are requested.
    for (auto _ : state) benchmark::DoNotOptimize(value = evaluate_bigfloat(e, {}, bits).to_double());
    state.counters["value"] = value;
}
void BM_AiryAi(benchmark::State& s) { bench_series(s, "AiryAi(3)"); }
void BM_Ei(benchmark::State& s) { bench_series(s, "Ei(-10)"); }
void BM_Polylog(benchmark::State& s) { bench_series(s, "Polylog(3, 1/2)"); }
void BM_EllipticE(benchmark::State& s) { bench_series(s, "EllipticE(1/2)"); }
void BM_LambertW(benchmark::State& s) { bench_series(s, "LambertW(e)"); }
void BM_Hypergeometric(benchmark::State& s) { bench_series(s, "Hypergeometric2F1(1/2, 1/3, 3/2, -2)"); }
// Each Arg is a separate run whose number reaches bench_series as the precision in bits.
BENCHMARK(BM_AiryAi)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_Ei)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_Polylog)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_EllipticE)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_LambertW)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_Hypergeometric)->Arg(64)->Arg(256)->Arg(1024);

}  // namespace
}  // namespace orvanel
