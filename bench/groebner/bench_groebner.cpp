// Gröbner bases of the classic systems (cyclic-5, cyclic-6, katsura-6,
// katsura-7) in graded reverse lexicographic order, over Q and modulo 32003,
// through the dispatching entry and through each algorithm, and the first
// three in lexicographic order through the dispatching entries. Each benchmark
// reports the basis size and a fingerprint of the basis, so that a fast wrong
// answer shows. The peer script peer_singular.sing times the same systems.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "../../tests/groebner/classic_ideals.h"
#include "groebner/buchberger.h"
#include "groebner/buchberger_zp.h"
#include "groebner/f4.h"
#include "groebner/f5.h"
#include "groebner/groebner.h"
#include "groebner/modular_groebner.h"

namespace orvanel {
namespace {

using namespace gbtest;

// System 0..3: cyclic-5, cyclic-6, katsura-6, katsura-7.
// Order code 2 is graded reverse lex, 0 lex.
std::vector<PolyQ> system_q(std::int64_t which, std::int32_t order = 2) {
    switch (which) {
    case 0: return parse_list(cyclic_texts(5), cyclic_vars(5), order);
    case 1: return parse_list(cyclic_texts(6), cyclic_vars(6), order);
    case 2: return parse_list(katsura_texts(6), katsura_vars(6), order);
    default: return parse_list(katsura_texts(7), katsura_vars(7), order);
    }
}

std::vector<PolyP> system_p(std::int64_t which, std::int32_t order = 2) {
    const auto q = system_q(which, order);
    std::vector<PolyP> out;
    for (const auto& f : q) {
        PolyP g(f.variables(), f.order_code(), f.parameter());
        for (const auto& t : f.terms()) {
            const mpz_class n = t.coefficient.num() % 32003;
            g.add_term(t.exponents, ModularIntRT(n.get_si(), 32003));
        }
        out.push_back(std::move(g));
    }
    return out;
}

// FNV-1a over exponents and coefficient texts, in the basis's order.
template <class C>
std::uint64_t fingerprint(const std::vector<Poly<C>>& basis) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (const auto& g : basis)
        for (const auto& t : g.terms()) {
            for (std::size_t i = 0; i < t.exponents.size(); ++i) mix(static_cast<std::uint64_t>(t.exponents[i]));
            if constexpr (std::is_same_v<C, Rational>) {
                for (const char c : t.coefficient.to_string()) mix(static_cast<unsigned char>(c));
            } else {
                mix(static_cast<std::uint64_t>(t.coefficient.value));
            }
        }
    return h;
}

template <class C>
void report(benchmark::State& state, const std::vector<Poly<C>>& basis) {
    state.counters["basis"] = static_cast<double>(basis.size());
    state.counters["fingerprint"] = static_cast<double>(fingerprint(basis) % 1000000007ull);
}

template <class C, class Run>
void run_bench(benchmark::State& state, const std::vector<Poly<C>>& gens, Run run) {
    std::vector<Poly<C>> basis;
    for (auto _ : state) {
        basis = run(gens);
        benchmark::DoNotOptimize(basis.data());
    }
    report(state, basis);
}

auto verified = [](auto r) {
    if (!r.verified) r.basis.clear();
    return r.basis;
};

void BM_Q_Dispatch(benchmark::State& s) { run_bench(s, system_q(s.range(0)), [](auto& g) { return compute_groebner_basis(g); }); }
void BM_Q_Modular(benchmark::State& s) { run_bench(s, system_q(s.range(0)), [](auto& g) { return verified(modular_groebner_basis(g)); }); }
void BM_Q_F4(benchmark::State& s) { run_bench(s, system_q(s.range(0)), [](auto& g) { return verified(groebner_f4(g)); }); }
void BM_Q_F5(benchmark::State& s) { run_bench(s, system_q(s.range(0)), [](auto& g) { return verified(groebner_f5(g)); }); }
void BM_Q_Buchberger(benchmark::State& s) { run_bench(s, system_q(s.range(0)), [](auto& g) { return verified(groebner_basis(g)); }); }
void BM_P_Dispatch(benchmark::State& s) { run_bench(s, system_p(s.range(0)), [](auto& g) { return compute_groebner_basis_zp(g); }); }
void BM_P_F4(benchmark::State& s) { run_bench(s, system_p(s.range(0)), [](auto& g) { return verified(groebner_f4_zp(g)); }); }
void BM_P_F5(benchmark::State& s) { run_bench(s, system_p(s.range(0)), [](auto& g) { return verified(groebner_f5_zp(g)); }); }
void BM_P_Buchberger(benchmark::State& s) { run_bench(s, system_p(s.range(0)), [](auto& g) { return verified(groebner_basis_zp(g)); }); }
void BM_Q_Lex(benchmark::State& s) { run_bench(s, system_q(s.range(0), 0), [](auto& g) { return compute_groebner_basis(g); }); }
void BM_P_Lex(benchmark::State& s) { run_bench(s, system_p(s.range(0), 0), [](auto& g) { return compute_groebner_basis_zp(g); }); }

#define SYSTEMS ArgNames({"system"})->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Q_Dispatch)->SYSTEMS;
BENCHMARK(BM_Q_Modular)->SYSTEMS;
BENCHMARK(BM_Q_F4)->SYSTEMS->Iterations(1);
BENCHMARK(BM_Q_F5)->SYSTEMS->Iterations(1);
BENCHMARK(BM_Q_Buchberger)->SYSTEMS->Iterations(1);
BENCHMARK(BM_P_Dispatch)->SYSTEMS;
BENCHMARK(BM_P_F4)->SYSTEMS;
BENCHMARK(BM_P_F5)->SYSTEMS;
BENCHMARK(BM_P_Buchberger)->SYSTEMS;
// Lexicographic: cyclic-5, cyclic-6, katsura-6.
#define LEX_SYSTEMS ArgNames({"system"})->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Q_Lex)->LEX_SYSTEMS;
BENCHMARK(BM_P_Lex)->LEX_SYSTEMS;

}  // namespace
}  // namespace orvanel
