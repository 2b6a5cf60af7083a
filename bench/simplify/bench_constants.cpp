// Constants at high precision: our evaluator against MPFR's routines for the
// same values, in the same run. 33228 bits is what vpa asks for 10000 digits.
// The counter is a window of twelve digits 50 places before the last correct
// one, so a fast wrong value shows.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <string>

#include "kernel/context.h"
#include "kernel/parser.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {
namespace {

double digit_window(mpfr_srcptr x) {
    MpfrNum t(mpfr_get_prec(x));
    mpfr_set(t, x, MPFR_RNDN);
    const auto count = static_cast<std::size_t>(static_cast<double>(mpfr_get_prec(x)) * 0.30103) - 2;
    mpfr_exp_t e = 0;
    char* raw = mpfr_get_str(nullptr, &e, 10, count, t, MPFR_RNDN);
    const std::string digits(raw);
    mpfr_free_str(raw);
    return std::stod(digits.substr(count - 50, 12));
}

void bench_ours(benchmark::State& state, const char* text) {
    Context ctx;
    const std::string s(text);
    const Expr e = parse_expression(ctx, s.data(), s.size());
    const auto bits = static_cast<std::uint64_t>(state.range(0));
    BigFloat v;
    for (auto _ : state) benchmark::DoNotOptimize(v = evaluate_bigfloat(e, {}, bits));
    state.counters["digits"] = digit_window(v.mpfr_value());
}
void BM_Zeta3(benchmark::State& s) { bench_ours(s, "Zeta(3)"); }
void BM_Gamma13(benchmark::State& s) { bench_ours(s, "Gamma(1/3)"); }
void BM_Gamma14(benchmark::State& s) { bench_ours(s, "Gamma(1/4)"); }
void BM_Gamma25(benchmark::State& s) { bench_ours(s, "Gamma(2/5)"); }
void BM_Pi(benchmark::State& s) { bench_ours(s, "pi"); }
BENCHMARK(BM_Zeta3)->Arg(3330)->Arg(33228)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma13)->Arg(33228)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma14)->Arg(33228)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma25)->Arg(33228)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pi)->Arg(33228)->Unit(benchmark::kMillisecond);

// MPFR: its integer zeta, its general zeta and Gamma (what the evaluator called
// before), its pi. The general routines take minutes at 10000 digits: one run,
// and the general zeta at 1000 digits only.
void BM_MpfrZetaUi3(benchmark::State& state) {
    MpfrNum v(state.range(0));
    for (auto _ : state) mpfr_zeta_ui(v, 3, MPFR_RNDN);
    state.counters["digits"] = digit_window(v);
}
void BM_MpfrZetaGeneral3(benchmark::State& state) {
    MpfrNum v(state.range(0)), s(64);
    mpfr_set_ui(s, 3, MPFR_RNDN);
    for (auto _ : state) mpfr_zeta(v, s, MPFR_RNDN);
    state.counters["digits"] = digit_window(v);
}
void BM_MpfrGamma13(benchmark::State& state) {
    MpfrNum v(state.range(0)), x(state.range(0) + 64);
    mpfr_set_ui(x, 1, MPFR_RNDN);
    mpfr_div_ui(x, x, 3, MPFR_RNDN);
    for (auto _ : state) mpfr_gamma(v, x, MPFR_RNDN);
    state.counters["digits"] = digit_window(v);
}
void BM_MpfrPi(benchmark::State& state) {
    MpfrNum v(state.range(0));
    for (auto _ : state) {
        mpfr_free_cache();  // MPFR keeps pi once computed
        mpfr_const_pi(v, MPFR_RNDN);
    }
    state.counters["digits"] = digit_window(v);
}
BENCHMARK(BM_MpfrZetaUi3)->Arg(33228)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MpfrZetaGeneral3)->Arg(3330)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MpfrGamma13)->Arg(33228)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MpfrPi)->Arg(33228)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
