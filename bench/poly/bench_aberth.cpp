// Aberth-Ehrlich roots of random polynomials; the residual shows a fast wrong answer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <random>

#include "poly/aberth.h"

namespace orvanel {
namespace {

// Arg: degree. Counters: roots that are not finite, and the largest |p(z)| / sum |c_k| |z|^k over the roots.
void BM_AberthRoots(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> pick(-1.0, 1.0);
    std::vector<double> c(static_cast<std::size_t>(n) + 1);
    for (auto& x : c) x = pick(rng);
    c[0] = 1.0;  // keeps the root radius near 2, so z^n stays in range
    std::vector<std::complex<double>> roots;
    for (auto _ : state) {
        roots = polynomial_roots_numeric(c);
        benchmark::DoNotOptimize(roots.data());
    }
    double residual = 0.0;
    int nonfinite = 0;
    for (const auto& z : roots) {
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
            ++nonfinite;
            continue;
        }
        std::complex<double> p = 0.0;
        double scale = 0.0;
        for (const double a : c) {
            p = p * z + a;
            scale = scale * std::abs(z) + std::abs(a);
        }
        residual = std::fmax(residual, std::abs(p) / scale);
    }
    state.counters["roots"] = static_cast<double>(roots.size());
    state.counters["residual"] = residual;
    state.counters["nonfinite"] = nonfinite;
}
BENCHMARK(BM_AberthRoots)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
