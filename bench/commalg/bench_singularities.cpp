// Singularity workloads: Milnor numbers of 50 random plane-curve germs (terms
// of degree 3 to 7 with small coefficients) and genera of 40 random plane
// curves of degree 4 and 5 with a singular point forced at the origin. The
// checksum counters show a fast wrong answer. A peer (Singular: milnor and
// genus from its libraries) took 62 ms for the Milnor numbers and 4.7 s for
// the genera on this machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "commalg/plane_curves.h"
#include "commalg/singularities.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"

namespace orvanel {
namespace {

PolyQ random_curve(std::mt19937& rng, int low, int high, int terms) {
    std::uniform_int_distribution<int> coef(-5, 5), deg(low, high);
    PolyQ::TermList t;
    for (int k = 0; k < terms; ++k) {
        const int d = deg(rng);
        const int i = std::uniform_int_distribution<int>(0, d)(rng);
        const int c = coef(rng);
        if (c) t.push_back({Monomial{i, d - i}, Rational(c)});
    }
    t.push_back({Monomial{low, 0}, Rational(1)});
    t.push_back({Monomial{0, low + 1}, Rational(1)});
    return PolyQ::from_terms({"x", "y"}, 0, PolyQ::kDefaultParameter, std::move(t));
}

void BM_MilnorNumbers(benchmark::State& state) {
    std::mt19937 rng(7);
    std::vector<PolyQ> curves;
    for (int k = 0; k < 50; ++k) curves.push_back(random_curve(rng, 3, 7, 6));
    std::uint64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const auto& f : curves) sum += milnor_number(f).value_or(0);
    }
    state.counters["sum"] = static_cast<double>(sum);
}
BENCHMARK(BM_MilnorNumbers)->Unit(benchmark::kMillisecond);

std::string singular_text(const PolyQ& f) {
    std::string out;
    for (const auto& t : f.terms()) {
        std::string c = t.coefficient.to_string();
        if (!out.empty() && c.front() != '-') out += "+";
        out += c;
        for (std::size_t i = 0; i < f.num_variables(); ++i)
            out += "*" + f.variables()[i] + "^" + std::to_string(t.exponents.get(i));
    }
    return out;
}

/// Milnor and Tjurina numbers of every germ, one pass, with their sums and the
/// number of infinite ones as counters.
void milnor_tjurina_pass(benchmark::State& state, const std::vector<PolyQ>& germs) {
    std::uint64_t mu = 0, tau = 0, infinite = 0;
    for (auto _ : state) {
        mu = tau = infinite = 0;
        for (const auto& f : germs) {
            const auto m = milnor_number(f), t = tjurina_number(f);
            m ? mu += *m : ++infinite;
            t ? tau += *t : ++infinite;
        }
    }
    state.counters["mu"] = static_cast<double>(mu);
    state.counters["tau"] = static_cast<double>(tau);
    state.counters["inf"] = static_cast<double>(infinite);
}

// Milnor and Tjurina numbers of 500 curves of the same generator, one pass: a
// whole-process workload timed against peer_singularities.sing, which holds
// these curves (ORVANEL_PRINT_CURVES=1 prints them in its syntax). Whole
// processes on this machine, A/B medians of 15 alternating rounds: 0.57 in
// cpu time, 0.64 in wall time (the rational standard bases before the modular
// route: 7.96 and 7.39 over 5 rounds).
void BM_MilnorTjurina500(benchmark::State& state) {
    std::mt19937 rng(7);
    std::vector<PolyQ> curves;
    for (int k = 0; k < 500; ++k) curves.push_back(random_curve(rng, 3, 7, 6));
    if (std::getenv("ORVANEL_PRINT_CURVES"))
        for (const auto& f : curves) std::printf("%s,\n", singular_text(f).c_str());
    milnor_tjurina_pass(state, curves);
}
BENCHMARK(BM_MilnorTjurina500)->Unit(benchmark::kMillisecond)->Iterations(1);

