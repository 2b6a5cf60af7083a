// Powers and products with repeated factors of polynomials with few terms in 8 to
// 20 variables: (1 + x2*...*xn)^3, (x1*...*xn - 3)^2, (x1*...*xn + x1 + ... + xn)^2
// (exponents of full rank), (x1*...*xn - 3)*(x1*...*xn + 5)^3, and random sparse
// polynomials (2 to 5 terms, exponents 0 to 2) raised to the powers 2 to 4 or
// times a second one, drawn from the seed given as the benchmark's argument; and
// products of different repeated factors (A^3*B, A^3*B^2, A^2*B^3, A*B^2*C^3 with
// 2 to 7 terms each, exponents up to 3) read over the names in text order, as the
// commands read them (BM_FactorSparseRepeatedProducts). Where
// FLINT is installed, bench_peer_flint_sparse_powers is this file built with
// FLINT's fmpz_mpoly_factor on the same inputs as further benchmarks of the same
// run (processor time).

#include <benchmark/benchmark.h>

#include <algorithm>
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

/// x1..xn in the order of the names as text (x1, x10, x11, x2, ...).
std::vector<std::string> text_ordered_names(int n) {
    auto v = sparse_bench_names(n);
    std::sort(v.begin(), v.end());
    return v;
}

/// 2 to 7 terms of 1 to 6 of the variables each, an exponent 2 or 3 one time in
/// five, and a constant.
std::string random_sparse_factor(std::mt19937& rng, int n) {
    static const int coefficients[] = {1, -1, 2, -3, 5, 7};
    std::string out;
    const int terms = std::uniform_int_distribution<int>(2, 7)(rng);
    for (int t = 0; t < terms; ++t) {
        std::vector<int> vars(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v) vars[static_cast<std::size_t>(v)] = v + 1;
        std::shuffle(vars.begin(), vars.end(), rng);
        vars.resize(static_cast<std::size_t>(std::uniform_int_distribution<int>(1, std::min(n, 6))(rng)));
        out += std::to_string(coefficients[rng() % 6]);
        for (const int v : vars) {
            out += "*x" + std::to_string(v);
            if (rng() % 5 == 0) out += "^" + std::to_string(2 + static_cast<int>(rng() % 2));
        }
        out += " + ";
    }
    return out + std::to_string(1 + static_cast<int>(rng() % 5));
}

/// Products of different repeated factors: A^3*B, A^3*B^2, A^2*B^3, A*B^2*C^3.
std::vector<std::string> repeated_product_inputs(int n, unsigned seed) {
    std::mt19937 rng(seed * 7919u + static_cast<unsigned>(n));
    auto draw = [&] { return "(" + random_sparse_factor(rng, n) + ")"; };
    const std::string a = draw(), b = draw(), c = draw(), d = draw(), e = draw(), g = draw(), h = draw(),
                      k = draw(), l = draw();
    return {a + "^3*" + b, c + "^3*" + d + "^2", e + "^2*" + g + "^3", h + "*" + k + "^2*" + l + "^3"};
}

/// 3 to 7 terms of 1 to 5 of the variables each, every exponent 2 or 3, and a
/// constant: no variable of degree 1, so that only the lifting sees them.
std::string random_nonlinear_factor(std::mt19937& rng, int n) {
    static const int coefficients[] = {1, -1, 2, -3, 5, 7};
    std::string out;
    const int terms = std::uniform_int_distribution<int>(3, 7)(rng);
    for (int t = 0; t < terms; ++t) {
        std::vector<int> vars(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v) vars[static_cast<std::size_t>(v)] = v + 1;
        std::shuffle(vars.begin(), vars.end(), rng);
        vars.resize(static_cast<std::size_t>(std::uniform_int_distribution<int>(1, std::min(n, 5))(rng)));
        out += std::to_string(coefficients[rng() % 6]);
        for (const int v : vars) out += "*x" + std::to_string(v) + "^" + std::to_string(2 + static_cast<int>(rng() % 2));
        out += " + ";
    }
    return out + std::to_string(1 + static_cast<int>(rng() % 5));
}

