// Sparse and dense polynomial products and exact division.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "poly/poly_div.h"
#include "poly/poly_mul.h"

namespace orvanel {
namespace {

// f = (1 + x + y + z + t)^n, the classic sparse product benchmark.
Poly<Rational> fateman_base(int n) {
    const std::vector<std::string> vs{"x", "y", "z", "t"};
    Poly<Rational> s(vs, Rational(1));
    for (std::size_t v = 0; v < vs.size(); ++v) s = s + Poly<Rational>::from_variable(vs, v);
    Poly<Rational> f(vs, Rational(1));
    for (int k = 0; k < n; ++k) f = poly_mul_serial(f, s);
    return f;
}

// Minor page faults of the process so far (a product's first touches of new memory).
double minor_faults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_minflt);
}

// Processor time of every thread of the process so far, in milliseconds (a
// parallel product's cost, which the benchmark's own CPU time, that of the
// calling thread, leaves out).
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

// The seed of the random inputs: ORVANEL_BENCH_SEED when set, so that a change
// tuned on one set of inputs is measured on a fresh one too.
std::uint64_t bench_seed(std::uint64_t fallback) {
    const char* text = std::getenv("ORVANEL_BENCH_SEED");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : fallback;
}

unsigned threads_for(int arg) {
    return arg == 0 ? std::max(1u, std::thread::hardware_concurrency()) : static_cast<unsigned>(arg);
}

