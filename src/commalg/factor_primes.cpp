#include "commalg/factor_primes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/ideal_ops.h"
#include "groebner/buchberger.h"
#include "groebner/fglm.h"
#include "groebner/multimodular.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr int kMaxFactorLevels = 64;
// The budget of a graded basis over Q of a positive-dimensional prime from
// its lex basis before the lift from images is tried, in milliseconds.
constexpr std::uint64_t kOverQFirstPrimeMs = 500;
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

void primes_of_piece(const std::vector<PolyQ>& gens, const std::vector<std::string>& vars, int depth,
                     std::vector<IdealGenerators>& out) {
    check_wall_clock();
    if (depth > kMaxFactorLevels)
        throw Error(kErrLimit, "minimal_primes: more than 64 levels of splitting by factors");
    const std::vector<PolyQ> G = graded_basis(gens, "minimal_primes");
    if (G.empty()) {
        out.push_back(zero_ideal_over(vars));
        return;
    }
    if (has_unit(G)) return;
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
            for (const PolyQ& p : factors) primes_of_piece(with_element_replaced(*list, k, p), vars, depth + 1, out);
            return;
        }
    for (IdealGenerators& P : minimal_primes_by_reduction(gens)) out.push_back(std::move(P));
}

// The reduced graded reverse lexicographic basis of an ideal from its reduced
// lexicographic basis L: lifted from images modulo primes, and accepted when
// the lift is a Gröbner basis (exactly), every element of L reduces to zero by
// it and every element of it to zero by L: the two ideals hold each other.
// The basis over Q from L itself is slow where L's coefficients run to dozens
// of digits (a prime in shape position), and the images prove nothing by
// themselves (the homogenized L has zeros at infinity). Nothing when L is not
// a lex basis or no lift is proven.
std::optional<std::vector<PolyQ>> graded_basis_of_lex_basis(const IdealGenerators& L) {
    std::vector<PolyQ> lex = nonzero_generators(L);
    if (lex.size() < 2 || lex.front().order_code() != MonomialOrder::lex || lex.front().num_variables() < 2)
        return std::nullopt;
    std::vector<PolyQ> drl;
    for (const PolyQ& g : lex) drl.push_back(with_order(g, MonomialOrder::graded_reverse_lex));
    gb::MultimodularOptions options;
    // An order of its own: the lift is left to the proof below.
    options.order = gb::Order::degrevlex;
    // For a zero-dimensional ideal equal counts of standard monomials stand
    // for the second inclusion.
    const std::optional<std::size_t> D = gb::quotient_dimension(lex);
    options.proves_lift = [&](const std::vector<PolyQ>& lift, const std::vector<PolyQ>&) {
        if (D && gb::quotient_dimension(lift) != D) return false;
        if (!verify_groebner_basis(lift)) return false;
        if (!std::all_of(drl.begin(), drl.end(), [&](const PolyQ& g) { return reduces_to_zero(g, lift); }))
            return false;
        return D || std::all_of(lift.begin(), lift.end(), [&](const PolyQ& g) {
            return reduces_to_zero(with_order(g, MonomialOrder::lex), lex);
        });
    };
    gb::MultimodularReport report;
    std::optional<std::vector<PolyQ>> out;
    try {
        out = gb::groebner_multimodular(drl, options, report);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
        return std::nullopt;
    }
    if (out)
        for (PolyQ& g : *out) g = with_order(std::move(g), MonomialOrder::graded_reverse_lex);
    return out;
}

// The graded basis of a prime given by its lex basis: lifted first when it
// is zero-dimensional (the count proves the lift at once); otherwise over Q
// under a short budget, lifted, and over Q without a budget of its own.
std::vector<PolyQ> graded_basis_of_prime(const IdealGenerators& P) {
    std::vector<PolyQ> out;
    const std::vector<PolyQ> nonzero = nonzero_generators(P);
    const bool zero_dimensional = !nonzero.empty() && nonzero.front().order_code() == MonomialOrder::lex &&
                                  gb::quotient_dimension(nonzero).has_value();
    if (!zero_dimensional && run_within_budget(kOverQFirstPrimeMs, [&] { out = graded_basis(P, "radical"); }))
        return out;
    if (std::optional<std::vector<PolyQ>> lifted = graded_basis_of_lex_basis(P)) return std::move(*lifted);
    return graded_basis(P, "radical");
}

}  // namespace

bool splits_by_factors(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G) {
    for (const std::vector<PolyQ>* list : {&gens, &G})
        for (const PolyQ& f : *list)
            if (!splitting_factors(f).empty()) return true;
    return false;
}

std::vector<IdealGenerators> minimal_primes_by_factors(const IdealGenerators& gens) {
    const std::vector<std::string> vars = ideal_variables(gens);
    const std::vector<PolyQ> nonzero = nonzero_generators(gens);
    if (nonzero.empty()) return {zero_ideal_over(vars)};
    std::vector<IdealGenerators> found;
    primes_of_piece(nonzero, vars, 0, found);
    return minimal_ideals(found);
}

std::vector<PolyQ> graded_intersection_of_primes(const std::vector<IdealGenerators>& primes) {
    std::vector<std::vector<PolyQ>> graded;
    for (const IdealGenerators& P : primes) graded.push_back(graded_basis_of_prime(P));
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
        primes = minimal_primes_by_factors(gens);
        if (primes.empty()) return;
        // One prime is the radical as it stands (a graded basis of it, from
        // its lex basis, can take long).
        const std::vector<PolyQ> G0 = graded_basis(gens, "primary_decomposition");
        radical = basis_contains(G0, primes.size() == 1 ? primes.front() : graded_intersection_of_primes(primes));
    };
    if (!attempt_within_budget(budget_ms, find) || !radical) return std::nullopt;
    std::vector<PrimaryComponent> out;
    for (IdealGenerators& P : primes) out.push_back({P, P});
    return out;
}

}  // namespace orvanel
