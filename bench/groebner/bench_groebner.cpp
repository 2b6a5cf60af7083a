// Gröbner bases of the classic systems in graded reverse lexicographic order.
#include <benchmark/benchmark.h>

#include "../../tests/groebner/classic_ideals.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/multimodular.h"

namespace orvanel {
namespace {

using namespace gbtest;

std::vector<PolyQ> system_of(int which, int n) {
    return which == 0 ? parse_list(cyclic_texts(n), cyclic_vars(n), 2) : parse_list(katsura_texts(n), katsura_vars(n), 2);
}

void BM_F4Modp(benchmark::State& state) {
    const auto gens = system_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t size = 0;
    for (auto _ : state) {
        const gb::RingShape shape = gb::ring_shape_of(gens[0]);
        gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
        std::vector<gb::ModpPoly> images;
        for (const auto& g : gens) images.push_back(*gb::to_modp(g, table, 32003));
        gb::GbStats stats;
        gb::F4Options options;
        options.max_pairs = 1u << 30;
        const auto basis = gb::f4_modp(table, images, 32003, options, stats);
        size = basis.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["basis"] = static_cast<double>(size);
}
BENCHMARK(BM_F4Modp)->Args({0, 5})->Args({0, 6})->Args({1, 6})->Args({1, 7})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {
void BM_Multimodular(benchmark::State& state) {
    const auto gens = system_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t size = 0, primes = 0;
    for (auto _ : state) {
        gb::MultimodularReport report;
        const auto basis = gb::groebner_multimodular(gens, {}, report);
        size = basis ? basis->size() : 0;
        primes = report.primes_used;
    }
    state.counters["basis"] = static_cast<double>(size);
    state.counters["primes"] = static_cast<double>(primes);
}
BENCHMARK(BM_Multimodular)->Args({0, 5})->Args({0, 6})->Args({1, 6})->Args({1, 7})->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace orvanel
