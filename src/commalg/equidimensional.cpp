#include "commalg/equidimensional.h"

#include <algorithm>
#include <map>
#include <utility>

#include "commalg/decomposition_tests.h"
#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/ideal_ops.h"
#include "commalg/modular_zero_divisor.h"
#include "commalg/parametric_ideal.h"
#include "commalg/primary_decomposition.h"
#include "commalg/zero_dimensional.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/multivariate_gcd.h"

namespace orvanel {

namespace {

constexpr int kMaxParts = 256;
// The budget of the check that an ideal that does not split is unmixed
// before the grouping by dimension is tried instead, in milliseconds.
constexpr std::uint64_t kQuickCheckMs = 150;
// The budget of that grouping before the checks run to their end.
constexpr std::uint64_t kGroupingFirstMs = 400;

// A part: its reduced lexicographic basis, as answered, and its reduced
// graded reverse lexicographic basis, on which the next steps and the checks
// run (the lexicographic bases of these ideals can carry coefficients of
// hundreds of digits where the graded ones stay small).
// `unmixed` when the part is known to be unmixed: every part is a quotient
// of the ideals above it, whose associated primes it shares (Ass(I : J) ⊆
// Ass(I)), so the parts of an unmixed ideal are unmixed.
struct EquidimensionalPart {
    IdealGenerators lex;
    std::vector<PolyQ> graded;
    bool unmixed = false;
};

// True when the ideal of `gens`, of graded basis G (not the unit ideal), is a
// complete intersection (as many generators as its codimension; unmixed by
// Macaulay's unmixedness theorem) or zero-dimensional.
bool evidently_unmixed(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G) {
    if (G.empty()) return true;
    const std::size_t n = G.front().variables().size();
    const std::int64_t codimension =
        static_cast<std::int64_t>(n) - ideal_dimension(G, static_cast<std::uint32_t>(n));
    return static_cast<std::int64_t>(std::min(gens.size(), G.size())) <= codimension ||
           codimension == static_cast<std::int64_t>(n);
}

// G : H for graded bases G of an ideal and H of one containing it, as its
// reduced graded basis: the intersection of G : h over the elements h of H
// outside G (G : h is the whole ring for the others), each quotient and
// intersection under graded reverse lex. The elements are taken smallest
// first (their quotients are the cheapest), and an h is passed over when the
// meet M so far times h lies in G (then M ⊆ G : h, and the meet would not
// change): a reduction of a few products by G in place of an elimination.
// The meet often is G : H after the first quotient.
std::vector<PolyQ> quotient_by_saturation(const std::vector<PolyQ>& G, const std::vector<PolyQ>& H) {
    std::vector<const PolyQ*> order;
    for (const PolyQ& h : H) order.push_back(&h);
    std::stable_sort(order.begin(), order.end(), [](const PolyQ* a, const PolyQ* b) {
        return std::pair(a->total_degree(), a->terms().size()) < std::pair(b->total_degree(), b->terms().size());
    });
    std::vector<PolyQ> meet;
    bool first = true;
    for (const PolyQ* h : order) {
        check_wall_clock();
        if (basis_contains(G, {*h})) continue;
        if (!first) {
            std::vector<PolyQ> products;
            for (const PolyQ& m : meet) products.push_back(m * with_order(*h, m.order_code()));
            if (basis_contains(G, products)) continue;
        }
        std::vector<PolyQ> q = graded_basis(graded_quotient(G, *h), "equidimensional_decomposition");
        meet = first ? std::move(q) : graded_intersection(meet, q);
        first = false;
    }
    if (first) return graded_basis(unit_ideal_over(G.front().variables()), "equidimensional_decomposition");
    return meet;
}

// The parts of the ideal I into `out`. `known_graded`, when given, is the
// reduced graded basis of I (that of a quotient found one level up); the
// graded basis of I is left in `graded_of_input` when that is given.
void parts_into(const IdealGenerators& I, const std::vector<PolyQ>* known_graded, std::uint64_t n, int depth,
                bool unmixed_above, std::vector<EquidimensionalPart>& out,
                std::vector<PolyQ>* graded_of_input = nullptr) {
    check_wall_clock();
    if (depth > kMaxParts) throw Error(kErrLimit, "equidimensional_decomposition: more than 256 parts");
    const std::vector<std::string> vars = ideal_variables(I);
    const std::vector<PolyQ> G = reduced_basis(I, "equidimensional_decomposition");
    if (has_unit(G)) return;
    if (G.empty()) {
        out.push_back({zero_ideal_over(vars), {}, true});
        return;
    }
    // From the generators, under graded reverse lex: the saturation and the
    // quotient below are far faster there than from the lexicographic basis.
    const std::vector<PolyQ> graded =
        known_graded ? *known_graded : graded_basis(nonzero_generators(I), "equidimensional_decomposition");
    if (graded_of_input) *graded_of_input = graded;
    const bool unmixed = unmixed_above || evidently_unmixed(nonzero_generators(I), graded);
    if (is_zero_dimensional(G)) return out.push_back({G, graded, unmixed});
    const std::vector<std::uint64_t> S = independent_variables(G, n);
    if (S.empty()) return out.push_back({G, graded, unmixed});
    PolyQ f(vars, Rational::one());
    for (std::uint64_t s : S) f = f * variable(vars, s);
    const std::vector<PolyQ> H = graded_saturation(nonzero_generators(I), f);
    // H contains G, so the two are equal when H reduces to zero by G.
    if (basis_contains(graded, H)) return out.push_back({G, graded, unmixed});
    out.push_back({lex_basis_through_graded(H, "equidimensional_decomposition"), H, unmixed});
    // G : H strictly contains G: f^k H ⊆ G for some k, and no power of f lies in G.
    const std::vector<PolyQ> quotient = quotient_by_saturation(graded, H);
    IdealGenerators next;
    for (const PolyQ& g : quotient) next.push_back(with_order(g, MonomialOrder::lex));
    parts_into(next, &quotient, n, depth + 1, unmixed, out);
}

// True when the part is shown unmixed: by an ideal above it, as a
// hypersurface, a complete intersection or a zero-dimensional ideal, or when
// none of its associated primes meets Q[U] for a maximal independent set U
// (every denominator is a nonzerodivisor): then all have dimension |U|.
bool unmixed_certified(const EquidimensionalPart& part) {
    if (part.unmixed) return true;
    const IdealGenerators& E = part.lex;
    const std::vector<PolyQ> gens = nonzero_generators(E);
    if (gens.size() == 1 && !gens.front().is_constant()) return true;
    const std::vector<PolyQ>& G = part.graded;
    if (G.empty()) return true;
    if (has_unit(G)) return false;
    const std::vector<std::string>& vars = ideal_variables(E);
    if (evidently_unmixed(gens, G)) return true;
    const ParametricIdeal view = parametric_ideal(G, vars, maximal_independent_set(G, vars.size()));
    if (view.basis.size() == 1) {
        // (g): a factor of a leading coefficient is a zero divisor exactly
        // when it divides g, so one is when gcd(g, coefficient) is not constant.
        for (const PolyQ& lc : parameter_leading_coefficients(view))
            if (!poly_gcd_multivariate(view.basis.front(), lc).is_constant()) return false;
        return true;
    }
    // h is a zero divisor modulo E exactly when E : h is larger than E; the
    // quotient under graded reverse lex from E's graded basis. A denominator
    // that divides zero modulo a prime ends the check first: the part is then
    // most likely mixed, and a part wrongly left uncertified only sends the
    // caller to the grouping by dimension, which gives the same answer.
    const std::vector<PolyQ> denominators = to_original(parameter_denominators(view), view);
    for (const PolyQ& h : denominators)
        if (zero_divisor_modulo_prime(G, h).value_or(false)) return false;
    for (const PolyQ& h : denominators)
        if (!basis_contains(G, graded_quotient(G, h))) return false;
    return true;
}

}  // namespace

std::vector<std::uint64_t> independent_variables(const std::vector<PolyQ>& G, std::uint64_t n) {
    std::vector<bool> in(static_cast<std::size_t>(n), true);
    std::vector<Monomial> leads;
    for (const PolyQ& p : G)
        if (!p.is_zero()) leads.push_back(p.leading_monomial());
    for (bool removed = true; removed;) {
        check_wall_clock();
        removed = false;
        for (const Monomial& m : leads) {
            bool lives = true, positive = false;
            std::size_t smallest = 0;
            for (std::size_t k = m.size(); k-- > 0;)
                if (m[k] > 0) {
                    positive = true;
                    smallest = k;
                    if (k >= in.size() || !in[k]) lives = false;
                }
            if (lives && positive) {
                in[smallest] = false;
                removed = true;
                break;
            }
        }
    }
    std::vector<std::uint64_t> out;
    for (std::size_t k = 0; k < in.size(); ++k)
        if (in[k]) out.push_back(k);
    return out;
}

std::vector<IdealGenerators> equidimensional_parts(const IdealGenerators& I, std::uint64_t n) {
    std::vector<EquidimensionalPart> parts;
    parts_into(I, nullptr, std::min<std::uint64_t>(n, ideal_variables(I).size()), 0, false, parts);
    std::vector<IdealGenerators> out;
    for (EquidimensionalPart& p : parts) out.push_back(std::move(p.lex));
    return out;
}

namespace {

// The primary components of I grouped by the dimension of their primes,
// the top dimension first, the components of one dimension met (pieces shown
// unmixed on the way come whole: grouped, they meet in the same).
std::vector<IdealGenerators> decomposition_by_dimension(const IdealGenerators& I, std::uint64_t n) {
    const std::vector<std::string> vars = ideal_variables(I);
    std::map<std::int64_t, std::vector<IdealGenerators>, std::greater<>> by_dimension;
    for (const PrimaryComponent& c : equidimensional_pieces(I, n)) {
        const std::int64_t d =
            ideal_dimension(graded_basis(c.prime, "equidimensional_decomposition"), static_cast<std::uint32_t>(vars.size()));
        by_dimension[d].push_back(c.primary);
    }
    // Components all of one dimension meet in I itself.
    if (by_dimension.size() == 1 && by_dimension.begin()->second.size() > 1)
        return {lex_basis_through_graded(nonzero_generators(I), "equidimensional_decomposition")};
    // Several components of one dimension meet under graded reverse lex,
    // the lexicographic basis taken once at the end.
    std::vector<IdealGenerators> out;
    for (auto& [d, group] : by_dimension) {
        if (group.size() == 1) {
            out.push_back(std::move(group.front()));
            continue;
        }
        std::vector<PolyQ> meet = graded_basis(group.front(), "equidimensional_decomposition");
        for (std::size_t k = 1; k < group.size(); ++k)
            meet = graded_intersection(meet, graded_basis(group[k], "equidimensional_decomposition"));
        out.push_back(lex_basis_through_graded(meet, "equidimensional_decomposition"));
    }
    return out;
}

}  // namespace

bool shown_unmixed(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& L) {
    if (L.empty()) return true;
    if (has_unit(L)) return false;
    EquidimensionalPart part{L, graded_basis(gens, "equidimensional_decomposition"), false};
    return unmixed_certified(part);
}

std::vector<IdealGenerators> equidimensional_decomposition(const IdealGenerators& I, std::uint64_t n) {
    std::vector<EquidimensionalPart> found;
    std::vector<PolyQ> graded_of_input;
    parts_into(I, nullptr, std::min<std::uint64_t>(n, ideal_variables(I).size()), 0, false, found, &graded_of_input);
    std::vector<IdealGenerators> parts;
    for (const EquidimensionalPart& p : found) parts.push_back(p.lex);
    if (parts.empty() || is_zero_ideal(parts.front())) return parts;
    if (nonzero_generators(I).size() == 1) {
        // A hypersurface (f): its parts are principal, generated by coprime
        // factors of f ((f) : x_S^∞ takes the monomial factor m in x_S out, and
        // (f) : (f/m) = (m)), so they meet in (f) without a check, and each is
        // unmixed. Every prime of (f) has codimension one, so the grouping by
        // dimension below would make one group, (f) itself, as its reduced
        // lexicographic basis.
        if (std::all_of(found.begin(), found.end(), unmixed_certified)) return parts;
        return {lex_basis(I, "equidimensional_decomposition")};
    }
    // The parts meet in I when the graded basis of their intersection and
    // that of I reduce to zero by one another.
    const auto meet_in_ideal = [&] {
        std::vector<PolyQ> meet = found.front().graded;
        for (std::size_t k = 1; k < found.size(); ++k) meet = graded_intersection(meet, found[k].graded);
        return basis_contains(graded_of_input, meet) && basis_contains(meet, graded_of_input);
    };
    // The parts are the answer when each is shown unmixed and they meet in
    // I, else the grouping by dimension: the checks that the parts are
    // unmixed first, as the intersection costs more and decides only when
    // they all pass. For the ideal as its one part, a check that runs long is
    // set aside for a short attempt at the grouping, which decides alone when
    // it gives the ideal itself or several dimensions (an ideal shown unmixed
    // groups into itself).
    if (parts.size() == 1) {
        bool certified = false;
        if (run_within_budget(kQuickCheckMs, [&] { certified = unmixed_certified(found.front()); }))
            return certified ? parts : decomposition_by_dimension(I, n);
        std::vector<IdealGenerators> grouped;
        // A grouping that fails here leaves the answer to the check.
        const bool grouped_here =
            attempt_within_budget(kGroupingFirstMs, [&] { grouped = decomposition_by_dimension(I, n); });
        if (grouped_here && (grouped == parts || grouped.size() > 1)) return grouped;
        if (unmixed_certified(found.front())) return parts;
        return grouped_here ? grouped : decomposition_by_dimension(I, n);
    }
    if (std::all_of(found.begin(), found.end(), unmixed_certified) && meet_in_ideal()) return parts;
    return decomposition_by_dimension(I, n);
}

}  // namespace orvanel
