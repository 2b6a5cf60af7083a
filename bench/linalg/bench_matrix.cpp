#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "../peer_inputs.h"
#include "linalg/matmul.h"
#include "linalg/matrix.h"
#include "linalg/matrix_solve.h"

namespace orvanel {
namespace {

// Entries uniform in [-range, range], the same matrices the peers get
// (bench/peer_inputs.h, bench/peers).
Matrix random_integer_matrix(std::uint64_t n, std::uint64_t seed, std::int64_t range) {
    const auto values = bench::random_entries(n, seed, range);
    Matrix m(n, n, Rational());
    for (std::size_t k = 0; k < values.size(); ++k) m.entries[k] = Rational::from_int64(values[k]);
    return m;
}

Matrix random_ten_digit_matrix(std::uint64_t n, std::uint64_t seed) {
    return random_integer_matrix(n, seed, bench::kTenDigits);
}

// Sum of the bit lengths of numerators and denominators: changes when any entry does.
double checksum(const Matrix& m) {
    double bits = 0;
    for (const Rational& x : m.entries)
        bits += static_cast<double>(mpz_sizeinbase(x.num().get_mpz_t(), 2) + mpz_sizeinbase(x.den().get_mpz_t(), 2));
    return bits;
}

// Bareiss determinant of a random integer matrix with entries in [-99, 99].
void BM_DeterminantInteger(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = random_integer_matrix(n, 42 + n, 99);
    Rational det;
    for (auto _ : state) {
        det = a.determinant();
        benchmark::DoNotOptimize(det);
    }
    state.counters["det_bits"] = static_cast<double>(mpz_sizeinbase(det.num().get_mpz_t(), 2));
}
BENCHMARK(BM_DeterminantInteger)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Determinant of ten-digit matrices: multimodular (the member) and Bareiss.
void BM_DeterminantTenDigit(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const bool bareiss = state.range(1) != 0;
    const Matrix a = random_ten_digit_matrix(n, n);
    Rational det;
    for (auto _ : state) {
        det = bareiss ? detail::determinant_bareiss(a) : a.determinant();
        benchmark::DoNotOptimize(det);
    }
    state.counters["det_mod_1e9+7"] =
        static_cast<double>(mpz_fdiv_ui(det.num().get_mpz_t(), 1000000007UL));
}
BENCHMARK(BM_DeterminantTenDigit)
    ->Args({8, 0})->Args({8, 1})->Args({12, 0})->Args({12, 1})->Args({16, 0})->Args({16, 1})
    ->Args({20, 0})->Args({20, 1})->Args({50, 0})->Args({50, 1})
    ->Args({100, 0})->Args({200, 0})
    ->Unit(benchmark::kMillisecond);

// Inverse of a random rational-free integer matrix (reduction of [A | I]).
void BM_InverseInteger(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = random_integer_matrix(n, 7 + n, 9);
    Matrix inv;
    for (auto _ : state) {
        inv = a.inverse();
        benchmark::DoNotOptimize(inv);
    }
    state.counters["bits"] = checksum(inv);
}
BENCHMARK(BM_InverseInteger)->Arg(8)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

// The same inverses by fraction-free Gauss-Jordan reduction, for comparison.
void BM_InverseGaussJordan(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Matrix a = random_integer_matrix(n, 7 + n, 9);
    Matrix inv;
    for (auto _ : state) {
        inv = detail::inverse_gauss_jordan(a);
        benchmark::DoNotOptimize(inv);
    }
    state.counters["bits"] = checksum(inv);
}
BENCHMARK(BM_InverseGaussJordan)->Arg(8)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

enum Strategy { kNaive, kTiled, kStrassen };

// Products of two n x n matrices; range 0 keeps entries tiny (machine-integer
// kernel), a wide range forces GMP arithmetic in every update.
void BM_Product(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const auto strategy = static_cast<Strategy>(state.range(1));
    const bool wide = state.range(2) != 0;
    Matrix a = random_integer_matrix(n, 1, 99), b = random_integer_matrix(n, 2, 99);
    if (wide) {
        // Entries around 2^70: every product needs multi-limb arithmetic.
        const Rational big(mpz_class(1) << 70, mpz_class(1));
        a = a * big;
        b = b * big;
    }
    Matrix c;
    for (auto _ : state) {
        switch (strategy) {
            case kNaive: c = multiply_naive(a, b); break;
            case kTiled: c = multiply_tiled(a, b); break;
            case kStrassen: c = strassen_multiply(a, b); break;
        }
        benchmark::DoNotOptimize(c);
    }
    state.counters["bits"] = checksum(c);
}
BENCHMARK(BM_Product)
    ->ArgNames({"n", "strategy", "wide"})
    ->ArgsProduct({{64, 128, 256}, {kNaive, kTiled, kStrassen}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
