// Primary decompositions through the driver: the cyclic-5 ideal and five
// binomial ideals in four variables (random exponents and supports, written
// out so that the peer script peer_decomposition.sing times the same ideals).
// The twenty random ideals (three generators in four variables of degree at
// most 3, small integer coefficients; the same as in
// tests/commalg/data/make_random_decompositions.sing) are timed as one batch,
// primary decomposition and associated primes of each; so are eighteen
// further random ideals with larger coefficients, and the twenty small ideals
// of small_ideals_20.txt.
// Each benchmark reports the number of components and the total number of
// basis elements over them, so that a fast wrong answer shows.
#include <benchmark/benchmark.h>

#include "../../tests/commalg/commalg_test_util.h"
#include "commalg/primary_decomposition.h"
#include "commalg/prime_components.h"

namespace orvanel {
namespace {

struct Input {
    const char* vars;
    const char* gens;
};

const Input kInputs[] = {
    {"a,b,c,d,e",
     "a + b + c + d + e, a*b + b*c + c*d + d*e + e*a, a*b*c + b*c*d + c*d*e + d*e*a + e*a*b, "
     "a*b*c*d + b*c*d*e + c*d*e*a + d*e*a*b + e*a*b*c, a*b*c*d*e - 1"},
    {"x,y,z,w", "x - x*y, y*w^2 - z*w, z*w^2 - y*z^2"},
    {"x,y,z,w", "y^2*w - x*z*w, x*y*w - y*w, w^2 - x*z*w"},
    {"x,y,z,w", "x^2*z - y*z^2, x^2*w - y, z - z^2*w"},
    {"x,y,z,w", "w - z*w, x - x*z, z - x^2*w"},
    {"x,y,z,w", "x*y^2 - y*w^2, x*y - y*w^2, x - y*w"},
};

const char* const kRandom[] = {
    "2*x*z - 3, -2*x^3 - 3*x + 2, y + 2*x*z*w",
    "-2*z - 2*y*z, -3*x*y*z - 2*x*z - 3*y^2*z, 2*z^2 + y*z - x*y*z",
    "-z*w^2 + 2*x*y*w + 1, z - w^2, 2*z*w + x*z - 3",
    "-2*y^3 - 2*y^2, z^2 + 3*y*z*w - 3*x^2*w, -3*x*y + z^2",
    "-2*z*w + x*y - 3*y*w^2, -z - 3*x*z, 2*x + 1",
    "2*y + x*z*w - x, y*w + 3*x + 1, -y*z*w + x*z - 2*w^2",
    "x*y - 3*x*z, -z^3 + 2*y*z^2 - x, -x*w^2 - 3*y^2*z",
    "-2*x - 3*x^2*z, 2*y - 3*x*y - 2, -2*x*w + x + 1",
    "y*w + 3, w - 3*x*z*w - 3, 2*y + 3*x^2*y",
    "3*x^2 - y*w - 1, -2*y*z^2 + 3*x*y + 1, z*w^2 - 2*z",
    "-3*x*z - 2*z*w, -3*y - 2*x*z + 1, -3*x*w - 2*y*z^2",
    "x^2*w + 1, x*y*w + 3*y, w + x*w^2 - 3*y*z",
    "-3*y^2*z + 3*x - 2, -2*z*w - 2*x*y, -3*y*z + z^2 + 1",
    "3*x*y*z + 3*x*z, z + x*w, x*y*z + 3*z + 2*x*z",
    "w - 2*y + 1, 3*z + x*y*w - 3*y^3, -3*x*y*z + 3*w + z^2*w",
    "-3*z*w + y*w^2, w - 2, w - 3*y*z + 1",
    "x^2*w - 3*y + 1, -2*w + z + 2*x, -z^2 + 3*x*z*w + y",
    "2*y*z*w - x*y - 3*x*y*w, -x + 2*z*w - 3*x*y, 2*x*y*w + 2*x - 2*x*z",
    "3*y^2*w - 2*x*w + 3*x^2*y, 2*y*z*w + w, -z - 2*w - 2*y*w^2",
    "-z^2 - 1, 3*x*y^2 + 3*y*z^2, -y*z*w - x^2",
};

// Eighteen further random ideals (three generators in four variables of
// degree 2 to 3, coefficients below 10 in absolute value), drawn apart from
// any the decomposition was tuned on; timed the same way by
// peer_decomposition.sing.
const char* const kFresh[] = {
    "2*y*z-1, -4*w^2+7+2*z*w-8*x*z, 7*y^3-2*x*y*z-4*y^2*z",
    "-8*x^2*w+2*z, -9*x^2-7*x^2, -4*x*y+3*x-2",
    "2*x*z+1, 5*x*z*w-5*y*w, -9*y*w+7*w^2+7*z-5",
    "-9*x*y*z-8*y^2-4*x*y*w, 5*x*z-7, -z*w+7*x*y-8*w^2-4*x",
    "-6*x*y-2, 7*w^2+8, 4*x^2*w+4*y",
    "7*x*z+2*z-9*w-6, -9*x*w+4+6*y*w, -9*z^2-7*y",
    "9*z*w^2-5, -6*x^2*z+3-3*x^2, 2*y*z*w-w^3",
    "-4*z*w^2-7*x^2+2*y^2*w-7*x, 3*y*z+5*y, 8*x*z*w+7*y",
    "5*y*z*w+9*y, -4*x*w^2-1+3*z*w^2, 8*y*w^2-9*z*w+7+5*y",
    "-3*y*w-6*w, 9*y*w-5*x*w+6*y*z, -9*x*w^2+w-1+7*x*w",
    "-x*y-4*w+3+5*z, 8*x*w+2*x, 6*y*z*w-7*z^3+z+3*x*y",
    "-2*z*w+3+1, 8*x*z^2+3*y*w-z*w^2-7*y*z, -6*y*z^2-7",
    "-2*z*w^2-5*z^2, -3*z^2-5+4, -3*x*y^2+1+2*x*y",
    "5*y*z+x, 3*z*w^2+8*x*w^2+5*y+4, 5*x*y^2-7*z*w^2-9-1",
    "-9*y*w-7*z+5-8, 6*x*y^2+7, 8*x*z+7",
    "6*x*y+8*x, -3*x*y+3*z, -3*y^2*w+w-5+4*y",
    "8*x*z*w+7*z*w-2, 8*y^3+3*x-5-9, -5*x*y*z-6*x*y^2+5-3*y",
    "4*x*z*w-6*x*z-3+4*z^2*w, -4*w^2+2+3*z*w, 6*z^2-7*y+2*w-2",
};

// The twenty small ideals of small_ideals_20.txt (three generators in four
// variables, many of them products that split into many components), as
// small_ideal_batch.py times them against Singular by processor time.
const char* const kSmall[] = {
    "y*w - 15*x*w, -8*z^2*w - 6*x*w^2, -3*y*z*w + x^2*w + x^2*y",
    "7*x*z + 6*x*y + 4, -2*w - x, 8*y*z*w + 1",
    "6*z*w - 2*y*w - 7*y^2, 5*y*w^2 + 7*x^2*z, -x*y*z + 5*x^2*w",
    "9*y*z*w - x*z - 8*y, 2*z^2 - 9*x*y + 7, -2*x*y*z - 9*x^2*z - 5",
    "-2*w^2 + 4*z*w, 8*y*z*w - 5*y^2*z - 3*x*y*z, 3*z*w + 7*y*w + y*z",
    "9*x^2 + 7*y - 5, 5*y^2*z + 3*z*w, -3*y^2 + 8*x^2 + 8*x",
    "-6*y*w^2 - 12*y*z*w + 18*y*z^2 + 2*y^2*w - 18*y^2*z + 4*y^3 - 10*x*y*w + 18*x*y*z - 10*x*y^2 + "
    "4*x^2*y, 4*w^2 - 2*y*w + 2*x*w, 6*z*w^2 - 9*z^2*w - 6*y*w^2 + 6*y*z*w + 3*y^2*w + 18*x*w^2 - "
    "23*x*z*w + 3*x*z^2 - 13*x*y*w - 2*x*y*z - x*y^2 + 12*x^2*w + 7*x^2*z + 5*x^2*y - 6*x^3",
    "2*y*w - 4*w, -8*x*y^2 - 9*y, -5*y*z + 18*w",
    "-x*w^2 + x^2*z, x*z*w - x^2*z, -x^2*z + x^2*y",
    "6*z*w^2 + 3*x^2*w, -z*w + y, 9*x*z*w + 2*x*z",
    "-6*x*y*w + 9*x*y*z - 6*x*y^2, -2*w^3 + 4*z*w^2 + 10*z^2*w - 12*z^3 + 3*y*w^2 + 5*y*z*w - 2*y*z^2 + "
    "2*y^2*w + 4*y^2*z + 2*x*w^2 + 6*x*z*w + 4*x*z^2 + 6*x*y*w + 12*x*y*z + 4*x^2*w + 8*x^2*z, z*w - "
    "2*y*z - 2*x*z",
    "2*w - 6*z + 6, x*y - 9*w, 7*y^2 - 7*x*w + 6*z",
    "5*z*w - 7*x*z, 3*w^2 - 5*x*y, 9*x*w - 5*x*y",
    "6*z^3 - 26*y*z^2 + 26*y^2*z - 6*y^3 - 20*x*z^2 + 32*x*y*z - 12*x*y^2 + 6*x^2*z - 6*x^2*y, -2*w + y + "
    "x, -3*w + 3*y",
    "z - y, y^2*z - x^2*y, z*w - y^2",
    "4*z*w + 5*x*y, -2*y*z*w - 3*x^2*w, 12*y*z",
    "-4*w + 4*y - 2*x, 2*x*y*w + x*w, 7*x*z + 7*y",
    "-y^2*z + x*y*z, -x*w^2 + x*z^2, -x*z*w + x^2*w",
    "16*x*w^2, -4*y^2 + 3*w, 9*z^2 + 6",
    "8*z*w^2 + 4*y*z*w + x^2*w, -7*z^2 - 7*y*z + y^2, 7*y^3 + 4*x^2*z + 7*x^2*y",
};

void BM_PrimaryDecomposition(benchmark::State& state) {
    const Input& in = kInputs[state.range(0)];
    const auto vars = catest::split(in.vars, ',');
    const IdealGenerators I = catest::ideal(in.gens, vars);
    std::size_t components = 0, elements = 0;
    for (auto _ : state) {
        const auto Q = primary_decomposition(I, vars.size());
        components = Q.size();
        elements = 0;
        for (const auto& q : Q) elements += q.size();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["components"] = static_cast<double>(components);
    state.counters["elements"] = static_cast<double>(elements);
}

// 0: cyclic-5, 1-5: the binomial ideals.
BENCHMARK(BM_PrimaryDecomposition)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// range(0): 0 primary decomposition, 1 associated primes; range(1): the index
// of one random ideal, or 20 for the whole batch.
template <std::size_t N>
void time_batch(benchmark::State& state, const char* const (&batch)[N]) {
    const auto vars = catest::split("x,y,z,w", ',');
    std::vector<IdealGenerators> ideals;
    for (const char* g : batch) ideals.push_back(catest::ideal(g, vars));
    if (state.range(1) < static_cast<std::int64_t>(ideals.size()))
        ideals = {ideals[static_cast<std::size_t>(state.range(1))]};
    std::size_t components = 0;
    for (auto _ : state) {
        components = 0;
        for (const IdealGenerators& I : ideals)
            components += state.range(0) == 0 ? primary_decomposition(I, 4).size() : associated_primes(I, 4).size();
        benchmark::DoNotOptimize(components);
    }
    state.counters["components"] = static_cast<double>(components);
}

void BM_RandomIdeals(benchmark::State& state) { time_batch(state, kRandom); }
BENCHMARK(BM_RandomIdeals)->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, 20, 1)})->Unit(benchmark::kMillisecond);

// As above over the eighteen further ideals (index 18 for the whole batch).
void BM_FreshIdeals(benchmark::State& state) { time_batch(state, kFresh); }
BENCHMARK(BM_FreshIdeals)->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, 18, 1)})->Unit(benchmark::kMillisecond);

// As above over the twenty small ideals (index 20 for the whole batch).
void BM_SmallIdeals(benchmark::State& state) { time_batch(state, kSmall); }
BENCHMARK(BM_SmallIdeals)->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, 20, 1)})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
