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

// True when the image modulo a prime of the homogenized graded basis of an
// unmixed ideal K of dimension d, with the c × c minors of the Jacobian matrix
// of F (c elements of K) added, shows dim V(K + minors) < d: at each minimal
// prime P of K the matrix of F, hence that of K's generators, has rank c
// modulo P, so the local ring of K at P is regular and K is radical there;
// with no embedded prime K is radical. The argument of the header, with F for
// the generators; the budget and the limits are those of the minors.
bool minors_prove_radical(const std::vector<PolyQ>& graded, const std::vector<PolyQ>& F, std::int64_t d) {
    const std::vector<std::string>& vars = graded.front().variables();
    const auto n = static_cast<std::uint32_t>(vars.size());
    const std::uint64_t c = F.size();
    if (c > kMaxMinorSize || minor_selections(n, c, kMaxSelections) > kMaxSelections) return false;
    // The homogenizations of the graded basis, which generate that of K, and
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

// The codimension c of a complete intersection I of the nonzero generators
// F, with its dimension d = n - c; nothing when I is not one.
std::optional<std::int64_t> complete_intersection_dimension(const std::vector<PolyQ>& F,
                                                            const std::vector<PolyQ>& graded) {
    if (F.empty() || graded.empty()) return std::nullopt;
    const auto n = static_cast<std::uint32_t>(graded.front().variables().size());
    const std::int64_t d = ideal_dimension(graded, n);
    if (d < 0 || F.size() != n - static_cast<std::uint64_t>(d)) return std::nullopt;
    return d;
}

// c elements of K's graded basis G, each a combination of all with small
// fixed coefficients, as the rows of a Jacobian matrix whose c × c minors
// stand for those of all of K's generators.
std::vector<PolyQ> combinations(const std::vector<PolyQ>& G, std::uint64_t c) {
    std::vector<PolyQ> out;
    for (std::uint64_t i = 0; i < c; ++i) {
        PolyQ f = G.front() * Rational(0);
        for (std::size_t j = 0; j < G.size(); ++j)
            f = f + G[j] * Rational(static_cast<std::int32_t>(1 + (7 * (i + 1) * (j + 3) + 5 * i * i) % 19));
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace

bool proves_complete_intersection_radical(const std::vector<PolyQ>& generators, const std::vector<PolyQ>& graded) {
    const std::vector<PolyQ> F = nonzero_generators(generators);
    const std::optional<std::int64_t> d = complete_intersection_dimension(F, graded);
    return d && minors_prove_radical(graded, F, *d);
}

std::optional<std::vector<PolyQ>> complete_intersection_radical(const std::vector<PolyQ>& generators,
                                                                const std::vector<PolyQ>& graded) {
    const std::vector<PolyQ> F = nonzero_generators(generators);
    const std::optional<std::int64_t> d = complete_intersection_dimension(F, graded);
    if (!d) return std::nullopt;
    const std::vector<std::string>& vars = graded.front().variables();
    const auto n = static_cast<std::uint32_t>(vars.size());
    const std::uint64_t c = F.size();
    if (c > kMaxMinorSize || minor_selections(n, c, kMaxSelections) > kMaxSelections) return std::nullopt;
    // K = I : M, the meet over the minors m of I : m.
    std::vector<PolyQ> K;
    for (const PolyQ& minor : jacobian_minors(F, c, n)) {
        if (minor.is_zero()) continue;
        const std::vector<PolyQ> quotient = graded_quotient(graded, minor);
        K = K.empty() ? graded_basis(quotient, "radical") : graded_intersection(K, quotient);
    }
    if (K.empty() || has_unit(K)) return std::nullopt;
    K = graded_basis(K, "radical");
    if (!minors_prove_radical(K, combinations(K, c), *d)) return std::nullopt;
    return K;
}

}  // namespace orvanel
