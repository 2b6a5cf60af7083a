// Gröbner bases of the classic systems (cyclic-5, cyclic-6, katsura-6,
// katsura-7) in graded reverse lexicographic order, over Q and modulo 32003,
// through the dispatching entry and through each algorithm, and the first
// three in lexicographic order through the dispatching entries. Each benchmark
// reports the basis size and a fingerprint of the basis, so that a fast wrong
// answer shows. The peer script peer_singular.sing times the same systems.
// BM_P_LexWide: four random systems of three generators in x, y, z, in
// lexicographic order modulo 10^12 + 39 (the route of gbp); the peer script
// peer_singular_gbp_wide.sing times them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "../../tests/groebner/classic_ideals.h"
#include "groebner/buchberger.h"
#include "groebner/buchberger_zp.h"
#include "groebner/f4.h"
#include "groebner/f5.h"
#include "groebner/fglm.h"
#include "groebner/groebner_zp_wide.h"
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

// Random three-generator systems (coefficients in [-30, 30]): three dense
// quadrics twice, two quadrics and a cubic, a cubic and two quadrics.
const std::vector<std::string> kWideSystems[] = {
    {"12*z^2 + 25*y*z - 3*y^2 + 5*x*y + 8*x^2 - 18*y + 12*x - 21",
     "28*z^2 - 16*y*z - 6*x*z + x^2 + 17*z - 7*y + 23*x",
     "-12*z^2 - 16*y*z - 24*y^2 + 17*x*z - 19*x*y - 30*x^2"},
    {"-16*z^2 + 30*y^2 + 19*x*z + 28*x*y - 27*z + 19*y", "5*y*z - 5*y^2 + 12*x*y - 24*x^2 - 8*x",
     "16*z^2 - 15*y*z + 29*y^2 - 21*x*y - 16*x^2 - 27*z + 15"},
    {"19*z^2 + 16*y*z - 30*y^2 + 13*x*z + 3*x*y - 5*x^2", "18*z^2 - 12*y*z + 2*y^2 - 20*x*z + 23*x^2 - 11*z - 18*x",
     "-20*y^2*z - 20*x*z^2 - 8*x*y*z - 7*x^3 - 22*y^2 + 27*z"},
    {"-11*y^2*z - 10*x*y*z - 8*x*y^2 + 16*x^2*z + 14*x^3 - 4*y*z + 7*x*y",
     "25*z^2 + 6*y*z + 29*y^2 - 11*x^2 + 17*z - 9", "2*z^2 + 18*y*z - 15*x*y + 4*x^2 + 6*y"},
};

std::vector<PolyP> system_wide(std::int64_t which) {
    return parse_list<ModularIntRT>(kWideSystems[which], {"x", "y", "z"}, 0, 1000000000039);
}

// The route of gbp: change of order for zero-dimensional ideals, else directly.
std::vector<PolyP> gbp_route(const std::vector<PolyP>& gens) {
    if (auto lex = gb::lex_basis_by_conversion_zp(gens)) return std::move(*lex);
    return groebner_basis_zp_wide(gens);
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
void BM_P_LexWide(benchmark::State& s) { run_bench(s, system_wide(s.range(0)), gbp_route); }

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
BENCHMARK(BM_P_LexWide)->SYSTEMS->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanel
