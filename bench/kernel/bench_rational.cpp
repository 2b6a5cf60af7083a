#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kernel/rational.h"

namespace orvanel {
namespace {

// H_n = 1 + 1/2 + ... + 1/n: a huge running sum plus a small term each step.
// Checksum: bit length of the denominator of H_n.
void BM_HarmonicSum(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::size_t bits = 0;
    for (auto _ : state) {
        Rational s;
        for (std::int32_t k = 1; k <= n; ++k) s += Rational(mpz_class(1), mpz_class(k));
        bits = mpz_sizeinbase(s.den().get_mpz_t(), 2);
        benchmark::DoNotOptimize(s);
    }
    state.counters["den_bits"] = static_cast<double>(bits);
}
BENCHMARK(BM_HarmonicSum)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::vector<Rational> random_values(std::size_t count, unsigned num_bits, unsigned den_bits, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    gmp_randclass r(gmp_randinit_default);
    r.seed(static_cast<unsigned long>(seed));
    std::vector<Rational> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        mpz_class n = r.get_z_bits(num_bits);
        mpz_class d = r.get_z_bits(den_bits) + 1;
        if (rng() % 2) n = -n;
        out.emplace_back(std::move(n), std::move(d));
    }
    return out;
}

// The shape of polynomial and matrix kernels: s = s + a[i] * b[i] over vectors
// whose entries have the given bit sizes. Checksum: hash of the result.
void BM_DotProduct(benchmark::State& state) {
    const auto bits = static_cast<unsigned>(state.range(0));
    const std::vector<Rational> a = random_values(256, bits, bits, 1), b = random_values(256, bits, bits / 2 + 1, 2);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        Rational s;
        for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
        checksum = s.hash();
        benchmark::DoNotOptimize(s);
    }
    state.counters["hash_low"] = static_cast<double>(checksum & 0xffff);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(BM_DotProduct)->Arg(8)->Arg(30)->Arg(60)->Arg(200)->Arg(2000);

// Special values and small operands, as in expression simplification:
// x*1, x*(-1), 2*x, x+0, small sums and quotients, comparisons and equality.
// Nothing accumulates, so every operation stays on small values.
// Checksum: sum of the hashes of the results.
void BM_SmallMixed(benchmark::State& state) {
    const std::vector<Rational> v = random_values(1024, 16, 8, 3);
    const Rational one(1), minus_one(-1), two(2), zero;
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const Rational& x = v[i];
            const Rational& y = v[i + 1];
            const Rational t = (x * one + zero) * minus_one - two * y;
            const Rational u = y.is_zero() ? t : (t + x) / y;
            checksum += u.hash() + (t == x) + (t < y);
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["hash_low"] = static_cast<double>(checksum & 0xffff);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_SmallMixed);

// Pairwise sums, products, quotients and comparisons of independent values of
// the given bit size (nothing accumulates). Checksum: sum of the result hashes.
void BM_PairwiseOps(benchmark::State& state) {
    const auto bits = static_cast<unsigned>(state.range(0));
    const std::vector<Rational> v = random_values(1024, bits, bits, 4);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const Rational& x = v[i];
            const Rational& y = v[i + 1];
            checksum += (x + y).hash() + (x * y).hash() + (x - y).hash() + (x < y);
            if (!y.is_zero()) checksum += (x / y).hash();
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["hash_low"] = static_cast<double>(checksum & 0xffff);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_PairwiseOps)->Arg(20)->Arg(40)->Arg(62)->Arg(120)->Arg(1000);

}  // namespace
}  // namespace orvanel
