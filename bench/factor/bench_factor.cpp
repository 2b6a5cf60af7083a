// Factorization of products of two random monic irreducible integer
// polynomials of degree 5..15 with coefficients in [-9, 9].

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "factor/factor_poly.h"
#include "poly/poly.h"

namespace orvanel {
namespace {

PolyQ random_monic(std::mt19937& rng) {
    const int n = std::uniform_int_distribution<int>(5, 15)(rng);
    PolyQ f({"x"}, 0, 2);
    f.add_term(Monomial{n}, Rational(1));
    for (int i = 0; i < n; ++i) f.add_term(Monomial{i}, Rational(std::uniform_int_distribution<int>(-9, 9)(rng)));
    return f;
}

/// 50 products of two irreducible factors (irreducibility checked by factoring
/// each candidate once while building the inputs).
const std::vector<PolyQ>& inputs() {
    static const std::vector<PolyQ> products = [] {
        std::mt19937 rng(20240601u);
        std::vector<PolyQ> out;
        auto irreducible = [&] {
            for (;;) {
                PolyQ f = random_monic(rng);
                if (factor_poly(f).size() == 1) return f;
            }
        };
        while (out.size() < 50) out.push_back(irreducible() * irreducible());
        return out;
    }();
    return products;
}

void BM_FactorProductsOfTwo(benchmark::State& state) {
    const auto& fs = inputs();
    int64_t factors = 0;
    for (auto _ : state) {
        factors = 0;
        for (const auto& f : fs) {
            auto L = factor_poly(f);
            factors += static_cast<int64_t>(L.size());
            benchmark::DoNotOptimize(L);
        }
    }
    state.counters["factors"] = static_cast<double>(factors);
}
BENCHMARK(BM_FactorProductsOfTwo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
