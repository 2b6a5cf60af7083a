#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "../peer_inputs.h"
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
    const auto values = bench::random_entries(n, 7 + n, 99);  // the peers' matrices (bench/peers)
    Matrix a(n, n, Rational());
    for (std::size_t k = 0; k < values.size(); ++k) a.entries[k] = Rational::from_int64(values[k]);
    PolyQ p;
    for (auto _ : state) {
        p = Method(a, "x");
        benchmark::DoNotOptimize(p);
    }
    state.counters["terms"] = static_cast<double>(p.size());
    state.counters["coeff_bits"] = coefficient_bits(p);
    const Rational c0 = p.terms().empty() || p.terms()[0].exponents.get(0) != 0 ? Rational() : p.terms()[0].coefficient;
    state.counters["c0_mod_1e9+7"] = static_cast<double>(mpz_fdiv_ui(c0.num().get_mpz_t(), 1000000007UL));
}

// The dispatcher: the modular method from dimension 11 on.
void BM_CharpolyInteger(benchmark::State& state) { run_charpoly<charpoly>(state); }
BENCHMARK(BM_CharpolyInteger)->Arg(11)->Arg(20)->Arg(30)->Arg(40)->Arg(60)->Unit(benchmark::kMillisecond);

// The exact method at the sizes the modular one takes over, for comparison.
void BM_CharpolyNewtonExact(benchmark::State& state) { run_charpoly<charpoly_newton>(state); }
BENCHMARK(BM_CharpolyNewtonExact)->Arg(10)->Arg(11)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
