#include "commalg/radical_jacobian.h"

#include <string>

#include "commalg/ideal_ops.h"
#include "commalg/radical.h"
#include "commalg/zero_dimensional.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/multimodular.h"
#include "groebner/seq_ops.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Processor time of the minors and of the basis modulo p, in milliseconds:
// most come in a few milliseconds; a few take seconds, longer than the
// routes this proof saves.
constexpr std::uint64_t kMinorsBudgetMs = 2000;
// Past these the minors alone outweigh the proof: the size of the minors and
// the number of column selections C(n, c).
constexpr std::uint64_t kMaxMinorSize = 8;
constexpr std::uint64_t kMaxSelections = 100;
// Primes tried when one divides a denominator.
constexpr int kDenominatorPrimes = 3;

// The Krull dimension modulo a prime p of the ideal of the homogeneous
// `polys`: nothing when p divides a denominator; past the pair limit that of
// the whole space, which proves nothing.
std::optional<std::int64_t> dimension_modp(const std::vector<PolyQ>& polys, std::uint32_t p) {
    const gb::RingShape shape = gb::ring_shape_of(polys.front());
    const std::size_t n = shape.vars.size();
    gb::MonomialTable table(n, gb::engine_order(shape));
    const gb::PrimeField field{p};
    std::vector<gb::ModpPoly> images;
    for (const PolyQ& f : polys) {
        std::optional<gb::ModpPoly> image = gb::to_modp(f, table, p);
        if (!image) return std::nullopt;
        if (image->empty()) continue;
        gb::normalize_in_place(field, *image);
        images.push_back(std::move(*image));
    }
    gb::F4Options options;
    options.max_pairs = resource_limits().max_groebner_pairs;
    gb::GbStats stats;
    const std::vector<gb::ModpPoly> basis = gb::f4_modp(table, std::move(images), p, options, stats);
    if (stats.pair_limit_reached) return static_cast<std::int64_t>(n);
    std::vector<Monomial> leads;
    for (const gb::ModpPoly& g : basis) leads.push_back(table.to_monomial(g.mons.front()));
    return monomial_ideal_dimension(leads, n);
}

}  // namespace

bool proves_complete_intersection_radical(const std::vector<PolyQ>& generators, const std::vector<PolyQ>& graded) {
    const std::vector<PolyQ> F = nonzero_generators(generators);
    if (F.empty() || graded.empty()) return false;
    const std::vector<std::string>& vars = graded.front().variables();
    const auto n = static_cast<std::uint32_t>(vars.size());
    const std::int64_t d = ideal_dimension(graded, n);
    const std::uint64_t c = F.size();
    if (d < 0 || c != n - static_cast<std::uint64_t>(d)) return false;
    if (c > kMaxMinorSize || minor_selections(n, c, kMaxSelections) > kMaxSelections) return false;
    // The homogenizations of the graded basis, which generate that of I, and
    // of the minors, in one more variable.
    std::vector<std::string> hvars = vars;
    hvars.push_back(fresh_name(vars, "h"));
    std::vector<PolyQ> cone;
    for (const PolyQ& g : graded) cone.push_back(homogenized(g, hvars, MonomialOrder::graded_reverse_lex));
    std::optional<std::int64_t> dimension;
    const bool done = run_within_budget(kMinorsBudgetMs, [&] {
        for (const PolyQ& m : jacobian_minors(F, c, n))
            cone.push_back(homogenized(m.with_variables(vars), hvars, MonomialOrder::graded_reverse_lex));
        gb::PrimeSource primes;
        for (int k = 0; k < kDenominatorPrimes && !dimension; ++k) dimension = dimension_modp(cone, primes.next());
    });
    return done && dimension && *dimension <= d;
}

}  // namespace orvanel
