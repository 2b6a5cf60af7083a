// A batch of 50 classic limits (at 0, at a point, at plus and minus infinity) through the text
// front end, as the limit command runs them, numeric check of every answer included. The
// checksum is the number of limits answered and the node count of the answers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calculus/limit.h"
#include "kernel/context.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

struct LimitCase {
    const char* f;
    const char* point;
};

const std::vector<LimitCase> kClassicLimits = {
    {"sin(x)/x", "0"},                     {"(1+2/x)^x", "inf"},
    {"exp(x)+exp(-x)", "inf"},             {"x^2", "a"},
    {"(x^2-1)/(x-1)", "1"},                {"(1-cos(x))/x^2", "0"},
    {"(2^x-3^x)/x", "0"},                  {"(x^3-a^3)/(x-a)", "a"},
    {"x*log(x)", "0"},                     {"x^x", "0"},
    {"exp(-x^-2)", "0"},                   {"atan(x^-1)", "0"},
    {"atan(2*x)", "-inf"},                 {"x/sqrt(4*x^2+1)", "inf"},
    {"sqrt(x^2+3*x)-x", "inf"},            {"x*exp(-x)", "inf"},
    {"(3*x^2+1)/(5*x^2+x)", "inf"},        {"log(x)/x^2", "inf"},
    {"(1+2/x)^(3*x)", "inf"},              {"tan(x/2)/x", "0"},
    {"(1+x)^(1/x)", "0"},                  {"x^(1/x)", "inf"},
    {"(exp(x)-1)/x", "0"},                 {"log(1+x)/x", "0"},
    {"sin(a*x)/x", "0"},                   {"log(log(x))/log(x)", "inf"},
    {"x*sin(1/x)", "0"},                   {"(sqrt(x+1)-1)/x", "0"},
    {"(tan(x)-x)/x^3", "0"},               {"1/x - 1/sin(x)", "0"},
    {"1/sin(x)^2 - 1/x^2", "0"},           {"x^(1/log(x))", "0"},
    {"x*(atan(x)-Pi/2)", "inf"},           {"sqrt(x^2+x)+x", "-inf"},
    {"(1-1/x)^x", "inf"},                  {"log(cos(x))/x^2", "0"},
    {"(x^x-1)/x", "0"},                    {"(sin(x)/x)^(1/x^2)", "0"},
    {"exp(exp(x))/exp(x)", "inf"},         {"x^100/exp(x)", "inf"},
    {"exp(x)*(1+1/x)^(-x^2)", "inf"},      {"sqrt(x+sqrt(x))-sqrt(x)", "inf"},
    {"(cos(x)-1)/(exp(x^2)-1)", "0"},      {"(x^5-1)/(x^3-1)", "1"},
    {"x*cot(x)", "0"},                     {"(exp(x)+x)^(1/x)", "inf"},
    {"log(1+exp(x))-x", "inf"},            {"cos(x)^(1/x^2)", "0"},
    {"(x-1)/log(x)", "1"},                 {"exp(x)/(1+exp(x))", "-inf"},
};

void BM_ClassicLimitBatch(benchmark::State& state) {
    Context ctx;
    double answered = 0, nodes = 0;
    for (auto _ : state) {
        answered = nodes = 0;
        for (const LimitCase& c : kClassicLimits) {
            try {
                const Expr r = limit_text(ctx, c.f, "x", c.point);
                answered += 1;
                nodes += r.get()->node_count;
            } catch (const Error&) {
            }
        }
    }
    state.counters["answered"] = answered;
    state.counters["nodes"] = nodes;
    state.counters["limits"] = static_cast<double>(kClassicLimits.size());
}
BENCHMARK(BM_ClassicLimitBatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
