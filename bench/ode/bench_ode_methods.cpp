// The equations of the linear methods (constant coefficients of any order, Euler type,
// variation of parameters, Laplace initial-value problems, Airy, Hermite, Bessel) and of the
// nonlinear first-order and Kovacic methods, each solved cold in a fresh context. The
// counters report how many came back solved and the total length of the answers, so a fast
// wrong or missing answer shows.
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_driver.h"

namespace orvanel {
namespace {

constexpr const char* kLinear[] = {
    "y'''-y'=0",
    "y''''+2*y''+y=0",
    "y'''-2*y'=0",
    "y'''-2*y=0",
    "y'''+y'=sin(x)",
    "y'''=x",
    "y'''-y'=x*sin(x)",
    "x^2*y''+x*y'+y=0",
    "x^2*y''-y=0",
    "x^2*y''+x*y'-y=x^2",
    "y''+y=tan(x)",
    "y''-2*y'+y=exp(x)/x",
    "y''-x*y=0",
    "y''-2*x*y'+4*y=0",
    "x^2*y''+3*x*y'+(4*x^2-3)*y=0",
    "y''+x^3*y=0",
    "y'''-y'=0, y(0)=1, y'(0)=0, y''(0)=1",
    "y''+4*y=cos(2*x), y(0)=0, y'(0)=0",
};

constexpr const char* kNonlinear[] = {
    "y=x*y'+y'^2",
    "x*y'+1/y'=y",
    "y'=y^2-1",
    "y'=-y^2-1",
    "y'=y^2-2/x^2",
    "y'=x*y^2+2*x",
    "y'=exp(x+y)",
    "y'=x*exp(-y)",
    "y'=(x^2+y^2)/(x*y)",
    "y'=y^2-2*y/x+1",
    "y'=x*y^2-3/x^3",
    "y'=x*y^3+3*x*y^2+(3*x+1)*y+x+1",
    "y''=2*y/(x^2-1)",
    "y''=(x^2+3)*y",
    "2*x*y+1+(x^2+2*y)*y'=0",
    "2*y^2+3*x+2*x*y*y'=0",
};

template <std::size_t N>
void run(benchmark::State& state, const char* const (&corpus)[N]) {
    std::size_t solved = 0, length = 0;
    for (auto _ : state) {
        solved = length = 0;
        for (const char* text : corpus) {
            Context ctx;
            const OdeResult r = solve_ode_text(ctx, text, "x", "y");
            if (!is_solved(r)) continue;
            ++solved;
            length += to_string(r.solutions[0]).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.counters["equations"] = static_cast<double>(N);
    state.counters["solved"] = static_cast<double>(solved);
    state.counters["answer_chars"] = static_cast<double>(length);
}

void BM_OdeLinearMethods(benchmark::State& state) { run(state, kLinear); }
void BM_OdeNonlinearMethods(benchmark::State& state) { run(state, kNonlinear); }
BENCHMARK(BM_OdeLinearMethods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdeNonlinearMethods)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
