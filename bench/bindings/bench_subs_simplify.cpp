// subs of a large polynomial (100000 terms in x, y, z, exponents up to 60, x -> y + 1) and its
// stages, simplify of sums of reciprocals, and int of powers of x^2 + x + 1. Peers on the same
// inputs: bench/peers/subs_simplify_peers.py. The checksum is the total length of the answers.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>
#include <tuple>

#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_compose.h"

namespace {

// terms distinct random terms c*x^a*y^b*z^c, exponents 0..60, c in -99..99 (not 0).
std::string random_polynomial_text(int terms, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> exponent(0, 60), coefficient(1, 99), sign(0, 1);
    std::set<std::tuple<int, int, int>> seen;
    std::string text;
    while (static_cast<int>(seen.size()) < terms) {
        const int a = exponent(rng), b = exponent(rng), c = exponent(rng);
        if (!seen.insert({a, b, c}).second) continue;
        text += (sign(rng) ? " - " : " + ") + std::to_string(coefficient(rng)) + "*x^" + std::to_string(a) + "*y^" +
                std::to_string(b) + "*z^" + std::to_string(c);
    }
    return text;
}

// The seed changes with the iteration so that no answer comes from a cache.
void BM_SubsLargePolynomial(benchmark::State& state) {
    std::size_t checksum = 0;
    std::uint64_t seed = 101;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string p = random_polynomial_text(static_cast<int>(state.range(0)), seed++);
        state.ResumeTiming();
        checksum += orvanel::subs_text(p, "x", "y+1").size();
    }
    state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_SubsLargePolynomial)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The stages of the above: parsing, reading as a polynomial, substituting.
void BM_SubsStages(benchmark::State& state) {
    const std::string p = random_polynomial_text(100000, 7);
    orvanel::Context& ctx = orvanel::unit_context();
    const std::vector<std::string> vars{"x", "y", "z"};
    const orvanel::Expr e = ctx.parse(p);
    const orvanel::PolyQ poly = *orvanel::expr_to_poly(ctx, e, vars);
    const orvanel::PolyQ value = orvanel::PolyQ::from_variable(vars, 1) + orvanel::PolyQ(vars, orvanel::Rational(1));
    std::size_t checksum = 0;
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0: checksum += ctx.parse(p).children().size(); break;
            case 1: checksum += orvanel::expr_to_poly(ctx, e, vars)->size(); break;
            default: checksum += orvanel::substitute_polynomial(poly, 0, value).size(); break;
        }
    }
    state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_SubsStages)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

std::string reciprocals(int n, int shift) {
    std::string text;
    for (int k = 1; k <= n; ++k) text += (k > 1 ? " + 1/(x+" : "1/(x+") + std::to_string(k + shift) + ")";
    return text;
}

void BM_SimplifyReciprocals(benchmark::State& state) {
    std::size_t checksum = 0;
    int shift = 0;
    for (auto _ : state) checksum += orvanel::simplify_text(reciprocals(static_cast<int>(state.range(0)), shift++)).size();
    state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_SimplifyReciprocals)->Arg(15)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_IntegratePowerOfQuadratic(benchmark::State& state) {
    std::size_t checksum = 0;
    int shift = 1;
    for (auto _ : state) {
        const std::string f = std::to_string(shift++) + "/(x^2+x+1)^" + std::to_string(state.range(0));
        checksum += orvanel::int_text(f, "x").size();
    }
    state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_IntegratePowerOfQuadratic)->Arg(30)->Arg(40)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
