// Resultants and discriminants of integer polynomials (images modulo word primes).
#include <benchmark/benchmark.h>

#include <random>

#include "poly/resultant.h"

namespace orvanel {
namespace {

const std::vector<std::string> kX{"x"};

PolyQ random_small(std::mt19937_64& rng, int degree) {
    std::uniform_int_distribution<int> pick(-99, 99);
    PolyQ::TermList terms;
    for (int k = 0; k <= degree; ++k) terms.push_back({Monomial{k}, Rational(k == degree ? 1 + (pick(rng) & 7) : pick(rng))});
    return PolyQ::from_terms(kX, 0, 2, std::move(terms));
}

// Arg: degree of both polynomials. Counter: bit length of the resultant.
void BM_Resultant(benchmark::State& state) {
    std::mt19937_64 rng(7);
    const int n = static_cast<int>(state.range(0));
    const PolyQ f = random_small(rng, n), g = random_small(rng, n);
    Rational r;
    for (auto _ : state) {
        r = poly_resultant(f, g);
        benchmark::DoNotOptimize(r);
    }
    state.counters["bits"] = static_cast<double>(mpz_sizeinbase(r.num().get_mpz_t(), 2));
}
BENCHMARK(BM_Resultant)->Arg(20)->Arg(40)->Arg(60)->Unit(benchmark::kMillisecond);

// (x + a)^n + c.
PolyQ shifted_power(int a, int n, int c) {
    const PolyQ base = PolyQ::from_variable(kX, 0) + PolyQ(kX, Rational(a));
    PolyQ out(kX, Rational(1));
    for (int k = 0; k < n; ++k) out = out * base;
    return out + PolyQ(kX, Rational(c));
}

// Arg: n of the dense pair (x + 1)^n - 3, (x - 1)^n + 5, coefficients of about n bits.
// Measured on one idle core, the whole command through orvanel-host against PARI/GP's
// polresultant (gp -q, one run each): n = 400: 1.8 s / 2.5 s; 600: 7.1 s / 11.7 s;
// 800: 20 s / 25 s; the values agree digit for digit.
void BM_ResultantShiftedPowers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const PolyQ f = shifted_power(1, n, -3), g = shifted_power(-1, n, 5);
    Rational r;
    for (auto _ : state) {
        r = poly_resultant(f, g, 100000);
        benchmark::DoNotOptimize(r);
    }
    state.counters["bits"] = static_cast<double>(mpz_sizeinbase(r.num().get_mpz_t(), 2));
}
BENCHMARK(BM_ResultantShiftedPowers)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_Discriminant(benchmark::State& state) {
    std::mt19937_64 rng(11);
    const PolyQ f = random_small(rng, static_cast<int>(state.range(0)));
    Rational d;
    for (auto _ : state) {
        d = discriminant(f);
        benchmark::DoNotOptimize(d);
    }
    state.counters["bits"] = static_cast<double>(mpz_sizeinbase(d.num().get_mpz_t(), 2));
}
BENCHMARK(BM_Discriminant)->Arg(20)->Arg(40)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
