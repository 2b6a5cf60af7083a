// Conductors, traces of Frobenius, ranks and traces of T2. Reference times of
// PARI/GP on the same inputs (same machine, loaded): conductors of 500 curves
// 17 ms, a_p for the 1472 primes in [10^6, 10^6 + 2*10^4] 28 ms, ranks of 200
// curves 1.04 s, traces of T2 for all N <= 200 1.9 s.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "elliptic/analytic.h"
#include "elliptic/descent.h"
#include "elliptic/modular_symbols.h"
#include "elliptic/reduction.h"
#include "factor/factor_integer.h"

namespace orvanel {
namespace {

// Draws pairs (a, b) with both entries in [-bound, bound] until n are kept, so a given seed fixes
// the inputs. Duplicates are not removed.
std::vector<std::pair<long, long>> random_curves(std::size_t n, long bound, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<long> d(-bound, bound);
    std::vector<std::pair<long, long>> out;
    while (out.size() < n) {
        const long a = d(gen), b = d(gen);
        // A pair with 4a^3 + 27b^2 = 0 gives a singular cubic, not an elliptic curve, and is
        // redrawn: a = -3, b = 2 gives -108 + 108 = 0. With bound 10000 the first term reaches
        // 4*10^12, so the test needs a 64-bit long.
        if (4 * a * a * a + 27 * b * b != 0) out.emplace_back(a, b);
    }
    return out;
}

void BM_Conductors(benchmark::State& state) {
    const auto curves = random_curves(500, 10000, 1);
    for (auto _ : state) {
        mpz_class sum = 0;
        for (const auto& [a, b] : curves) sum += short_weierstrass_conductor(a, b);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Conductors)->Unit(benchmark::kMillisecond);

void BM_TracesOfFrobenius(benchmark::State& state) {
    // Computed once before the timed loop, so that only curve_ap is measured. Here 4a^3 + 27b^2 =
    // -1372 + 2700 = 1328 = 2^4 * 83, so every prime tried below has good reduction.
    const CurveArithmetic ca = curve_arithmetic(short_curve(-7, 10));
    std::vector<mpz_class> primes;
    for (long p = 1000000; p <= 1020000; ++p)
        if (is_probable_prime(p)) primes.push_back(p);
    for (auto _ : state) {
        mpz_class sum = 0;
        for (const mpz_class& p : primes) sum += curve_ap(ca, p);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["primes"] = static_cast<double>(primes.size());
}
BENCHMARK(BM_TracesOfFrobenius)->Unit(benchmark::kMillisecond);

void BM_Ranks(benchmark::State& state) {
    const auto curves = random_curves(200, 50, 2);
    for (auto _ : state) {
        int proven = 0;
        for (const auto& [a, b] : curves) proven += elliptic_rank(short_curve(a, b)).proven();
        // Set inside the loop because the count is local to one pass; each pass overwrites it.
        state.counters["proven"] = proven;
    }
}
BENCHMARK(BM_Ranks)->Unit(benchmark::kMillisecond);

void BM_HeckeTraces(benchmark::State& state) {
    for (auto _ : state) {
        long sum = 0;
        for (std::int64_t n = 1; n <= 200; ++n) {
            const ModularSymbolsResult r = modular_symbols_t2(n);
            // Levels with no block are skipped, since blocks[0][0] would then be out of range;
            // otherwise only the first entry of the first block is added.
            if (!r.blocks.empty()) sum += r.blocks[0][0];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HeckeTraces)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
