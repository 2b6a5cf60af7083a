#include "commalg/factor_primes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/ideal_ops.h"
#include "commalg/parametric_ideal.h"
#include "groebner/f4.h"
#include "groebner/groebner_result.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr int kMaxFactorLevels = 64;
// Elements past these are not factored: those of large bases can take
// seconds each, and split little that a smaller element does not.
constexpr std::uint32_t kMaxFactoredDegree = 8;
constexpr std::size_t kMaxFactoredTerms = 32;

// The distinct irreducible factors of f when they split it: two or more, or
// one of lower degree than f (f a power of it). Empty otherwise.
std::vector<PolyQ> splitting_factors(const PolyQ& f) {
    if (f.total_degree() < 2 || f.total_degree() > kMaxFactoredDegree || f.size() > kMaxFactoredTerms) return {};
    std::vector<PolyQ> factors = distinct_monic_factors(f);
    if (factors.size() >= 2) return factors;
    if (factors.size() == 1 && factors.front().total_degree() < f.total_degree()) return factors;
    return {};
}

std::size_t prime_basis_terms(const std::vector<PolyQ>& B) {
    std::size_t count = 0;
    for (const PolyQ& g : B) count += g.size();
    return count;
}

// The list with its element at `at` replaced by p: it generates I + (p) when
// the list generates I and p divides that element.
std::vector<PolyQ> with_element_replaced(std::vector<PolyQ> list, std::size_t at, const PolyQ& p) {
    list[at] = with_order(p, list[at].order_code());
    return list;
}

// The budget of F4 over Q on a piece's basis plus a factor, in milliseconds.
constexpr std::uint64_t kPieceF4Ms = 5;

// The graded basis of the ideal of `same`: below the top, a reduced graded
// basis and one factor, where F4 over Q ends in a fraction of a millisecond
// and the general way first spends a few on an attempt of F5 over Z that
// runs out. F4 under a short budget first there (every method ends in the
// same monic, sorted reduced basis).
std::vector<PolyQ> piece_basis(const std::vector<PolyQ>& same, bool basis_and_factor) {
    if (basis_and_factor) {
        GroebnerResult r;
        if (attempt_within_budget(kPieceF4Ms, [&] { r = groebner_f4(same); }) && r.verified) {
            std::vector<PolyQ> out;
            for (PolyQ& g : r.basis)
                if (!g.is_zero()) out.push_back(std::move(g));
            return out;
        }
    }
    return graded_basis(same, "minimal_primes");
}

// The pieces met so far in one search, by their graded bases: a piece met
// again (the same ideal reached by factors taken in another order) adds only
// primes its first visit added.
using SeenPieces = std::vector<std::vector<PolyQ>>;

// Primes of the ideal of gens, among which all its minimal primes of
// dimension at least `least`: a piece of lower dimension adds none. `same`
// generates the ideal of gens too, and is what its basis is computed from:
// below the top, the basis of the piece split plus the factor taken, where
// the list with one element replaced starts from scratch.
void primes_of_piece(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& same,
                     const std::vector<std::string>& vars, std::size_t least, int depth, SeenPieces& seen,
                     std::vector<IdealGenerators>& out) {
    check_wall_clock();
    if (depth > kMaxFactorLevels)
        throw Error(kErrLimit, "minimal_primes: more than 64 levels of splitting by factors");
    const std::vector<PolyQ> G = piece_basis(same, depth > 0);
    if (G.empty()) {
        out.push_back(zero_ideal_over(vars));
        return;
    }
    if (has_unit(G)) return;
    if (std::find(seen.begin(), seen.end(), G) != seen.end()) return;
    seen.push_back(G);
    if (least > 0 && maximal_independent_set(G, vars.size()).size() < least) return;
    // The generators first: they are what the caller wrote, often products.
    for (const std::vector<PolyQ>* list : {&gens, &G})
        for (std::size_t k = 0; k < list->size(); ++k) {
            const std::vector<PolyQ> factors = splitting_factors((*list)[k]);
            if (factors.empty()) continue;
            // A factor inside the ideal leaves one piece equal to the ideal:
            // nothing is split.
            const bool inside = std::any_of(factors.begin(), factors.end(), [&](const PolyQ& p) {
                return reduces_to_zero(with_order(p, MonomialOrder::graded_reverse_lex), G);
            });
            if (inside) continue;
            for (const PolyQ& p : factors) {
                std::vector<PolyQ> plus = G;
                plus.push_back(with_order(p, MonomialOrder::graded_reverse_lex));
                primes_of_piece(with_element_replaced(*list, k, p), plus, vars, least, depth + 1, seen, out);
            }
            return;
        }
    for (IdealGenerators& P : minimal_primes_by_reduction(gens, least)) out.push_back(std::move(P));
}

