#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "linalg/poly_adjugate.h"
#include "linalg/poly_matrix.h"

namespace orvanel {
namespace {

// n x n entries c0 + c1*v1 + ... with every c uniform in [-9, 9].
PolyMatrix random_linear_poly_matrix(std::uint64_t n, const std::vector<std::string>& vars, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::int32_t> coefficient(-9, 9);
    PolyMatrix m(n, n, vars);
    for (PolyQ& e : m.entries) {
        e = PolyQ(vars, Rational(coefficient(rng)));
        for (std::size_t v = 0; v < vars.size(); ++v)
            e = e + PolyQ::from_variable(vars, v) * Rational(coefficient(rng));
    }
    return m;
}

// The companion-like [x, 1, 0, ...; 0, x, 1, ...; ...; 1, 0, ..., x].
PolyMatrix cyclic_matrix(std::uint64_t n) {
    const std::vector<std::string> vars{"x"};
    PolyMatrix m(n, n, vars);
    for (std::uint64_t i = 0; i < n; ++i) {
        m.at(i, i) = PolyQ::from_variable(vars, 0);
        m.at(i, (i + 1) % n) = m.at(i, (i + 1) % n) + PolyQ(vars, Rational(1));
    }
    return m;
}

const std::vector<std::string>& variables_of(std::int64_t count) {
    static const std::vector<std::vector<std::string>> lists{{"x"}, {"x", "y"}, {"a", "b", "c"}};
    return lists[static_cast<std::size_t>(count - 1)];
}

// Determinant of a matrix linear in 1, 2 or 3 symbols (order, symbols).
void BM_PolyDeterminant(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const PolyMatrix m = random_linear_poly_matrix(n, variables_of(state.range(1)), 1000 + n);
    std::size_t terms = 0;
    for (auto _ : state) {
        const PolyQ d = poly_determinant(m);
        terms = d.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_PolyDeterminant)
    ->Args({40, 1})
    ->Args({60, 1})
    ->Args({24, 2})
    ->Args({13, 3})
    ->Args({14, 3})
    ->Unit(benchmark::kMillisecond);

// Determinant and adjugate (the inverse's numerators) of a matrix linear in x,
// or in three symbols.
void BM_PolyAdjugate(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const PolyMatrix m = random_linear_poly_matrix(n, variables_of(state.range(1)), 2000 + n);
    for (auto _ : state) {
        auto a = poly_adjugate(m);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_PolyAdjugate)->Args({7, 1})->Args({10, 1})->Args({20, 1})->Args({10, 2})->Args({6, 3})->Args({8, 3})->Unit(benchmark::kMillisecond);

// The same by fraction-free Gauss-Jordan elimination, for comparison.
void BM_PolyAdjugateByElimination(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const PolyMatrix m = random_linear_poly_matrix(n, variables_of(state.range(1)), 2000 + n);
    for (auto _ : state) {
        auto a = adjugate_by_elimination(m);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_PolyAdjugateByElimination)->Args({7, 1})->Args({10, 1})->Args({20, 1})->Args({10, 2})->Args({6, 3})->Args({8, 3})->Unit(benchmark::kMillisecond);

void BM_CyclicAdjugate(benchmark::State& state) {
    const PolyMatrix m = cyclic_matrix(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) {
        auto a = poly_adjugate(m);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_CyclicAdjugate)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
