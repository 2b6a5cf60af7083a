// The integrands of the exponential, error-function, hyperbolic, inverse-function and
// substitution rules (first set) and of the algebraic, polynomial-product and logarithmic rules
// (second set) through the int command's front end, each run in a fresh context so that no
// cache answers. Counters: the number answered (not Int(f, x)) and the node count of all
// answers, so that a fast wrong or empty answer shows. For scale, on the same 18 + 18
// integrands SymPy took about 25 s and 21 s and answered 15 of each; Maxima took about 0.23 s
// and 1.2 s.
#include <benchmark/benchmark.h>

#include <array>

#include "integrate/integrate.h"
#include "kernel/context.h"

namespace orvanel {
namespace {

constexpr std::array<const char*, 18> kExpHyperbolicInverse = {
    "exp(x)*erf(x)",   "exp(-x^2)*erfc(x)", "erf(x)^2",        "exp(2*x)*log(x)",          "exp(3*x)*sin(2*x)^2",
    "x^3*exp(-2*x^2)", "x^4*exp(-x^2)",     "(2*x + 3)*(x^2 + 3*x + 1)^4", "cosh(x)^5",      "sinh(2*x)*cosh(3*x)",
    "tanh(2*x)^3",     "sech(x)*tanh(x)^3", "1/(1 + sinh(x))", "acosh(x)",                 "atan(2*x + 1)",
    "asin(x)^3/sqrt(1 - x^2)", "atan(sqrt(x))", "x^2*cos(x^3)",
};

constexpr std::array<const char*, 18> kAlgebraicProducts = {
    "x^2/(x^4 + 1)",      "x^3/sqrt(1 + x^2)", "x/sqrt(x^2 - 2*x + 5)", "x*asin(x)",        "x*acos(x)^2",
    "x*atan(x)^2",        "x^2*exp(-x^2)",     "x*exp(2*x)*cos(3*x)",   "x*sec(x)*tan(x)",  "x*sinh(x)*cosh(x)",
    "x^3*sin(x)*cos(x)",  "x^6*exp(-2*x)",     "x^2*exp(x)*sin(2*x)",   "x^2*log(x)^3",     "sqrt(x)*log(x)",
    "x/(1 + exp(x))",     "x*tanh(x)",         "asin(x)/x",
};

template <std::size_t N>
void integrate_set(benchmark::State& state, const std::array<const char*, N>& set) {
    double answered = 0, nodes = 0;
    for (auto _ : state) {
        answered = nodes = 0;
        for (const char* text : set) {
            Context ctx;
            const Expr F = integrate_cached(ctx, text, "x");
            if (!(F.kind() == ExprKind::Function && F.name() == "Int")) answered += 1;
            nodes += static_cast<double>(F.get()->node_count);
        }
    }
    state.counters["answered"] = answered;
    state.counters["nodes"] = nodes;
}

void BM_ExpHyperbolicInverseRules(benchmark::State& state) { integrate_set(state, kExpHyperbolicInverse); }
BENCHMARK(BM_ExpHyperbolicInverseRules)->Unit(benchmark::kMillisecond);

void BM_AlgebraicProductLogRules(benchmark::State& state) { integrate_set(state, kAlgebraicProducts); }
BENCHMARK(BM_AlgebraicProductLogRules)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
