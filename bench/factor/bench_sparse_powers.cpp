// Powers and products with repeated factors of polynomials with few terms in 8 to
// 20 variables: (1 + x2*...*xn)^3, (x1*...*xn - 3)^2, (x1*...*xn + x1 + ... + xn)^2
// (exponents of full rank), (x1*...*xn - 3)*(x1*...*xn + 5)^3, and random sparse
// polynomials (2 to 5 terms, exponents 0 to 2) raised to the powers 2 to 4 or
// times a second one, drawn from the seed given as the benchmark's argument. Where
// FLINT is installed, bench_peer_flint_sparse_powers is this file built with
// FLINT's fmpz_mpoly_factor on the same inputs as further benchmarks of the same
// run (processor time).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "factor/factor_multivariate.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"

#ifdef ORVANEL_BENCH_FLINT_PEER
#include <flint/fmpz_mpoly.h>
#include <flint/fmpz_mpoly_factor.h>
#endif

namespace orvanel {
namespace {

std::vector<std::string> sparse_bench_names(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("x" + std::to_string(i));
    return v;
}

std::string sparse_bench_join(int from, int to, const char* op) {
    std::string out;
    for (int i = from; i <= to; ++i) out += (out.empty() ? "x" : std::string(op) + "x") + std::to_string(i);
    return out;
}

/// A polynomial of 2 to 5 terms (a constant among them) in x1..xn, exponents 0 to 2.
std::string random_sparse(std::mt19937& rng, int n) {
    static const int coefficients[] = {1, -1, 2, -3, 5, 7};
    std::string out;
    const int terms = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int t = 0; t < terms; ++t) {
        out += std::to_string(coefficients[rng() % 6]);
        for (int v = 1; v <= n; ++v) {
            const int e = static_cast<int>(rng() % 4);  // half of the variables absent
            if (e >= 2) continue;
            out += "*x" + std::to_string(v) + (e == 1 ? "^2" : "");
        }
        out += " + ";
    }
    return out + std::to_string(1 + static_cast<int>(rng() % 5));
}

/// The inputs of one size: the four families, then six drawn from the seed.
std::vector<std::string> sparse_power_inputs(int n, unsigned seed) {
    const std::string m = sparse_bench_join(1, n, "*");
    std::vector<std::string> out{"(1 + " + sparse_bench_join(2, n, "*") + ")^3", "(" + m + " - 3)^2",
                                 "(" + m + " + " + sparse_bench_join(1, n, "+") + ")^2",
                                 "(" + m + " - 3)*(" + m + " + 5)^3"};
    std::mt19937 rng(seed * 1000u + static_cast<unsigned>(n));
    for (int i = 0; i < 6; ++i) {
        const std::string a = "(" + random_sparse(rng, n) + ")";
        if (i % 2 == 0) out.push_back(a + "^" + std::to_string(2 + i / 2));
        else out.push_back(a + "^2*(" + random_sparse(rng, n) + ")");
    }
    return out;
}

std::vector<PolyQ> read_inputs(const std::vector<std::string>& texts, int n) {
    Context ctx;
    std::vector<PolyQ> out;
    for (const std::string& t : texts) out.push_back(*expr_to_poly(ctx, ctx.parse(t), sparse_bench_names(n)));
    return out;
}

/// Arguments: variables, seed, input (0 to 9). The counter is the number of factors
/// other than constants, each as often as it divides.
void BM_FactorSparsePowers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto texts = sparse_power_inputs(n, static_cast<unsigned>(state.range(1)));
    const PolyQ f = read_inputs({texts[static_cast<std::size_t>(state.range(2))]}, n).front();
    std::size_t factors = 0;
    for (auto _ : state) {
        factors = 0;
        for (const PolyQ& q : factor_dispatch(f)) factors += q.is_constant() ? 0 : 1;
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
    state.SetLabel(texts[static_cast<std::size_t>(state.range(2))]);
}
const std::vector<std::int64_t> kSparseInputIndices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
BENCHMARK(BM_FactorSparsePowers)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, kSparseInputIndices})
    ->Unit(benchmark::kMillisecond);

#ifdef ORVANEL_BENCH_FLINT_PEER
void BM_FlintSparsePowers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto texts = std::vector<std::string>{
        sparse_power_inputs(n, static_cast<unsigned>(state.range(1)))[static_cast<std::size_t>(state.range(2))]};
    const auto names = sparse_bench_names(n);
    std::vector<const char*> vars;
    for (const std::string& v : names) vars.push_back(v.c_str());
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, n, ORD_LEX);
    std::vector<fmpz_mpoly_struct> polys(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        fmpz_mpoly_init(&polys[i], ctx);
        if (fmpz_mpoly_set_str_pretty(&polys[i], texts[i].c_str(), vars.data(), ctx) != 0) {
            state.SkipWithError("FLINT could not read an input");
            return;
        }
    }
    std::size_t factors = 0;
    for (auto _ : state) {
        factors = 0;
        for (auto& p : polys) {
            fmpz_mpoly_factor_t f;
            fmpz_mpoly_factor_init(f, ctx);
            fmpz_mpoly_factor(f, &p, ctx);
            for (slong k = 0; k < f->num; ++k) factors += static_cast<std::size_t>(fmpz_get_si(f->exp + k));
            fmpz_mpoly_factor_clear(f, ctx);
        }
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
    for (auto& p : polys) fmpz_mpoly_clear(&p, ctx);
    fmpz_mpoly_ctx_clear(ctx);
}
BENCHMARK(BM_FlintSparsePowers)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, kSparseInputIndices})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace orvanel
