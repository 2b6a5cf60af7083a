#include "commalg/factor_split.h"

#include <algorithm>
#include <string>
#include <utility>

#include "commalg/decomposition_util.h"
#include "commalg/ideal_ops.h"
#include "commalg/parametric_ideal.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"
#include "groebner/monomial_table.h"
#include "groebner/reduction.h"
#include "groebner/row_reduction.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr std::uint32_t kMaxSaturationExponent = 32;

// The squarings of the nilpotency test, and the size of a normal form past
// which it is not squared (terms, and bits of a coefficient's numerator or
// denominator).
constexpr int kNilpotencySquarings = 6;
constexpr std::size_t kMaxNilpotencyTerms = 200;
constexpr std::size_t kMaxNilpotencyBits = 2048;
// Milliseconds of processor time the test may take.
constexpr std::uint64_t kNilpotencyMs = 2;

bool small_enough_to_square(const PolyQ& h) {
    if (h.size() > kMaxNilpotencyTerms) return false;
    for (const auto& t : h.terms())
        if (mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2) > kMaxNilpotencyBits ||
            mpz_sizeinbase(t.coefficient.den().get_mpz_t(), 2) > kMaxNilpotencyBits)
            return false;
    return true;
}

// Lower degree, then fewer terms, then the canonical order of ideals: the
// choice does not depend on the order of the generators.
bool simpler_factor(const PolyQ& a, const PolyQ& b) {
    if (a.total_degree() != b.total_degree()) return a.total_degree() < b.total_degree();
    if (a.size() != b.size()) return a.size() < b.size();
    return ideal_less({a}, {b});
}

// Elements small enough to be factored in full: larger ones (as in
// lexicographic bases) can take seconds each.
constexpr std::uint32_t kFactoredDegree = 8;
constexpr std::size_t kFactoredTerms = 32;

bool small_element(const PolyQ& f) { return f.total_degree() <= kFactoredDegree && f.size() <= kFactoredTerms; }

// The variables that divide f; `rest` tells whether f divided by them is
// still not a constant.
std::vector<PolyQ> variable_factors(const PolyQ& f, bool& rest) {
    const std::vector<std::string>& vars = f.variables();
    std::vector<PolyQ> out;
    std::vector<std::uint32_t> content(vars.size(), ~0u);
    for (const auto& t : f.terms())
        for (std::size_t i = 0; i < vars.size(); ++i) content[i] = std::min<std::uint32_t>(content[i], t.exponents.get(i));
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (content[i] > 0) out.push_back(with_order(variable(vars, i), MonomialOrder::lex)), total += content[i];
    rest = total < f.total_degree();
    return out;
}

std::size_t basis_term_count(const std::vector<PolyQ>& B) {
    std::size_t count = 0;
    for (const PolyQ& g : B) count += g.size();
    return count;
}

}  // namespace

bool for_each_factored_element(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G,
                               const std::function<bool(const FactoredElement&)>& visit) {
    // The candidates in their final order first, each factored only when
    // reached: a split found at an early one spares the factorizations of
    // the later ones (those of lexicographic bases can take tens of
    // milliseconds each).
    std::vector<std::pair<PolyQ, const PolyQ*>> candidates;
    for (const std::vector<PolyQ>* list : {&gens, &G})
        for (const PolyQ& f : *list) {
            if (f.is_constant() || f.total_degree() < 2) continue;
            PolyQ m = with_order(f, MonomialOrder::lex).monic();
            const auto same = [&](const auto& c) { return c.first == m; };
            if (std::any_of(candidates.begin(), candidates.end(), same)) continue;
            candidates.emplace_back(std::move(m), &f);
        }
    // Low degrees and few terms first: their saturations are the cheapest.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return simpler_factor(a.first, b.first); });
    for (auto& [m, f] : candidates) {
        bool rest = false;
        std::vector<PolyQ> F = small_element(*f) ? distinct_monic_factors(*f) : variable_factors(*f, rest);
        if (F.size() + (rest ? 1 : 0) < 2) continue;
        std::stable_sort(F.begin(), F.end(), simpler_factor);
        if (visit({std::move(m), std::move(F)})) return true;
    }
    return false;
}

