// Determinant and rank of a 500 x 500 integer matrix with entries in [-9, 9]
// (bench/peer_inputs.h, seed 500500: the matrix PARI/GP times in
// bench/peers/pari_peer.gp as matdet/matrank), and the other exact routines at
// order 300.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../peer_inputs.h"
#include "linalg/matrix.h"
#include "linalg/modular_echelon.h"

namespace orvanel {
namespace {

constexpr std::uint64_t kPeerSeed = 500500;

Matrix small_entry_matrix(std::uint64_t n, std::uint64_t seed) {
    const auto values = bench::random_entries(n, seed, 9);
    Matrix a(n, n, Rational());
    for (std::size_t k = 0; k < values.size(); ++k) a.entries[k] = Rational::from_int64(values[k]);
    return a;
}

void BM_LargeDeterminant(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = small_entry_matrix(n, n == 500 ? kPeerSeed : n);
    Rational d;
    for (auto _ : state) {
        d = a.determinant();
        benchmark::DoNotOptimize(d);
    }
    state.counters["det_mod_1e9+7"] = static_cast<double>(mpz_fdiv_ui(d.num().get_mpz_t(), 1000000007UL));
}
BENCHMARK(BM_LargeDeterminant)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_LargeRank(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = small_entry_matrix(n, n == 500 ? kPeerSeed : n);
    std::uint64_t r = 0;
    for (auto _ : state) {
        r = a.rank();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rank"] = static_cast<double>(r);
}
BENCHMARK(BM_LargeRank)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond);

// Rank 250 of 500: the certified rank needs primes up to the minor bound.
void BM_LargeRankDeficient(benchmark::State& state) {
    const std::uint64_t n = 500;
    Matrix a = small_entry_matrix(n, kPeerSeed);
    for (std::uint64_t i = n / 2; i < n; ++i)
        for (std::uint64_t j = 0; j < n; ++j) a.entries[i * n + j] = a.entries[(i - n / 2) * n + j] + a.entries[(i - n / 2 + 1) * n + j];
    std::uint64_t r = 0;
    for (auto _ : state) {
        r = a.rank();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rank"] = static_cast<double>(r);
}
BENCHMARK(BM_LargeRankDeficient)->Unit(benchmark::kMillisecond);

// Rank 499 of 500 (the last row a sum of two others): settled by solving for
// the non-pivot column.
void BM_LargeRankOneShort(benchmark::State& state) {
    const std::uint64_t n = 500;
    Matrix a = small_entry_matrix(n, kPeerSeed);
    for (std::uint64_t j = 0; j < n; ++j) a.entries[(n - 1) * n + j] = a.entries[j] + a.entries[n + j];
    std::uint64_t r = 0;
    for (auto _ : state) {
        r = a.rank();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rank"] = static_cast<double>(r);
}
BENCHMARK(BM_LargeRankOneShort)->Unit(benchmark::kMillisecond);

void BM_LargeInverse(benchmark::State& state) {
    const Matrix a = small_entry_matrix(300, 300);
    for (auto _ : state) benchmark::DoNotOptimize(a.inverse());
}
BENCHMARK(BM_LargeInverse)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargeEchelon(benchmark::State& state) {
    const Matrix a = small_entry_matrix(300, 300);
    for (auto _ : state) benchmark::DoNotOptimize(fraction_free_echelon(a));
}
BENCHMARK(BM_LargeEchelon)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orvanel