/// Products A*B, A^2*B^2, A*B*C of such factors.
std::vector<std::string> nonlinear_product_inputs(int n, unsigned seed) {
    std::mt19937 rng(seed * 104729u + static_cast<unsigned>(n));
    auto draw = [&] { return "(" + random_nonlinear_factor(rng, n) + ")"; };
    const std::string a = draw(), b = draw(), c = draw(), d = draw(), e = draw(), g = draw(), h = draw();
    return {a + "*" + b, c + "^2*" + d + "^2", e + "*" + g + "*" + h};
}

/// factor_dispatch of the text over x1..xn in the order of the names as text; the
/// counter as below.
void factor_text_ordered(benchmark::State& state, const std::string& text, int n) {
    Context ctx;
    const PolyQ f = *expr_to_poly(ctx, ctx.parse(text), text_ordered_names(n));
    std::size_t factors = 0;
    for (auto _ : state) {
        factors = 0;
        for (const PolyQ& q : factor_dispatch(f)) factors += q.is_constant() ? 0 : 1;
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
    state.SetLabel(text);
}

/// Arguments: variables, seed, input (0 to 2). The counter as below.
void BM_FactorSparseNonlinearProducts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    factor_text_ordered(
        state, nonlinear_product_inputs(n, static_cast<unsigned>(state.range(1)))[static_cast<std::size_t>(state.range(2))], n);
}
BENCHMARK(BM_FactorSparseNonlinearProducts)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

/// Arguments: variables, seed, input (0 to 3). The counter as below.
void BM_FactorSparseRepeatedProducts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    factor_text_ordered(
        state, repeated_product_inputs(n, static_cast<unsigned>(state.range(1)))[static_cast<std::size_t>(state.range(2))], n);
}
BENCHMARK(BM_FactorSparseRepeatedProducts)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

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
/// FLINT's factorization of the text over the names; the counter as above.
void flint_factor_text(benchmark::State& state, const std::string& text, const std::vector<std::string>& names) {
    std::vector<const char*> vars;
    for (const std::string& v : names) vars.push_back(v.c_str());
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, static_cast<slong>(names.size()), ORD_LEX);
    fmpz_mpoly_t p;
    fmpz_mpoly_init(p, ctx);
    if (fmpz_mpoly_set_str_pretty(p, text.c_str(), vars.data(), ctx) != 0) {
        state.SkipWithError("FLINT could not read an input");
        fmpz_mpoly_clear(p, ctx);
        fmpz_mpoly_ctx_clear(ctx);
        return;
    }
    std::size_t factors = 0;
    for (auto _ : state) {
        factors = 0;
        fmpz_mpoly_factor_t f;
        fmpz_mpoly_factor_init(f, ctx);
        fmpz_mpoly_factor(f, p, ctx);
        for (slong k = 0; k < f->num; ++k) factors += static_cast<std::size_t>(fmpz_get_si(f->exp + k));
        fmpz_mpoly_factor_clear(f, ctx);
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
    fmpz_mpoly_clear(p, ctx);
    fmpz_mpoly_ctx_clear(ctx);
}

void BM_FlintSparsePowers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    flint_factor_text(state,
                      sparse_power_inputs(n, static_cast<unsigned>(state.range(1)))[static_cast<std::size_t>(state.range(2))],
                      sparse_bench_names(n));
}
BENCHMARK(BM_FlintSparsePowers)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, kSparseInputIndices})
    ->Unit(benchmark::kMillisecond);

void BM_FlintSparseRepeatedProducts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    flint_factor_text(
        state, repeated_product_inputs(n, static_cast<unsigned>(state.range(1)))[static_cast<std::size_t>(state.range(2))],
        text_ordered_names(n));
}
void BM_FlintSparseNonlinearProducts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    flint_factor_text(
        state, nonlinear_product_inputs(n, static_cast<unsigned>(state.range(1)))[static_cast<std::size_t>(state.range(2))],
        text_ordered_names(n));
}
BENCHMARK(BM_FlintSparseNonlinearProducts)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FlintSparseRepeatedProducts)
    ->ArgsProduct({{8, 12, 16, 20}, {1, 2}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace orvanel
