// The integrands of the trigonometric, special-function, polylogarithm, quadratic and radical
// rule families through the int command's front end, and the known definite integrals of the
// Beta, sine, logarithmic, moment, binomial, Bose-Fermi and Gaussian families through
// definite_integral. One benchmark per case, a fresh context each run (the integration cache
// starts empty); counter "answered" is 1 when the case gave a closed form.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "integrate/definite_integral.h"
#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/parser.h"

namespace orvanel {
namespace {

constexpr std::array<const char*, 19> kIndefinite = {
    "cos(x)^5/sin(x)",       "sin(x)^2/cos(x)^3",     "cos(x)^3/sin(x)^2",    "sec(x)^5",
    "sin(x)^2*cos(x)^5",     "sin(x)/(1 + cos(x)^2)", "1/(5 + 3*sin(x))",     "1/(1 + 2*cos(x))",
    "1/(1 + sin(x) + cos(x))", "1/(2 + tan(x))",      "log(1 + 2*x)/x",       "log(x)/(3 + 2*x)",
    "sin(2*x)*cos(2*x)/x",   "cosh(3*x)/x",           "1/(3*x^2 + 2*x + 1)",  "1/(a*x^2 + b)^2",
    "1/(x*sqrt(x^2 - 4))",   "1/sqrt(x*(-4 - x))",    "1/(sqrt(x^2 + 4) + x)",
};

struct DefiniteCase {
    const char* f;
    const char* lower;
    const char* upper;
};

constexpr std::array<DefiniteCase, 18> kDefinite = {{
    {"x^2*(1 - x)^3", "0", "1"},          {"exp(-2*x^3)", "0", "inf"},
    {"x^(-1/2)/(1 + x)", "0", "inf"},     {"sin(x)^3/x", "0", "inf"},
    {"log(x)/(2 + x)", "0", "1"},         {"atan(x)^2/x", "0", "1"},
    {"x^13*exp(-x^2)*log(x)", "0", "inf"}, {"log(x)^2/(1 + x)", "0", "1"},
    {"log(x)/(1 + x^2)^2", "0", "inf"},   {"x*log(x)^2/(1 + x^4)", "0", "inf"},
    {"log(1 + x)/(x*(1 + x))", "0", "inf"}, {"x^2/(exp(2*x) + 1)", "0", "inf"},
    {"sin(x)^4/x^4", "0", "inf"},         {"log(x)^4/(1 + x^2)", "0", "inf"},
    {"x^3*exp(-x)*log(x)", "0", "inf"},   {"1/(1 + x^2)^4", "0", "inf"},
    {"exp(-2*x^2 + x)", "-inf", "inf"},   {"1/sqrt(1 - x^4)", "0", "1"},
}};

Expr parsed(Context& ctx, const char* text) { return parse_expression(ctx, text, std::char_traits<char>::length(text)); }

void BM_RuleFamilyIntegrand(benchmark::State& state, const char* f) {
    double answered = 0;
    for (auto _ : state) {
        Context ctx;
        const Expr F = integrate_cached(ctx, f, "x");
        answered = !(F.kind() == ExprKind::Function && F.name() == "Int");
        benchmark::DoNotOptimize(F);
    }
    state.counters["answered"] = answered;
}

void BM_KnownDefiniteIntegral(benchmark::State& state, DefiniteCase c) {
    double answered = 0;
    for (auto _ : state) {
        Context ctx;
        const DefiniteIntegralResult r = definite_integral(ctx, parsed(ctx, c.f), "x", parsed(ctx, c.lower), parsed(ctx, c.upper));
        answered = r.ok;
        benchmark::DoNotOptimize(r.value);
    }
    state.counters["answered"] = answered;
}

const bool registered = [] {
    for (const char* f : kIndefinite)
        benchmark::RegisterBenchmark((std::string("BM_RuleFamilyIntegrand/") + f).c_str(), BM_RuleFamilyIntegrand, f)
            ->Unit(benchmark::kMillisecond);
    for (const DefiniteCase& c : kDefinite)
        benchmark::RegisterBenchmark((std::string("BM_KnownDefiniteIntegral/") + c.f + " [" + c.lower + ", " + c.upper + "]").c_str(),
                                     BM_KnownDefiniteIntegral, c)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace orvanel
