// Primary decompositions through the driver: the cyclic-5 ideal and five
// binomial ideals in four variables (random exponents and supports, written
// out so that the peer script peer_decomposition.sing times the same ideals).
// Each benchmark reports the number of components and the total number of
// basis elements over them, so that a fast wrong answer shows.
#include <benchmark/benchmark.h>

#include "../../tests/commalg/commalg_test_util.h"
#include "commalg/primary_decomposition.h"

namespace orvanel {
namespace {

struct Input {
    const char* vars;
    const char* gens;
};

const Input kInputs[] = {
    {"a,b,c,d,e",
     "a + b + c + d + e, a*b + b*c + c*d + d*e + e*a, a*b*c + b*c*d + c*d*e + d*e*a + e*a*b, "
     "a*b*c*d + b*c*d*e + c*d*e*a + d*e*a*b + e*a*b*c, a*b*c*d*e - 1"},
    {"x,y,z,w", "x - x*y, y*w^2 - z*w, z*w^2 - y*z^2"},
    {"x,y,z,w", "y^2*w - x*z*w, x*y*w - y*w, w^2 - x*z*w"},
    {"x,y,z,w", "x^2*z - y*z^2, x^2*w - y, z - z^2*w"},
    {"x,y,z,w", "w - z*w, x - x*z, z - x^2*w"},
    {"x,y,z,w", "x*y^2 - y*w^2, x*y - y*w^2, x - y*w"},
};

void BM_PrimaryDecomposition(benchmark::State& state) {
    const Input& in = kInputs[state.range(0)];
    const auto vars = catest::split(in.vars, ',');
    const IdealGenerators I = catest::ideal(in.gens, vars);
    std::size_t components = 0, elements = 0;
    for (auto _ : state) {
        const auto Q = primary_decomposition(I, vars.size());
        components = Q.size();
        elements = 0;
        for (const auto& q : Q) elements += q.size();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["components"] = static_cast<double>(components);
    state.counters["elements"] = static_cast<double>(elements);
}

// 0: cyclic-5, 1-5: the binomial ideals.
BENCHMARK(BM_PrimaryDecomposition)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
