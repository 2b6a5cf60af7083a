#include "commalg/modular_zero_divisor.h"

#include "commalg/decomposition_util.h"
#include "commalg/ideal_ops.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/monomial_table.h"

namespace orvanel {

namespace {

// The prime of the images: fixed, so that answers do not vary between runs.
constexpr std::uint32_t kPrime = 2147483629u;  // the largest prime below 2^31

// Pairs each image may take: these are small systems; one past it is left to
// the exact test.
constexpr std::uint64_t kMaxPairs = 2000;

}  // namespace

std::optional<bool> zero_divisor_modulo_prime(const std::vector<PolyQ>& G, const PolyQ& h) {
    if (G.empty()) return h.is_zero();
    const std::vector<std::string>& vars = G.front().variables();
    // E ∩ (h) is the part free of t of the ideal of t·E and (1 - t)·h, under
    // an order eliminating t; it holds h·E, and h divides zero modulo E
    // exactly when it holds more.
    std::vector<std::string> tvars{fresh_name(vars, "t")};
    tvars.insert(tvars.end(), vars.begin(), vars.end());
    gb::MonomialTable table(tvars.size(), gb::Order::elimination);
    const PolyQ t = variable(tvars, 0);
    const PolyQ ht = h.with_variables(tvars);
    const PolyQ one(tvars, Rational::one());
    std::vector<gb::ModpPoly> system, multiples;
    const auto add = [&](std::vector<gb::ModpPoly>& to, const PolyQ& f) {
        auto image = gb::to_modp(f, table, kPrime);
        if (!image) return false;
        // A term that vanishes modulo p (a leading one, say) could change the basis's shape.
        if (image->size() != f.terms().size()) return false;
        to.push_back(std::move(*image));
        return true;
    };
    for (const PolyQ& g : G) {
        const PolyQ gt = g.with_variables(tvars);
        if (!add(system, t * gt) || !add(multiples, ht * gt)) return std::nullopt;
    }
    if (!add(system, (one - t) * ht)) return std::nullopt;
    gb::F4Options options;
    options.max_pairs = kMaxPairs;
    options.parallel = false;
    gb::GbStats stats;
    const std::vector<gb::ModpPoly> meet = gb::f4_modp(table, std::move(system), kPrime, options, stats);
    if (stats.pair_limit_reached) return std::nullopt;
    const std::vector<gb::ModpPoly> product = gb::f4_modp(table, std::move(multiples), kPrime, options, stats);
    if (stats.pair_limit_reached) return std::nullopt;
    std::vector<gb::ModpPoly> free_of_t;
    for (const gb::ModpPoly& f : meet)
        if (table.exponents(f.mons.front())[0] == 0) free_of_t.push_back(f);
    for (const gb::ModpPoly& r : gb::normal_forms_modp(table, product, free_of_t, kPrime, false))
        if (!r.empty()) return true;
    return false;
}

}  // namespace orvanel
