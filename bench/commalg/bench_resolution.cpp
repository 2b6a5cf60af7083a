// Minimal free resolutions and Betti tables of the twisted cubic, of a generic
// complete intersection of four quadrics in four variables, and of a monomial
// ideal with 30 random generators in 6 variables (fixed seed; the generators
// are written out so that the peer script peer_singular.sing times the same
// ideal). Each benchmark reports the total Betti number and the largest degree,
// so that a fast wrong answer shows.
#include <benchmark/benchmark.h>

#include "../../tests/commalg/commalg_test_util.h"
#include "commalg/betti.h"
#include "commalg/free_resolution.h"

namespace orvanel {
namespace {

struct Input {
    const char* vars;
    const char* gens;
};

const Input kInputs[] = {
    {"x,y,z,w", "x*z - y^2, x*w - y*z, y*w - z^2"},
    {"x,y,z,w", "x^2 + 3*y*z - w^2, y^2 - 2*x*w + z^2, z^2 + x*y + 5*w^2 - y*w, w^2 - x*z + 7*x^2 + y^2"},
    {"a,b,c,d,e,f",
     "d^3*e^2*f^2, b*c*f^3, b*c*e^2*f, b*c^3*e*f, b*c^3*e^2, b^2*c^2*d*f^2, b^2*c^2*d*e*f, b^3*d*e, b^3*c*f^2, "
     "a*d^2*e, a*c^2*d*f, a*c^2*d^2*e^2, a*c^2*d^3, a*c^3, a*b*f^2, a*b*c*d, a*b^2, a*b^3*d*e*f, a*b^3*c*d*f, "
     "a^2*f^3, a^2*c*f, a^2*b*e^3, a^2*b*c*f^2, a^2*b^2*d^2*e, a^2*b^2*c*f, a^3*e, a^3*d^2*e^2, a^3*c*d, "
     "a^3*b*f^2, a^3*b^2*e"},
};

IdealGenerators input(std::int64_t which) {
    const auto vars = catest::split(kInputs[which].vars, ',');
    return catest::ideal(kInputs[which].gens, vars);
}

void BM_FreeResolution(benchmark::State& state) {
    const IdealGenerators I = input(state.range(0));
    std::size_t total = 0;
    for (auto _ : state) {
        const FreeResolution F = free_resolution(I);
        total = 1;
        for (const auto& step : F.maps) total += step.size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["total_betti"] = static_cast<double>(total);
}

void BM_BettiTable(benchmark::State& state) {
    const IdealGenerators I = input(state.range(0));
    std::size_t total = 0, top = 0;
    for (auto _ : state) {
        const auto table = betti_table(I);
        total = 0;
        for (const auto& row : table) {
            total += row.size();
            for (auto d : row) top = std::max<std::size_t>(top, d);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["total_betti"] = static_cast<double>(total);
    state.counters["top_degree"] = static_cast<double>(top);
}

// 0: twisted cubic, 1: four quadrics, 2: 30 monomials in 6 variables.
BENCHMARK(BM_FreeResolution)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BettiTable)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
