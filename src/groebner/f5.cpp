/*
 * Runs the signature-based engine over Q and over Z/p and wraps its basis in a result. Each entry
 * point prepares its input first and returns the zero-ideal result when that yields nothing.
 * Otherwise the engine's counters travel with the basis into the finishing step, and the note is
 * filled in last, since it depends on the verified flag set by then. Rational input is computed on
 * integer polynomials.
 */
#include "groebner/f5.h"

#include <string>
#include <utility>

#include "groebner/f5_engine.h"
#include "groebner/q_input.h"
#include "groebner/zp_input.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// An unverified result keeps the note it already has, so the reason for failure survives; the
// counters are copied either way. Three pairs sharing a signature add 2 to rewrite_skips when one
// is reduced, 3 when the rewriter's pair is not among them.
template <class R>
void f5_note(R& r, const gb::F5Stats& stats) {
    r.product_criterion_skips = stats.koszul_skips;
    r.chain_criterion_skips = stats.rewrite_skips;
    if (!r.verified) return;
    r.note = "F5: " + std::to_string(stats.syzygies) + " syzygies found, " +
             std::to_string(stats.koszul_skips + stats.rewrite_skips) + " pairs skipped";
}

gb::GbStats as_gb_stats(const gb::F5Stats& s) {
    gb::GbStats out;
    out.pairs_reduced = s.pairs_reduced;
    out.pair_limit_reached = s.pair_limit_reached;
    return out;
}

}  // namespace

namespace {

GroebnerResult run_f5(gb::QInput& in) {
    std::vector<gb::ZPoly> gens;
    // Order matters: a nonzero generator's position becomes its signature index, and the engine
    // works through lower indices first.
    for (const auto& g : in.gens) gens.push_back(gb::to_zpoly(g, *in.table));
    gb::F5Stats stats;
    const auto basis = gb::f5(*in.table, gb::IntegerRing{}, std::move(gens), resource_limits().max_groebner_pairs, stats);
    GroebnerResult r = gb::finish_q(in, basis, as_gb_stats(stats), "F5: MAX_PAIRS limit reached",
                                    "F5: basis fails Groebner verification");
    f5_note(r, stats);
    return r;
}

}  // namespace

GroebnerResult groebner_f5(std::vector<PolyQ> generators, int /*option*/) {
    auto in = gb::prepare_q(generators);
    if (!in) return gb::zero_ideal_result();
    return run_f5(*in);
}

GroebnerResult groebner_f5_eliminating(std::vector<PolyQ> generators) {
    auto in = gb::prepare_q(generators, gb::Order::elimination);
    if (!in) return gb::zero_ideal_result();
    return run_f5(*in);
}

std::optional<std::vector<PolyQ>> groebner_f5_within(const std::vector<PolyQ>& generators,
                                                     std::uint64_t milliseconds) {
    GroebnerResult r;
    // The budget test comes first, so r is read only after a run that finished in time.
    if (!run_within_budget(milliseconds, [&] { r = groebner_f5(generators); }) || !r.verified) return std::nullopt;
    return std::move(r.basis);
}

GroebnerResultZp groebner_f5_zp(std::vector<PolyP> generators) {
    auto in = gb::prepare_zp(generators);
    if (!in) return gb::zero_ideal_zp();
    gb::F5Stats stats;
    // The images are copied, not moved, because finish_zp still receives the whole input.
    const auto basis =
        gb::f5(*in->table, gb::PrimeField{in->p}, in->images, resource_limits().max_groebner_pairs, stats);
    GroebnerResultZp r = gb::finish_zp(*in, basis, as_gb_stats(stats), "F5: MAX_PAIRS limit reached",
                                       "F5: basis fails Groebner verification");
    f5_note(r, stats);
    return r;
}

}  // namespace orvanel