// True when an element f of the list has a repeated factor and the product
// s of its distinct factors lies outside the ideal of G (a graded basis):
// s^e is a multiple of f, so s lies in the radical and the ideal is not its
// own radical.
bool square_free_part_outside(const std::vector<PolyQ>& list, const std::vector<PolyQ>& G) {
    for (const PolyQ& f : list) {
        const std::vector<PolyQ> factors = splitting_factors(f);
        if (factors.empty()) continue;
        PolyQ s(f.variables(), Rational::one());
        for (const PolyQ& p : factors) s = s * with_order(p, s.order_code());
        if (s.total_degree() == f.total_degree()) continue;
        if (!reduces_to_zero(with_order(s, MonomialOrder::graded_reverse_lex), G)) return true;
    }
    return false;
}

}  // namespace

bool splits_by_factors(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G) {
    for (const std::vector<PolyQ>* list : {&gens, &G})
        for (const PolyQ& f : *list)
            if (!splitting_factors(f).empty()) return true;
    return false;
}

std::vector<IdealGenerators> minimal_primes_by_factors(const IdealGenerators& gens, std::size_t least) {
    const std::vector<std::string> vars = ideal_variables(gens);
    const std::vector<PolyQ> nonzero = nonzero_generators(gens);
    if (nonzero.empty()) return {zero_ideal_over(vars)};
    std::vector<IdealGenerators> found;
    SeenPieces seen;
    primes_of_piece(nonzero, nonzero, vars, least, 0, seen, found);
    return minimal_ideals(found);
}

std::vector<PolyQ> graded_intersection_of_primes(const std::vector<IdealGenerators>& primes) {
    std::vector<std::vector<PolyQ>> graded;
    for (const IdealGenerators& P : primes) graded.push_back(graded_basis(P, "radical"));
    const auto by_terms = [](const std::vector<PolyQ>& a, const std::vector<PolyQ>& b) {
        return prime_basis_terms(a) < prime_basis_terms(b);
    };
    std::stable_sort(graded.begin(), graded.end(), by_terms);
    // Pairwise, in rounds: every intersection joins two of about the same
    // size, where intersecting one after another would carry an ever larger
    // basis through every step.
    while (graded.size() > 1) {
        std::vector<std::vector<PolyQ>> next;
        for (std::size_t k = 0; k + 1 < graded.size(); k += 2) next.push_back(graded_intersection(graded[k], graded[k + 1]));
        if (graded.size() % 2 == 1) next.push_back(std::move(graded.back()));
        graded = std::move(next);
        std::stable_sort(graded.begin(), graded.end(), by_terms);
    }
    return graded.front();
}

std::optional<std::vector<PrimaryComponent>> radical_ideal_components(const std::vector<PolyQ>& gens,
                                                                      const std::vector<PolyQ>& G,
                                                                      std::uint64_t budget_ms) {
    if (!splits_by_factors(gens, G)) return std::nullopt;
    std::vector<IdealGenerators> primes;
    bool radical = false;
    const auto find = [&] {
        const std::vector<PolyQ> G0 = graded_basis(gens, "primary_decomposition");
        // An element whose square-free part lies outside tells at once, before
        // the primes are sought, that the ideal is not radical (without a
        // basis G, the graded one's elements are looked at).
        if (square_free_part_outside(gens, G0) || square_free_part_outside(G.empty() ? G0 : G, G0)) return;
        primes = minimal_primes_by_factors(gens);
        if (primes.empty()) return;
        // One prime is the radical as it stands (a graded basis of it, from
        // its lex basis, can take long).
        radical = basis_contains(G0, primes.size() == 1 ? primes.front() : graded_intersection_of_primes(primes));
    };
    if (!attempt_within_budget(budget_ms, find) || !radical) return std::nullopt;
    std::vector<PrimaryComponent> out;
    for (IdealGenerators& P : primes) out.push_back({P, P});
    return out;
}

}  // namespace orvanel
