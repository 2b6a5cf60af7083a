// Univariate factorization: products of two random monic irreducible integer
// polynomials of degree 5..15 with coefficients in [-9, 9]; x^n - 1 and
// x^n + 1; products of Swinnerton-Dyer polynomials (their modular factors
// have degree at most 2, so only lattice recombination separates them).
// bench/factor/peer_factor.gp runs the same inputs in the peer.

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

/// x^n + sign.
PolyQ binomial(int n, int sign) {
    PolyQ f({"x"}, 0, 2);
    f.add_term(Monomial{n}, Rational(1));
    f.add_term(Monomial{0}, Rational(sign));
    return f;
}

void BM_FactorBinomials(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const PolyQ minus = binomial(n, -1), plus = binomial(n, 1);
    int64_t factors = 0;
    for (auto _ : state) {
        factors = static_cast<int64_t>(factor_poly(minus).size() + factor_poly(plus).size());
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
}
BENCHMARK(BM_FactorBinomials)->Arg(120)->Arg(127)->Arg(150)->Arg(180)->Arg(210)->Arg(240)->Arg(360)->Unit(benchmark::kMillisecond);

/// (x + k)^n + 1: the cyclotomic factors of x^n + 1 moved off the closed form,
/// so the lattice recombination does the work.
void BM_FactorShiftedBinomial(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const PolyQ xk = PolyQ::from_variable({"x"}, 0) + PolyQ({"x"}, Rational(1));
    PolyQ f({"x"}, Rational(1));
    for (int i = 0; i < n; ++i) f = f * xk;
    f = f + PolyQ({"x"}, Rational(1));
    int64_t factors = 0;
    for (auto _ : state) {
        factors = static_cast<int64_t>(factor_poly(f).size());
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
}
BENCHMARK(BM_FactorShiftedBinomial)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

/// Dense coefficients of a polynomial in x, lowest first.
std::vector<Rational> coefficients(const PolyQ& f) {
    std::vector<Rational> c(f.total_degree() + 1, Rational(0));
    for (const auto& t : f.terms()) c[t.exponents.total_degree()] = t.coefficient;
    return c;
}

/// f(x + 1).
PolyQ shifted_by_one(const PolyQ& f) {
    const PolyQ x1 = PolyQ::from_variable({"x"}, 0) + PolyQ({"x"}, Rational(1));
    const std::vector<Rational> c = coefficients(f);
    PolyQ out({"x"}, 0, 2);
    for (std::size_t i = c.size(); i-- > 0;) out = out * x1 + PolyQ({"x"}, c[i]);
    return out;
}

/// The Swinnerton-Dyer polynomial of the square roots of the given primes,
/// the product of x - (+-sqrt p1 +- ... +- sqrt pk): one prime at a time,
/// f <- f(x + r) f(x - r) = E^2 - p O^2 where f(x + r) = E + r O, r^2 = p.
PolyQ swinnerton_dyer(const std::vector<int>& primes) {
    const PolyQ x = PolyQ::from_variable({"x"}, 0);
    PolyQ f = x;
    for (int p : primes) {
        PolyQ E({"x"}, 0, 2), O({"x"}, 0, 2);
        const std::vector<Rational> c = coefficients(f);
        for (std::size_t i = c.size(); i-- > 0;) {
            // (E + r O)(x + r) + c_i = (E x + p O + c_i) + r (E + O x)
            PolyQ e = E * x + O * Rational(p) + PolyQ({"x"}, c[i]);
            PolyQ o = E + O * x;
            E = std::move(e);
            O = std::move(o);
        }
        f = E * E - O * O * Rational(p);
    }
    return f;
}

void BM_FactorSwinnertonDyerProduct(benchmark::State& state) {
    const PolyQ sd = swinnerton_dyer(state.range(0) == 16 ? std::vector<int>{2, 3, 5, 7} : std::vector<int>{2, 3, 5, 7, 11});
    const PolyQ f = sd * shifted_by_one(sd);
    int64_t factors = 0;
    for (auto _ : state) {
        factors = static_cast<int64_t>(factor_poly(f).size());
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
}
BENCHMARK(BM_FactorSwinnertonDyerProduct)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