// Args: n, threads (0 = all hardware threads, 1 = serial kernel).
void BM_FatemanProduct(benchmark::State& state) {
    const auto f = fateman_base(static_cast<int>(state.range(0)));
    const auto g = f + Poly<Rational>(f.variables(), Rational(1));
    const unsigned h = threads_for(static_cast<int>(state.range(1)));
    const auto multiply = [&] { return h == 1 ? poly_mul_serial(f, g) : poly_mul_parallel(f, g, h); };
    // One untimed product first: the timed ones then find the allocator's
    // memory in place, as repeated products in a session do.
    benchmark::DoNotOptimize(multiply().size());
    std::size_t terms = 0;
    const double faults = minor_faults();
    const double cpu = process_cpu_ms();
    for (auto _ : state) {
        const auto p = multiply();
        terms = p.size();
        benchmark::DoNotOptimize(terms);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["terms"] = static_cast<double>(terms);
    state.counters["threads"] = h;
    state.counters["page_faults"] = (minor_faults() - faults) / iterations;
    state.counters["process_cpu_ms"] = (process_cpu_ms() - cpu) / iterations;
}
BENCHMARK(BM_FatemanProduct)
    ->ArgsProduct({{10, 15, 20}, {1, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The first product of a process, as a user meets it: the output's memory is
// new to the process (no untimed product before). Run each case as a process
// of its own (--benchmark_filter=FatemanFirstProduct/20/1) and take the median
// over several processes; bench/poly/peers/fresh_product.sh does that.
void BM_FatemanFirstProduct(benchmark::State& state) {
    const auto f = fateman_base(static_cast<int>(state.range(0)));
    const auto g = f + Poly<Rational>(f.variables(), Rational(1));
    const unsigned h = threads_for(static_cast<int>(state.range(1)));
    std::size_t terms = 0;
    const double faults = minor_faults();
    for (auto _ : state) {
        const auto p = h == 1 ? poly_mul_serial(f, g) : poly_mul_parallel(f, g, h);
        terms = p.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
    state.counters["threads"] = h;
    state.counters["page_faults"] = minor_faults() - faults;
}
BENCHMARK(BM_FatemanFirstProduct)
    ->ArgsProduct({{20}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Many small products, as Gröbner bases, factorization and gcds make them:
// random factors of `terms` terms in three variables of degree below 6.
void BM_SmallProducts(benchmark::State& state) {
    std::mt19937_64 rng(bench_seed(5));
    const std::vector<std::string> vs{"x", "y", "z"};
    std::uniform_int_distribution<int> e(0, 5), c(-1000, 1000);
    const auto random_factor = [&] {
        Poly<Rational>::TermList terms;
        for (long k = 0; k < state.range(0); ++k) terms.push_back({Monomial({e(rng), e(rng), e(rng)}), Rational(c(rng))});
        return Poly<Rational>::from_terms(vs, 0, 2, std::move(terms));
    };
    std::vector<Poly<Rational>> fs;
    for (int k = 0; k < 64; ++k) fs.push_back(random_factor());
    std::size_t terms = 0;
    for (auto _ : state) {
        terms = 0;
        for (std::size_t k = 0; k + 1 < fs.size(); ++k) terms += (fs[k] * fs[k + 1]).size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_SmallProducts)->Arg(4)->Arg(12)->Arg(40)->Arg(150)->Unit(benchmark::kMicrosecond);

// Dense univariate polynomial of degree d with random bits-bit coefficients.
Poly<Rational> dense(std::mt19937_64& rng, int d, int bits) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(static_cast<unsigned long>(rng()));
    Poly<Rational>::TermList terms;
    for (int k = 0; k <= d; ++k) {
        mpz_class c = r.get_z_bits(bits);
        if (k == d || sgn(c) == 0) c += 1;
        if (rng() & 1) c = -c;
        terms.push_back(Term<Rational>{Monomial({k}), Rational(c, mpz_class(1))});
    }
    return Poly<Rational>::from_sorted_terms({"x"}, 0, 2, std::move(terms));
}

void BM_DenseProduct(benchmark::State& state) {
    std::mt19937_64 rng(bench_seed(42));
    const auto a = dense(rng, static_cast<int>(state.range(0)), 100);
    const auto b = dense(rng, static_cast<int>(state.range(0)), 100);
    std::size_t terms = 0;
    for (auto _ : state) {
        const auto p = a * b;
        terms = p.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_DenseProduct)->Arg(1000)->Unit(benchmark::kMillisecond);

// Sparse random factors of `terms` terms in four variables of degree below 40,
// coefficients of `bits` bits: hashed chunks whose rows hold a few products
// each, summed in words (20 bits) or in GMP integers (200 bits).
void BM_SparseRandomProduct(benchmark::State& state) {
    std::mt19937_64 rng(bench_seed(7));
    gmp_randclass r(gmp_randinit_default);
    r.seed(static_cast<unsigned long>(rng()));
    const std::vector<std::string> vs{"x", "y", "z", "t"};
    std::uniform_int_distribution<int> e(0, 39);
    const auto random_factor = [&] {
        Poly<Rational>::TermList terms;
        for (long k = 0; k < state.range(0); ++k)
            terms.push_back({Monomial({e(rng), e(rng), e(rng), e(rng)}),
                             Rational(r.get_z_bits(static_cast<unsigned long>(state.range(1))) + 1, mpz_class(1))});
        return Poly<Rational>::from_terms(vs, 0, 2, std::move(terms));
    };
    const auto a = random_factor();
    const auto b = random_factor();
    std::size_t terms = 0;
    for (auto _ : state) {
        const auto p = poly_mul_serial(a, b);
        terms = p.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_SparseRandomProduct)->ArgsProduct({{2000}, {20, 200}})->Unit(benchmark::kMillisecond);

void BM_DenseExactDivision(benchmark::State& state) {
    std::mt19937_64 rng(42);
    const auto a = dense(rng, static_cast<int>(state.range(0)), 100);
    const auto b = dense(rng, static_cast<int>(state.range(0)), 100);
    const auto p = a * b;
    ResourceLimits limits;
    limits.coefficient_limit_level = 0;
    std::size_t terms = 0;
    for (auto _ : state) {
        const auto q = exact_divide_multivariate(p, b, limits);
        terms = q.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_DenseExactDivision)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DenseDivmod(benchmark::State& state) {
    std::mt19937_64 rng(42);
    const auto a = dense(rng, static_cast<int>(state.range(0)), 100);
    const auto b = dense(rng, static_cast<int>(state.range(0)), 100);
    const auto p = a * b + Poly<Rational>({"x"}, Rational(1));
    std::size_t terms = 0;
    for (auto _ : state) {
        const auto qr = poly_divmod(p, b);
        terms = qr.first.size() + qr.second.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_DenseDivmod)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