std::vector<FactoredElement> factored_elements(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G) {
    std::vector<FactoredElement> out;
    for_each_factored_element(gens, G, [&](const FactoredElement& e) {
        out.push_back(e);
        return false;
    });
    return out;
}

std::optional<std::uint32_t> saturation_exponent(const std::vector<PolyQ>& G, const std::vector<PolyQ>& S,
                                                 const PolyQ& p) {
    // Normal forms under G's own order.
    const std::int32_t code = G.front().order_code();
    const PolyQ q = with_order(p.with_variables(G.front().variables()), code);
    RowReduction by_G(G);
    std::uint32_t k = 0;
    for (const PolyQ& s : S) {
        PolyQ h = with_order(s.with_variables(G.front().variables()), code);
        for (std::uint32_t j = 0; j < k; ++j) h = with_order(h * q, code);
        h = by_G.normal_form(h);
        std::uint32_t e = k;
        while (!h.is_zero()) {
            check_wall_clock();
            if (++e > kMaxSaturationExponent) return std::nullopt;
            h = by_G.normal_form(with_order(h * q, code));
        }
        k = e;
    }
    return k;
}

namespace {

// The prime of the images of the nilpotency test: fixed, so that answers do
// not vary between runs.
constexpr std::uint32_t kNilpotencyPrime = 2147483629u;  // the largest prime below 2^31

// h^2 modulo the prime, its terms in the table's order, largest first.
gb::ModpPoly square_modp(gb::MonomialTable& table, const gb::ModpPoly& h) {
    const std::uint64_t q = kNilpotencyPrime;
    std::vector<std::pair<gb::MonId, std::uint64_t>> terms;
    terms.reserve(h.size() * h.size());
    for (std::size_t i = 0; i < h.size(); ++i)
        for (std::size_t j = 0; j < h.size(); ++j)
            terms.emplace_back(table.mul(h.mons[i], h.mons[j]),
                               static_cast<std::uint64_t>(h.coefs[i]) * h.coefs[j] % q);
    std::sort(terms.begin(), terms.end(), [&](const auto& a, const auto& b) { return table.less(b.first, a.first); });
    gb::ModpPoly out;
    for (std::size_t i = 0; i < terms.size();) {
        std::uint64_t c = 0;
        std::size_t k = i;
        for (; k < terms.size() && terms[k].first == terms[i].first; ++k) c = (c + terms[k].second) % q;
        if (c != 0) {
            out.mons.push_back(terms[i].first);
            out.coefs.push_back(static_cast<std::uint32_t>(c));
        }
        i = k;
    }
    return out;
}

// Whether the images modulo a word prime show that the exact test below
// ends without showing p nilpotent. For a prime that divides no denominator
// and no coefficient of G or p, G's image is a Gröbner basis with the same
// leading monomials (the standard representation of each S-polynomial over
// Q maps to one modulo the prime), so the image of each normal form over Q is
// the normal form of the image: an image that stays nonzero through the
// squarings shows every exact power nonzero, and one past the term bound
// shows the exact one past it (an image has at most the terms of its
// preimage). False where the images cannot tell (a power whose image is
// zero, a prime that does not qualify): the exact test decides.
bool images_rule_out_nilpotency(const std::vector<PolyQ>& G, const PolyQ& p) {
    const gb::RingShape shape = gb::ring_shape_of(G.front());
    gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
    const auto image = [&](const PolyQ& f) -> std::optional<gb::ModpPoly> {
        auto out = gb::to_modp(f, table, kNilpotencyPrime);
        if (!out || out->size() != f.size()) return std::nullopt;
        return out;
    };
    std::vector<gb::ModpPoly> basis;
    for (const PolyQ& g : G) {
        if (g.is_zero()) continue;
        auto b = image(g);
        if (!b) return false;
        gb::make_monic(*b, kNilpotencyPrime);
        basis.push_back(std::move(*b));
    }
    std::optional<gb::ModpPoly> first = image(p.with_variables(shape.vars));
    if (!first) return false;
    const auto normal_form = [&](gb::ModpPoly f) {
        return std::move(gb::normal_forms_modp(table, basis, {std::move(f)}, kNilpotencyPrime, false).front());
    };
    gb::ModpPoly h = normal_form(std::move(*first));
    for (int j = 0; j < kNilpotencySquarings && !h.empty(); ++j) {
        check_wall_clock();
        if (h.size() > kMaxNilpotencyTerms) return true;
        h = normal_form(square_modp(table, h));
    }
    return !h.empty();
}

}  // namespace

