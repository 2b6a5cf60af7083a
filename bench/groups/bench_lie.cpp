// Lie workloads: the weight systems of E8's adjoint representation (248) and
// of its 3875, Weyl dimensions of E8 with growing labels, and H^2 of A5 and
// S4 modulo 2. The dimension counter shows a fast wrong answer. A peer
// (GAP: DominantCharacter / WeylDimension on SimpleLieAlgebra("E", 8, Rationals))
// took 140 ms for the adjoint system and 11 ms for the 3875 on this machine.
#include <benchmark/benchmark.h>

#include "groups/group_cohomology.h"
#include "groups/lie_weights.h"

namespace orvanel {
namespace {

void BM_WeightSystem(benchmark::State& state, std::vector<std::int64_t> labels) {
    std::int64_t dim = 0;
    for (auto _ : state) dim = freudenthal_multiplicities("E8", labels).dim;
    state.counters["dim"] = static_cast<double>(dim);
}
BENCHMARK_CAPTURE(BM_WeightSystem, e8_adjoint, std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 1, 0});
BENCHMARK_CAPTURE(BM_WeightSystem, e8_3875, std::vector<std::int64_t>{1, 0, 0, 0, 0, 0, 0, 0});
BENCHMARK_CAPTURE(BM_WeightSystem, e8_30380, std::vector<std::int64_t>{0, 0, 0, 0, 0, 1, 0, 0});

void BM_WeylDimensionE8(benchmark::State& state) {
    const std::int64_t a = state.range(0);
    for (auto _ : state) benchmark::DoNotOptimize(weyl_dimension("E8", {a, a, a, a, a, a, a, a}));
}
BENCHMARK(BM_WeylDimensionE8)->Arg(1)->Arg(1000);

void BM_CohomologyH2(benchmark::State& state, char kind, std::uint64_t n) {
    const PermutationGroup g = kind == 'A' ? alternating(n) : symmetric(n);
    std::uint64_t h = 0;
    for (auto _ : state) h = group_cohomology_h2(g, 2);
    state.counters["dim"] = static_cast<double>(h);
}
BENCHMARK_CAPTURE(BM_CohomologyH2, a5, 'A', 5);
BENCHMARK_CAPTURE(BM_CohomologyH2, s4, 'S', 4);

}  // namespace
}  // namespace orvanel
