// A dense linear system of 500 equations in 500 unknowns with integer coefficients in
// [-9, 9], solved exactly from its text (reading, elimination and the check of the answer);
// the checksum is the bit length of the first unknown's denominator, so that a fast wrong
// answer shows. The inputs come from the same 64-bit linear congruential generator that
// peer_linear_system.gp repeats for PARI/GP's matsolve.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "solve/linear_system.h"

namespace orvanel {
namespace {

// x_{k+1} = 6364136223846793005 x_k + 1442695040888963407 mod 2^64; a value in [-r, r] from
// the top 32 bits.
class LinearSystemLcg {
public:
    explicit LinearSystemLcg(std::uint64_t seed) : x_(seed) {}
    int next(int r) {
        x_ = x_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((x_ >> 32) % static_cast<std::uint64_t>(2 * r + 1)) - r;
    }

private:
    std::uint64_t x_;
};

void BM_DenseLinearSystem(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    LinearSystemLcg g(static_cast<std::uint64_t>(state.range(1)));
    std::vector<std::string> equations, variables;
    for (std::size_t k = 1; k <= n; ++k) variables.push_back("x" + std::to_string(k));
    for (std::size_t i = 0; i < n; ++i) {
        std::string lhs = "0";
        for (std::size_t k = 0; k < n; ++k) lhs += " + " + std::to_string(g.next(9)) + "*" + variables[k];
        equations.push_back(lhs + " = " + std::to_string(g.next(9)));
    }
    double bits = 0;
    for (auto _ : state) {
        Context ctx;
        const SolveResult r = solve_linear_system(ctx, equations, variables);
        if (r.kind != 1) state.SkipWithError("the system was not solved");
        else bits = static_cast<double>(mpz_sizeinbase(r.solutions[0][0].to_rational().den().get_mpz_t(), 2));
    }
    state.counters["denominator_bits"] = bits;
}
BENCHMARK(BM_DenseLinearSystem)->Args({100, 7})->Args({500, 7})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orvanel
