// Integer factorization: products of two primes of 16 to 28 bits (Pollard's
// rho does the work) and smooth numbers (trial division), fixed seeds.

#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "../peer_inputs.h"
#include "factor/factor_integer.h"
#include "kernel/int_util.h"

namespace orvanel {
namespace {

std::vector<mpz_class> semiprimes(unsigned bits) {
    std::mt19937_64 rng(9001u + bits);
    std::vector<mpz_class> out;
    for (int i = 0; i < 20; ++i) {
        mpz_class n = 1;
        for (int k = 0; k < 2; ++k) {
            mpz_class p = mpz_from_uint64((rng() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1)));
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
            n *= p;
        }
        out.push_back(n);
    }
    return out;
}

void BM_FactorSemiprime(benchmark::State& state) {
    const auto inputs = semiprimes(static_cast<unsigned>(state.range(0)));
    std::int64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (const auto& n : inputs) {
            const auto fs = factor_integer(n);
            for (const auto& f : fs) checksum += static_cast<std::int64_t>(mpz_sizeinbase(f.prime.get_mpz_t(), 2));
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["prime_bits"] = static_cast<double>(checksum);
}
BENCHMARK(BM_FactorSemiprime)->Arg(16)->Arg(22)->Arg(28)->Unit(benchmark::kMillisecond);

// Twenty products of two primes of range(0) digits each: the peers' inputs
// (bench/peer_inputs.h, bench/peers). 9 digits: one word, rho; 15 and 20
// digits: two and three words, the quadratic sieve.
void BM_FactorSemiprimeDigits(benchmark::State& state) {
    const auto digits = static_cast<unsigned>(state.range(0));
    const auto inputs = bench::semiprimes(digits, 20, 9001u + digits);
    std::int64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (const auto& n : inputs)
            for (const auto& f : factor_integer(n))
                checksum += static_cast<std::int64_t>(mpz_sizeinbase(f.prime.get_mpz_t(), 2));
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["prime_bits"] = static_cast<double>(checksum);
}
BENCHMARK(BM_FactorSemiprimeDigits)->Arg(9)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_FactorSmooth(benchmark::State& state) {
    // 100! times a large prime power of 2.
    mpz_class n;
    mpz_fac_ui(n.get_mpz_t(), 100);
    n <<= static_cast<mp_bitcnt_t>(state.range(0));
    std::int64_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        for (const auto& f : factor_integer(n)) checksum += f.exponent;
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["exponent_sum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_FactorSmooth)->Arg(64)->Arg(100000);

// Primality of numbers of thousands of bits: two Mersenne primes (M9689, M11213) and
// six random odd composites of 8000 bits with no factor below 1000 (seed from
// ORVANEL_BENCH_SEED, default 7). Arg 0: is_probable_prime, which polls the clock
// between its products above 6000 bits; arg 1: one uninterrupted call of GMP's test.
void BM_ProbablePrimeLong(benchmark::State& state) {
    const char* seed_text = std::getenv("ORVANEL_BENCH_SEED");
    gmp_randclass random(gmp_randinit_default);
    random.seed(seed_text != nullptr ? std::strtoul(seed_text, nullptr, 10) : 7UL);
    std::vector<mpz_class> inputs;
    for (unsigned long p : {9689UL, 11213UL}) {
        mpz_class m;
        mpz_ui_pow_ui(m.get_mpz_t(), 2, p);
        inputs.push_back(m - 1);
    }
    while (inputs.size() < 8) {
        mpz_class n = random.get_z_bits(8000);
        mpz_setbit(n.get_mpz_t(), 7999);
        mpz_setbit(n.get_mpz_t(), 0);
        bool small_factor = false;
        for (unsigned long q = 3; q < 1000 && !small_factor; q += 2) small_factor = mpz_divisible_ui_p(n.get_mpz_t(), q);
        if (!small_factor && mpz_probab_prime_p(n.get_mpz_t(), 1) == 0) inputs.push_back(n);
    }
    const bool gmp = state.range(0) == 1;
    std::int64_t primes = 0;
    for (auto _ : state) {
        primes = 0;
        for (const auto& n : inputs) primes += gmp ? mpz_probab_prime_p(n.get_mpz_t(), 25) != 0 : is_probable_prime(n);
        benchmark::DoNotOptimize(primes);
    }
    state.counters["primes"] = static_cast<double>(primes);
}
BENCHMARK(BM_ProbablePrimeLong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
