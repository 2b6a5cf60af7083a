// factor and expand on small polynomial texts: the polynomial paths against the
// general ones they stand in for (the simplifier's passes before factoring, the
// general expansion). The checksum is the total length of the answers.
#include <benchmark/benchmark.h>

#include <string>

#include "bindings/poly_commands.h"
#include "bindings/unit1_commands.h"

namespace {

using TextRoutine = std::string (*)(const std::string&);

// Inputs vary with the iteration so that no answer comes from a cache.
void run_texts(benchmark::State& state, TextRoutine routine, const char* prefix, const char* suffix) {
    std::size_t checksum = 0;
    long k = 1;
    for (auto _ : state) {
        const std::string in = prefix + std::to_string(k * k) + suffix;
        checksum += routine(in).size();
        k = k % 100000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["checksum"] = static_cast<double>(checksum);
}

void BM_FactorPolynomial(benchmark::State& state) { run_texts(state, orvanel::factor_text, "x^2 - ", ""); }
BENCHMARK(BM_FactorPolynomial);

void BM_FactorPolynomialSimplifiedFirst(benchmark::State& state) {
    run_texts(state, orvanel::factor_text_simplified, "x^2 - ", "");
}
BENCHMARK(BM_FactorPolynomialSimplifiedFirst);

void BM_FactorInteger(benchmark::State& state) { run_texts(state, orvanel::factor_text, "", "2"); }
BENCHMARK(BM_FactorInteger);

void BM_FactorIntegerSimplifiedFirst(benchmark::State& state) {
    run_texts(state, orvanel::factor_text_simplified, "", "2");
}
BENCHMARK(BM_FactorIntegerSimplifiedFirst);

void BM_ExpandSquare(benchmark::State& state) { run_texts(state, orvanel::expand_text, "(a + ", ")^2"); }
BENCHMARK(BM_ExpandSquare);

void BM_ExpandSquareGeneral(benchmark::State& state) {
    run_texts(state, orvanel::expand_text_general, "(a + ", ")^2");
}
BENCHMARK(BM_ExpandSquareGeneral);

}  // namespace