bool shown_nilpotent(const std::vector<PolyQ>& G, const PolyQ& p) {
    if (G.empty()) return false;
    // nf(nf(p^k)^2) = nf(p^2k): each power is squared from the normal form
    // of the one before, under a short budget (the reductions by a
    // lexicographic basis can swell), the images modulo a prime first: most
    // factors are not nilpotent, which their images show without the
    // coefficients of the exact powers.
    bool nilpotent = false;
    attempt_within_budget(kNilpotencyMs, [&] {
        if (images_rule_out_nilpotency(G, p)) return;
        const std::int32_t code = G.front().order_code();
        RowReduction by_G(G);
        PolyQ h = by_G.normal_form(with_order(p.with_variables(G.front().variables()), code));
        for (int j = 0; j < kNilpotencySquarings && !h.is_zero(); ++j) {
            check_wall_clock();
            if (!small_enough_to_square(h)) return;
            h = by_G.normal_form(with_order(h * h, code));
        }
        nilpotent = h.is_zero();
    });
    return nilpotent;
}

bool is_complete_intersection(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G) {
    const std::size_t m = ideal_variables(G).size();
    return nonzero_generators(gens).size() + maximal_independent_set(G, m).size() == m;
}

// The components of the two pieces of a split along p, those of I : p^∞
// first (`from_saturation` of them), without the redundant ones. Each list is
// irredundant on its own, and the primes of the first do not contain p while
// those of the second do, so no two primes are equal and only a component of
// the second list can be redundant: exactly when the components whose primes
// lie inside its prime, one of them at least from the first list, intersect
// inside it (localise at its prime).
std::vector<PrimaryComponent> without_redundant_embedded(std::vector<PrimaryComponent> found,
                                                         std::size_t from_saturation) {
    std::vector<bool> kept(found.size(), true);
    for (std::size_t i = from_saturation; i < found.size(); ++i) {
        check_wall_clock();
        std::vector<std::size_t> below;
        bool from_first = false;
        for (std::size_t j = 0; j < found.size(); ++j) {
            if (j == i || !kept[j] || !basis_contains(found[i].prime, found[j].prime)) continue;
            below.push_back(j);
            from_first = from_first || j < from_saturation;
        }
        if (!from_first) continue;
        // One component inside it already makes it redundant.
        const auto inside = [&](std::size_t j) { return basis_contains(found[i].primary, found[j].primary); };
        if (std::any_of(below.begin(), below.end(), inside)) {
            kept[i] = false;
            continue;
        }
        // Smallest first: an intersection with a component with large
        // coefficients is cheap when the other side is small. Met under the
        // graded order: only containment in the component is asked, and the
        // lexicographic bases of the meets cost far more.
        std::stable_sort(below.begin(), below.end(), [&](std::size_t a, std::size_t b) {
            return basis_term_count(found[a].primary) < basis_term_count(found[b].primary);
        });
        std::vector<PolyQ> J = graded_basis(found[below.front()].primary, "primary_decomposition");
        for (std::size_t b = 1; b < below.size(); ++b)
            J = graded_intersection(J, graded_basis(found[below[b]].primary, "primary_decomposition"));
        if (basis_contains(found[i].primary, J)) kept[i] = false;
    }
    std::vector<PrimaryComponent> out;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (kept[i]) out.push_back(std::move(found[i]));
    return out;
}

}  // namespace orvanel
