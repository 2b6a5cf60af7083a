#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "linalg/charpoly.h"
#include "linalg/matrix.h"

namespace orvanel {
namespace {

// Sum of the bit lengths of the coefficients: changes when any coefficient does.
double coefficient_bits(const PolyQ& p) {
    double bits = 0;
    for (const auto& t : p.terms()) bits += static_cast<double>(mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2));
    return bits;
}

// Times method on a random integer matrix of dimension range(0), entries in [-99, 99].
template <PolyQ (*Method)(const Matrix&, const std::string&)>
void run_charpoly(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    std::mt19937_64 rng(7 + n);
    std::uniform_int_distribution<int> value(-99, 99);
    Matrix a(n, n, Rational());
    for (auto& x : a.entries) x = Rational(value(rng));
    PolyQ p;
    for (auto _ : state) {
        p = Method(a, "x");
        benchmark::DoNotOptimize(p);
    }
    state.counters["terms"] = static_cast<double>(p.size());
    state.counters["coeff_bits"] = coefficient_bits(p);
}

// The dispatcher: the modular method from dimension 11 on.
void BM_CharpolyInteger(benchmark::State& state) { run_charpoly<charpoly>(state); }
BENCHMARK(BM_CharpolyInteger)->Arg(11)->Arg(20)->Arg(30)->Arg(45)->Arg(60)->Unit(benchmark::kMillisecond);

// The exact method at the sizes the modular one takes over, for comparison.
void BM_CharpolyNewtonExact(benchmark::State& state) { run_charpoly<charpoly_newton>(state); }
BENCHMARK(BM_CharpolyNewtonExact)->Arg(10)->Arg(11)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