// Four-variable germs whose staircase closes late: three monomials of degree
// 6 to 8 in which every variable occurs, with small coefficients, plus pure
// powers x^a + y^b + z^c + w^d with a, ..., d in 14..23. The seed comes from
// ORVANEL_GERM_SEED (default 1); ORVANEL_PRINT_GERMS=1 prints the germs in
// Singular's syntax for peer_singularities.sing.
PolyQ late_staircase_germ(std::mt19937& rng) {
    std::uniform_int_distribution<int> degree(6, 8), variable(0, 3), power(14, 23), coef(1, 3), sign(0, 1);
    PolyQ::TermList t;
    std::vector<std::vector<int>> seen;
    while (seen.size() < 3) {
        std::vector<int> e(4, 1);
        for (int k = degree(rng) - 4; k > 0; --k) ++e[static_cast<std::size_t>(variable(rng))];
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
        seen.push_back(e);
        const int c = coef(rng) * (sign(rng) ? -1 : 1);
        t.push_back({Monomial{e[0], e[1], e[2], e[3]}, Rational(c)});
    }
    for (int i = 0; i < 4; ++i) {
        std::vector<int> e(4, 0);
        e[static_cast<std::size_t>(i)] = power(rng);
        t.push_back({Monomial{e[0], e[1], e[2], e[3]}, Rational(1)});
    }
    return PolyQ::from_terms({"x", "y", "z", "w"}, 0, PolyQ::kDefaultParameter, std::move(t));
}

// Milnor and Tjurina numbers of 8 germs of the family, one pass, against the
// last part of peer_singularities.sing (Singular's milnor and tjurina in ds).
// Tuned on seeds 1 and 3, measured on seed 4, processor time on this machine
// in one session: this benchmark 0.68 s for all 16 numbers, and no germ above
// 0.4 s by whole process; Singular 0.1 to 31 s on five germs (32 to 37 s in
// all over two runs), and more than two minutes on each of the other three
// (its answers agree where it has them).
void BM_LateStaircaseGerms(benchmark::State& state) {
    const char* seed = std::getenv("ORVANEL_GERM_SEED");
    std::mt19937 rng(seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u);
    std::vector<PolyQ> germs;
    for (int k = 0; k < 8; ++k) germs.push_back(late_staircase_germ(rng));
    if (std::getenv("ORVANEL_PRINT_GERMS"))
        for (const auto& f : germs) std::printf("%s,\n", singular_text(f).c_str());
    std::fflush(stdout);
    milnor_tjurina_pass(state, germs);
}
BENCHMARK(BM_LateStaircaseGerms)->Unit(benchmark::kMillisecond)->Iterations(1);

// Germs whose singularity is not isolated, so that both numbers are infinite,
// one benchmark each (the argument indexes the table); the counter inf is 2
// when both are found infinite. Processor time of both numbers on this
// machine (busy): 4 to 25 ms for the first four and x*y*z*w, 225 to 620 ms for
// the others while every rising degree cap was tried first, each leaving the
// staircase open; 12 to 25 microseconds each with the uncapped run tried first
// in a small budget.
struct NonIsolatedGerm {
    const char* text;
    std::vector<std::string> vars;
};
const NonIsolatedGerm kNonIsolatedGerms[] = {
    {"x^2*y^2", {"x", "y"}},         {"x*y*z", {"x", "y", "z"}},           {"(x^2 - y^3)^2", {"x", "y"}},
    {"x^2", {"x", "y"}},             {"x^2*y^2 + z^2", {"x", "y", "z"}},   {"(x*y + z^3)^2", {"x", "y", "z"}},
    {"x^2 + y^2*z^2", {"x", "y", "z"}}, {"x*y*z + x^3", {"x", "y", "z"}}, {"x*y*z*w", {"x", "y", "z", "w"}},
};

