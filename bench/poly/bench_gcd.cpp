// Univariate gcds with long coefficients: the front end (the modular method),
// the modular method itself, and Euclid at a size it finishes quickly.
#include <benchmark/benchmark.h>

#include <random>

#include "poly/modular_gcd.h"
#include "poly/poly_gcd.h"

namespace orvanel {
namespace {

const std::vector<std::string> kX{"x"};

// Dense random polynomial of the given degree with coefficients of `bits` bits.
PolyQ random_dense(std::mt19937_64& rng, int degree, int bits) {
    PolyQ::TermList terms;
    gmp_randclass gen(gmp_randinit_default);
    gen.seed(static_cast<unsigned long>(rng()));
    for (int k = 0; k <= degree; ++k) {
        mpz_class c = gen.get_z_bits(bits);
        if (rng() & 1) c = -c;
        if (k == degree && c == 0) c = 1;
        terms.push_back({Monomial{k}, Rational(c, mpz_class(1))});
    }
    return PolyQ::from_terms(kX, 0, 2, std::move(terms));
}

// gcd(a f, a g) with deg a = degree / 2 and deg f = deg g = degree / 2.
struct GcdInput {
    PolyQ af, ag;
};

GcdInput make_input(int degree, int bits) {
    std::mt19937_64 rng(12345);
    const PolyQ a = random_dense(rng, degree / 2, bits / 2);
    return {a * random_dense(rng, degree - degree / 2, bits / 2), a * random_dense(rng, degree - degree / 2, bits / 2)};
}

// Args: degree, coefficient bits of the inputs.
void BM_GcdModular(benchmark::State& state) {
    const GcdInput in = make_input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t terms = 0;
    for (auto _ : state) {
        const PolyQ g = poly_gcd_modular(in.af, in.ag);
        terms = g.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["gcd_terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_GcdModular)->Args({200, 100})->Args({500, 200})->Unit(benchmark::kMillisecond);

void BM_GcdEuclid(benchmark::State& state) {
    const GcdInput in = make_input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t terms = 0;
    for (auto _ : state) {
        const PolyQ g = poly_gcd(in.af, in.ag);
        terms = g.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["gcd_terms"] = static_cast<double>(terms);
}
// Euclid on primitive remainders, for comparison at a size it finishes quickly.
BENCHMARK(BM_GcdEuclid)->Args({100, 100})->Unit(benchmark::kMillisecond);

// The front end (the cases of the peer comparison in peers/run_peers.sh).
void BM_GcdAuto(benchmark::State& state) {
    const GcdInput in = make_input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t terms = 0;
    for (auto _ : state) {
        const PolyQ g = poly_gcd_auto(in.af, in.ag);
        terms = g.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["gcd_terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_GcdAuto)
    ->Args({200, 100})->Args({200, 300})->Args({500, 200})->Args({1000, 100})->Args({1000, 300})->Args({300, 600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
