// Multivariate factorization of classic products in two and three variables.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "factor/factor_multivariate.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"

namespace orvanel {
namespace {

struct Input {
    const char* text;
    std::vector<std::string> vars;
};

const Input kInputs[] = {
    {"x^6 - y^6", {"x", "y"}},
    {"(x + y + 1)^3*(x - y)", {"x", "y"}},
    {"(x^2 + x*y + y + 1)*(x^3 - 2*y^2 + x*y - 3)", {"x", "y"}},
    {"(3*x*y^2 - y + 1)*(2*x^2 + x*y - 5)*(x - y^3 + 4)", {"x", "y"}},
    {"x^4*y^4 - 1", {"x", "y"}},
    {"(x + 2*y - z + 1)*(3*x - y + 2*z - 4)", {"x", "y", "z"}},
    {"(x + y + z)^2*(x^2 - y*z + 2*z^2)", {"x", "y", "z"}},
};

std::vector<PolyQ> inputs() {
    Context ctx;
    std::vector<PolyQ> out;
    for (const auto& in : kInputs) out.push_back(*expr_to_poly(ctx, ctx.parse(in.text), in.vars));
    return out;
}

void BM_FactorMultivariate(benchmark::State& state) {
    const std::vector<PolyQ> polys = inputs();
    const PolyQ& f = polys[static_cast<std::size_t>(state.range(0))];
    std::size_t checksum = 0;
    for (auto _ : state) {
        const auto factors = factor_multivariate(f);
        checksum = 0;
        for (const auto& g : factors) checksum += 1000 * (g.is_constant() ? 0 : 1) + g.size();
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["factors_terms"] = static_cast<double>(checksum);
    state.SetLabel(kInputs[state.range(0)].text);
}
BENCHMARK(BM_FactorMultivariate)->DenseRange(0, 6);

}  // namespace
}  // namespace orvanel