void BM_NonIsolatedGerm(benchmark::State& state) {
    const NonIsolatedGerm& g = kNonIsolatedGerms[state.range(0)];
    Context ctx;
    const std::optional<PolyQ> f = expr_to_poly(ctx, ctx.parse(g.text), g.vars);
    if (!f) {
        state.SkipWithError("not a polynomial");
        return;
    }
    state.SetLabel(g.text);
    milnor_tjurina_pass(state, {*f});
}
BENCHMARK(BM_NonIsolatedGerm)
    ->DenseRange(0, static_cast<int>(std::size(kNonIsolatedGerms)) - 1)
    ->Unit(benchmark::kMillisecond);

// Twelve random germs p^2*q + r^2 in three variables, p and r of degree 1 to 3
// through the origin with small coefficients, q a random polynomial of degree
// at most 2: not isolated, since the curve p = r = 0 through the origin is
// critical. Each germ's two numbers run under a limit of 10 s, as a command
// would (the counter limit counts the germs that reach it; they are out of
// reach before and after). The seed comes from ORVANEL_GERM_SEED (default 1);
// ORVANEL_PRINT_GERMS=1 prints the germs. Processor time on this machine
// (busy), seed 1, on which the budget of the first uncapped run was chosen:
// 45.5 s (six germs took 2 to 15 s each) while the rising degree caps were
// tried first, 1.07 s after. Fresh seeds 3 and 4, by whole commands under a
// 20 s limit: the germs that took 0.5 to 18.6 s each now take at most 0.02 s,
// the others within 0.3 s as before, and the same five end at the limit.
PolyQ random_through_origin(std::mt19937& rng, int low, int high, int terms) {
    std::uniform_int_distribution<int> coef(-3, 3), deg(low, high), split(0, 100);
    PolyQ::TermList t;
    for (int k = 0; k < terms; ++k) {
        const int d = deg(rng), a = split(rng) % (d + 1), b = split(rng) % (d - a + 1), c = coef(rng);
        if (c) t.push_back({Monomial{a, b, d - a - b}, Rational(c)});
    }
    t.push_back({Monomial{low, 0, 0}, Rational(1)});
    return PolyQ::from_terms({"x", "y", "z"}, 0, PolyQ::kDefaultParameter, std::move(t));
}

void BM_NonIsolatedRandomGerms(benchmark::State& state) {
    const char* seed = std::getenv("ORVANEL_GERM_SEED");
    std::mt19937 rng(seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u);
    std::vector<PolyQ> germs;
    for (int k = 0; k < 12; ++k) {
        const PolyQ p = random_through_origin(rng, 1, 3, 3), r = random_through_origin(rng, 1, 3, 3);
        PolyQ q = random_through_origin(rng, 0, 2, 3);
        germs.push_back(p * p * q + r * r);
    }
    if (std::getenv("ORVANEL_PRINT_GERMS"))
        for (const auto& f : germs) std::printf("%s,\n", singular_text(f).c_str());
    std::fflush(stdout);
    std::uint64_t infinite = 0, limited = 0;
    for (auto _ : state) {
        infinite = limited = 0;
        for (const auto& f : germs) {
            try {
                const ScopedWallClockLimit limit(10000);
                infinite += !milnor_number(f).has_value();
                infinite += !tjurina_number(f).has_value();
            } catch (const Error& e) {
                if (e.code() != kErrWallClock) throw;
                ++limited;
            }
        }
    }
    state.counters["inf"] = static_cast<double>(infinite);
    state.counters["limit"] = static_cast<double>(limited);
}
BENCHMARK(BM_NonIsolatedRandomGerms)->Unit(benchmark::kMillisecond);

void BM_Genera(benchmark::State& state) {
    std::mt19937 rng(11);
    std::vector<PolyQ> curves;
    for (int k = 0; k < 40; ++k) curves.push_back(random_curve(rng, 2, 4 + k % 2, 8));
    std::int64_t sum = 0, failed = 0;
    for (auto _ : state) {
        sum = failed = 0;
        for (const auto& f : curves) {
            const GenusResult g = plane_curve_genus(f);
            g.ok ? sum += g.genus : ++failed;
        }
    }
    state.counters["sum"] = static_cast<double>(sum);
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_Genera)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
