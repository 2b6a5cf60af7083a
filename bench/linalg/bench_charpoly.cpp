#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "linalg/charpoly.h"
#include "linalg/matrix.h"

namespace orvanel {
namespace {

Matrix random_charpoly_input(std::uint64_t n, std::uint64_t seed, int range) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> value(-range, range);
    Matrix m(n, n, Rational());
    for (auto& x : m.entries) x = Rational(value(rng));
    return m;
}

// Sum of the bit lengths of the coefficients: changes when any coefficient does.
double coefficient_bits(const PolyQ& p) {
    double bits = 0;
    for (const auto& t : p.terms()) bits += static_cast<double>(mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2));
    return bits;
}

// Characteristic polynomial of a random integer matrix, entries in [-99, 99]
// (the modular method from dimension 11 on).
void BM_CharpolyInteger(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = random_charpoly_input(n, 7 + n, 99);
    PolyQ p;
    for (auto _ : state) {
        p = charpoly(a, "x");
        benchmark::DoNotOptimize(p);
    }
    state.counters["terms"] = static_cast<double>(p.size());
    state.counters["coeff_bits"] = coefficient_bits(p);
}
BENCHMARK(BM_CharpolyInteger)->Arg(11)->Arg(20)->Arg(30)->Arg(45)->Arg(60)->Unit(benchmark::kMillisecond);

// The exact method at the sizes the modular one takes over, for comparison.
void BM_CharpolyNewtonExact(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = random_charpoly_input(n, 7 + n, 99);
    PolyQ p;
    for (auto _ : state) {
        p = charpoly_newton(a, "x");
        benchmark::DoNotOptimize(p);
    }
    state.counters["terms"] = static_cast<double>(p.size());
    state.counters["coeff_bits"] = coefficient_bits(p);
}
BENCHMARK(BM_CharpolyNewtonExact)->Arg(10)->Arg(11)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
