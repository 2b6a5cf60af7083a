#include "groebner/groebner.h"

#include <algorithm>

#include "groebner/buchberger.h"
#include "groebner/f4.h"
#include "groebner/f5.h"
#include "groebner/fglm.h"
#include "groebner/multimodular.h"
#include "groebner/q_input.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Processor time of the attempt by F4 over Q ahead of F5 over Z, in milliseconds.
constexpr std::uint64_t kF4AttemptMs = 200;

// The measures the choice of algorithm reads.
struct Shape {
    std::size_t n = 0;         // generators
    std::size_t v = 0;         // variables of the first
    std::uint32_t d = 0;       // greatest total degree of a term
    std::size_t bits = 0;      // greatest numerator bit length (after making monic)
    bool homogeneous = true;   // every generator homogeneous
};

Shape measure(const std::vector<PolyQ>& gens) {
    Shape s;
    s.n = gens.size();
    s.v = gens[0].num_variables();
    for (const auto& g : gens) {
        const std::uint32_t first = g.terms().front().exponents.total_degree();
        for (const auto& t : g.terms()) {
            const std::uint32_t deg = t.exponents.total_degree();
            s.d = std::max(s.d, deg);
            if (deg != first) s.homogeneous = false;
            s.bits = std::max(s.bits, mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2));
        }
    }
    return s;
}

}  // namespace

std::vector<PolyQ> compute_groebner_basis(std::vector<PolyQ> generators, int option) {
    auto in = gb::prepare_q(generators);
    if (!in) return zero_ideal_basis();
    std::vector<PolyQ> gens = std::move(in->gens);
    for (auto& g : gens)
        if (!g.leading_coefficient().is_one()) g = g.monic();
    const Shape s = measure(gens);

    auto accept = [](GroebnerResult r, std::vector<PolyQ>& out) {
        if (!r.verified) return false;
        out = std::move(r.basis);
        return true;
    };
    std::vector<PolyQ> out;
    const bool small = s.d <= 3 && s.n <= 3 && s.v <= 4 && s.bits <= 64;
    if (small) {
        if (accept(groebner_basis(gens, option), out)) return out;
        if (accept(groebner_f5(gens, option), out)) return out;
        if (accept(groebner_f4(gens), out)) return out;
        return {};
    } else {
        if (auto lex = gb::lex_basis_by_conversion(gens)) return std::move(*lex);
        // A short direct attempt first: F5 over Q ends a small system before
        // the modular method has proven its first lift.
        if (auto direct = groebner_f5_within(gens, kDirectAttemptMs)) return std::move(*direct);
        // The modular method itself (its own fallback to Buchberger would come
        // before F5 here).
        gb::MultimodularOptions options;
        options.max_pairs = resource_limits().max_groebner_pairs;
        gb::MultimodularReport report;
        if (auto basis = gb::groebner_multimodular(gens, options, report)) {
            sort_basis_lex(*basis);
            return std::move(*basis);
        }
        // Past the modular method F4 over Q often ends in milliseconds where
        // F5 over Z runs into coefficient swell for a second or more (bases
        // of an ideal plus a few elements): a short attempt first.
        GroebnerResult f4;
        if (run_within_budget(kF4AttemptMs, [&] { f4 = groebner_f4(gens); }) && accept(std::move(f4), out)) return out;
        if (accept(groebner_f5(gens, option), out)) return out;
    }
    if (accept(groebner_f4(gens), out)) return out;
    if (accept(groebner_basis(gens, option), out)) return out;
    return {};
}

std::vector<PolyQ> groebner_basis_or_empty(std::vector<PolyQ> generators) {
    try {
        return compute_groebner_basis(std::move(generators), 0);
    } catch (const Error& e) {
        // The time and memory limits end the command: they are no failure of this basis.
        if (e.code() == kErrWallClock || memory_limit_reached(e)) throw;
        return {};
    }
}

}  // namespace orvanel
