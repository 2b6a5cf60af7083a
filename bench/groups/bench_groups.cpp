// Permutation-group workloads: orders by the stabiliser chain, conjugacy
// classes, character tables of S4..S7, the subgroup lattices of S4 and S5,
// automorphism groups and Polya counts. Each group is rebuilt from its
// generators in every iteration, so nothing is reused between runs. The
// checksum counter (an order, a number of classes, rows or subgroups) shows a
// fast wrong answer. peer_groups.g runs the same workloads in a peer system.
#include <benchmark/benchmark.h>

#include <string>

#include "groups/character_table.h"
#include "groups/conjugacy.h"
#include "groups/isomorphism.h"
#include "groups/orbit_counting.h"
#include "groups/subgroups.h"

namespace orvanel {
namespace {

/// S_n, A_n, C_n, D_n as the group commands build them; "P" is the direct
/// product C2 x C3 x C5 x C7 x C11 x C13 on disjoint points (degree 41).
PermutationGroup build(char kind, std::uint64_t n) {
    switch (kind) {
        case 'S': return symmetric(n);
        case 'A': return alternating(n);
        case 'C': return cyclic(n, n);
        case 'D': return dihedral(n);
        default: break;
    }
    std::vector<Permutation> gens;
    std::uint64_t start = 0;
    for (std::uint64_t p : {2, 3, 5, 7, 11, 13}) {
        std::vector<std::uint64_t> pts;
        for (std::uint64_t i = 0; i < p; ++i) pts.push_back(start + i);
        gens.push_back(Permutation::cycle(41, pts));
        start += p;
    }
    return PermutationGroup(41, std::move(gens));
}

void BM_Order(benchmark::State& state, char kind, std::uint64_t n) {
    double digits = 0;
    for (auto _ : state) {
        const mpz_class o = build(kind, n).order();
        digits = static_cast<double>(o.get_str().size());
        benchmark::DoNotOptimize(o);
    }
    state.counters["checksum"] = digits;
}
BENCHMARK_CAPTURE(BM_Order, S8, 'S', 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Order, A8, 'A', 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Order, C2xC3xC5xC7xC11xC13, 'P', 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Order, S30, 'S', 30)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Order, A100, 'A', 100)->Unit(benchmark::kMicrosecond);

void BM_ConjugacyClasses(benchmark::State& state) {
    double count = 0;
    for (auto _ : state) count = static_cast<double>(conjugacy_classes(symmetric(state.range(0))).size());
    state.counters["checksum"] = count;
}
BENCHMARK(BM_ConjugacyClasses)->DenseRange(4, 7)->Unit(benchmark::kMillisecond);

void BM_CharacterTable(benchmark::State& state) {
    double rows = 0;
    for (auto _ : state) rows = static_cast<double>(character_table(symmetric(state.range(0))).values.size());
    state.counters["checksum"] = rows;
}
BENCHMARK(BM_CharacterTable)->DenseRange(4, 7)->Unit(benchmark::kMillisecond);

void BM_Subgroups(benchmark::State& state) {
    double count = 0;
    for (auto _ : state) count = static_cast<double>(subgroups(symmetric(state.range(0))).size());
    state.counters["checksum"] = count;
}
BENCHMARK(BM_Subgroups)->DenseRange(4, 5)->Unit(benchmark::kMillisecond);

void BM_AutomorphismGroup(benchmark::State& state, char kind, std::uint64_t n) {
    double order = 0;
    for (auto _ : state) order = automorphism_group(build(kind, n)).order().get_d();
    state.counters["checksum"] = order;
}
BENCHMARK_CAPTURE(BM_AutomorphismGroup, S4, 'S', 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutomorphismGroup, S5, 'S', 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutomorphismGroup, D12, 'D', 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutomorphismGroup, A6, 'A', 6)->Unit(benchmark::kMillisecond);

void BM_PolyaCount(benchmark::State& state, char kind, std::uint64_t n, int colours) {
    double count = 0;
    for (auto _ : state) count = polya_count(build(kind, n), colours).get_d();
    state.counters["checksum"] = count;
}
BENCHMARK_CAPTURE(BM_PolyaCount, C6_3, 'C', 6, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PolyaCount, D12_4, 'D', 12, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PolyaCount, S6_5, 'S', 6, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
