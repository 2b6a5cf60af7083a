#include "commalg/ideal.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "commalg/recent_bases.h"
#include "groebner/buchberger.h"
#include "groebner/f4_modp.h"
#include "groebner/fglm.h"
#include "groebner/field.h"
#include "groebner/gb_ring.h"
#include "groebner/groebner.h"
#include "groebner/groebner_result.h"
#include "groebner/multimodular.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// True when no term of any element is divisible by the leading monomial of
// another: the elements are interreduced, with distinct leading monomials.
bool interreduced(const std::vector<PolyQ>& gens) {
    for (std::size_t i = 0; i < gens.size(); ++i) {
        const Monomial lead = gens[i].leading_monomial();
        for (std::size_t j = 0; j < gens.size(); ++j) {
            if (j == i) continue;
            for (const auto& t : gens[j].terms())
                if (lead.is_divisor_of(t.exponents)) return false;
        }
    }
    return true;
}

// The generators made monic and sorted when they already form the reduced
// Gröbner basis under their order (interreduced, and Buchberger's criterion
// holds exactly): the reduced basis is unique, and recomputing it from itself
// costs as much as from any other generators (a basis handed from one step of
// an algorithm to the next often is one already).
std::optional<std::vector<PolyQ>> already_reduced_basis(const std::vector<PolyQ>& gens) {
    if (gens.size() < 2 || !interreduced(gens) || !verify_groebner_basis(gens)) return std::nullopt;
    std::vector<PolyQ> out;
    for (const PolyQ& g : gens) out.push_back(g.leading_coefficient().is_one() ? g : g.monic());
    sort_basis_lex(out);
    return out;
}


// The budget of a graded basis over Q from a positive-dimensional lex basis
// before the lift from images is tried, in milliseconds.
constexpr std::uint64_t kOverQBeforeLiftMs = 500;

// True when a term of f is divisible by m.
bool divides_a_term(const Monomial& m, const PolyQ& f) {
    return std::any_of(f.terms().begin(), f.terms().end(), [&](const auto& t) { return m.is_divisor_of(t.exponents); });
}

// The start of the longest run at the end of `given` of elements under lex
// none of whose leading monomials divides a term of another: generators are
// often a few elements of an ideal written before a lex basis of it.
std::size_t lex_run_start(const std::vector<PolyQ>& given) {
    std::size_t k = given.size();
    for (; k > 0; --k) {
        const PolyQ& g = given[k - 1];
        if (g.order_code() != MonomialOrder::lex || g.block_size() != 0) break;
        bool fits = true;
        for (std::size_t j = k; j < given.size() && fits; ++j)
            fits = !divides_a_term(g.leading_monomial(), given[j]) && !divides_a_term(given[j].leading_monomial(), g);
        if (!fits) break;
    }
    return k;
}

std::vector<PolyQ> computed_basis(std::vector<PolyQ> gens, const char* routine) {
    std::vector<PolyQ> basis = compute_groebner_basis(std::move(gens));
    if (basis.empty())
        throw Error(kErrLimit, std::string(routine) + ": no verified Gröbner basis within the limits");
    std::vector<PolyQ> out;
    for (PolyQ& b : basis)
        if (!b.is_zero()) out.push_back(std::move(b));
    return out;
}

// The reduced graded basis lifted from images of `drl` (graded generators)
// under the caller's proof (options.proves_lift), monic and sorted; nothing
// when no lift is proven or the method reaches its limits.
std::optional<std::vector<PolyQ>> proven_graded_lift(const std::vector<PolyQ>& drl,
                                                     const gb::MultimodularOptions& options) {
    gb::MultimodularReport report;
    std::optional<std::vector<PolyQ>> out;
    try {
        out = gb::groebner_multimodular(drl, options, report);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
        return std::nullopt;
    }
    if (out) {
        for (PolyQ& g : *out) {
            g = with_order(std::move(g), MonomialOrder::graded_reverse_lex);
            if (!g.leading_coefficient().is_one()) g = g.monic();
        }
        sort_basis_lex(*out);
    }
    return out;
}

// The graded basis of the ideal of a lex basis L and `others` (elements of
// its ideal, or the lift is refused) lifted from images of them all: a lift
// proven to hold them all and, counting standard monomials in dimension zero
// or element by element through L otherwise, to lie in L's ideal.
std::optional<std::vector<PolyQ>> lifted_graded_basis(const std::vector<PolyQ>& L, const std::vector<PolyQ>& others) {
    const std::vector<PolyQ> lex = nonzero_generators(L);
    if (lex.size() < 2 || lex.front().order_code() != MonomialOrder::lex || lex.front().num_variables() < 2)
        return std::nullopt;
    std::vector<PolyQ> drl;
    for (const PolyQ& g : lex) drl.push_back(with_order(g, MonomialOrder::graded_reverse_lex));
    for (const PolyQ& g : others)
        if (!g.is_zero()) drl.push_back(with_order(g, MonomialOrder::graded_reverse_lex));
    gb::MultimodularOptions options;
    // An order of its own: the lift is left to the proof below.
    options.order = gb::Order::degrevlex;
    // For a zero-dimensional ideal equal counts of standard monomials stand
    // for the second inclusion: the lift's ideal holds L's, and L's leading
    // monomials leave at least as many standard monomials as L's ideal has
    // (and as any larger ideal has, that of L and the others).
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
    return proven_graded_lift(drl, options);
}

// False when the images modulo a prime show that L is not a Gröbner basis or
// that an element of `others` lies outside L's ideal. For a prime that
// divides no denominator, reducing by the monic elements of L keeps every
// coefficient integral at p, so a reduction to zero over Q is one modulo p
// as well: a pair or an element that does not reduce to zero there settles
// it. True when both hold modulo the prime (or no image could be taken): the
// exact checks decide then.
bool lex_run_holds_modulo_prime(const std::vector<PolyQ>& L, const std::vector<PolyQ>& others) {
    const gb::RingShape shape = gb::ring_shape_of(L.front());
    gb::PrimeSource primes;
    const std::uint32_t p = primes.next();
    gb::MonomialTable table(L.front().num_variables(), gb::engine_order(shape));
    const gb::PrimeField field{p};
    std::vector<gb::ModpPoly> basis, members;
    for (const PolyQ& g : L) {
        std::optional<gb::ModpPoly> image = gb::to_modp(g, table, p);
        if (!image || image->empty() || image->mons.front() != table.insert(g.leading_monomial())) return true;
        gb::normalize_in_place(field, *image);
        basis.push_back(std::move(*image));
    }
    for (const PolyQ& g : others) {
        if (g.is_zero()) continue;
        std::optional<gb::ModpPoly> image = gb::to_modp(with_order(g, L.front().order_code()), table, p);
        if (!image) return true;
        if (image->empty()) continue;
        gb::normalize_in_place(field, *image);
        members.push_back(std::move(*image));
    }
    return gb::verify_modp(table, basis, members, p, false);
}

// The graded basis of an ideal whose generators end in an interreduced lex
// basis L of it (the generators before L lie in L's ideal, when there are
// any; else no lift is proven): the one lifted from images, proven, when L
// is zero-dimensional; otherwise over Q from the generators under a short
// budget first (the proof of a lift both ways can cost more than that), then
// the lift. The plain
// computation over Q is what stalls where L's coefficients run to dozens of
// digits, even for ideals whose graded basis is small. Nothing when the
// generators end in no such L or no lift is proven.
std::optional<std::vector<PolyQ>> graded_basis_from_lex(const std::vector<PolyQ>& given,
                                                        const std::vector<PolyQ>& graded, const char* routine) {
    const std::size_t start = lex_run_start(given);
    const std::vector<PolyQ> L(given.begin() + static_cast<std::ptrdiff_t>(start), given.end());
    if (L.size() < 2 || L.front().num_variables() < 2) return std::nullopt;
    // A few milliseconds modulo a prime before the exact test of L and the
    // lift, each of which can take far longer to find the same failure.
    const std::vector<PolyQ> others(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(start));
    if (!lex_run_holds_modulo_prime(L, others) || !verify_groebner_basis(L)) return std::nullopt;
    if (!gb::quotient_dimension(L)) {
        std::vector<PolyQ> out;
        if (run_within_budget(kOverQBeforeLiftMs, [&] { out = computed_basis(graded, routine); })) return out;
    }
    return lifted_graded_basis(L, others);
}

std::vector<PolyQ> basis_in_order(const IdealGenerators& ideal, std::int32_t order, const char* routine) {
    std::vector<PolyQ> given, gens;
    for (const PolyQ& g : ideal) {
        if (g.is_zero()) continue;
        if (g.num_variables() > kMaxIdealVariables)
            throw Error(kErrLimit, std::string(routine) + ": more than 4096 variables");
        given.push_back(g);
        gens.push_back(with_order(g, order));
    }
    if (gens.empty()) return {};
    if (auto same = already_reduced_basis(gens)) return std::move(*same);
    if (auto known = recent_basis(given, order)) return std::move(*known);
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::vector<PolyQ>> out;
    if (order == MonomialOrder::graded_reverse_lex) out = graded_basis_from_lex(given, gens, routine);
    if (!out) out = computed_basis(std::move(gens), routine);
    if (std::chrono::steady_clock::now() - start >= kKeptBasisTime) keep_basis(given, order, *out);
    return std::move(*out);
}

}  // namespace

std::optional<std::vector<PolyQ>> reduced_basis_as_given(const IdealGenerators& ideal) {
    std::vector<PolyQ> gens;
    for (const PolyQ& g : ideal)
        if (!g.is_zero()) gens.push_back(g);
    if (gens.empty()) return std::nullopt;
    const std::int32_t order = gens.front().order_code();
    for (const PolyQ& g : gens)
        if (g.order_code() != order || g.block_size() != 0 || g.variables() != gens.front().variables())
            return std::nullopt;
    return already_reduced_basis(gens);
}

std::optional<std::vector<PolyQ>> graded_basis_of_lex_basis(const IdealGenerators& L) {
    return lifted_graded_basis(L, {});
}

std::optional<std::vector<PolyQ>> graded_basis_of_dimension(const IdealGenerators& gens, std::uint64_t D) {
    std::vector<PolyQ> drl;
    for (const PolyQ& g : gens)
        if (!g.is_zero()) drl.push_back(with_order(g, MonomialOrder::graded_reverse_lex));
    if (drl.empty() || D == 0) return std::nullopt;
    gb::MultimodularOptions options;
    options.order = gb::Order::degrevlex;
    options.proves_lift = [&](const std::vector<PolyQ>& lift, const std::vector<PolyQ>&) {
        return gb::quotient_dimension(lift) == D && verify_groebner_basis(lift) &&
               std::all_of(drl.begin(), drl.end(), [&](const PolyQ& g) { return reduces_to_zero(g, lift); });
    };
    return proven_graded_lift(drl, options);
}

const std::vector<std::string>& ideal_variables(const IdealGenerators& ideal) {
    return ideal.empty() ? default_variables() : ideal.front().variables();
}

std::vector<PolyQ> graded_basis(const IdealGenerators& ideal, const char* routine) {
    return basis_in_order(ideal, MonomialOrder::graded_reverse_lex, routine);
}

std::vector<PolyQ> lex_basis(const IdealGenerators& ideal, const char* routine) {
    return basis_in_order(ideal, MonomialOrder::lex, routine);
}

bool has_unit(const std::vector<PolyQ>& polys) {
    for (const PolyQ& p : polys)
        if (!p.is_zero() && p.is_constant()) return true;
    return false;
}

bool is_homogeneous_ideal(const IdealGenerators& ideal) {
    for (const PolyQ& g : ideal) {
        if (g.is_zero()) continue;
        const std::uint32_t d = g.terms().front().exponents.total_degree();
        for (const auto& t : g.terms())
            if (t.exponents.total_degree() != d) return false;
    }
    return true;
}

namespace {

int compare_polys(const PolyQ& a, const PolyQ& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t t = 0; t < a.size(); ++t) {
        const auto& x = a.terms()[t];
        const auto& y = b.terms()[t];
        const std::size_t n = std::max(x.exponents.size(), y.exponents.size());
        for (std::size_t i = 0; i < n; ++i)
            if (x.exponents.get(i) != y.exponents.get(i)) return x.exponents.get(i) < y.exponents.get(i) ? -1 : 1;
        if (const int c = x.coefficient.compare(y.coefficient); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool ideal_less(const IdealGenerators& a, const IdealGenerators& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int c = compare_polys(a[i], b[i]); c != 0) return c < 0;
    return false;
}

namespace {

// Fewer terms first; then the exponent vectors of the terms in stored order,
// each compared from its last variable back; then the coefficients.
int compare_in_variable_order(const PolyQ& a, const PolyQ& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t t = 0; t < a.size(); ++t) {
        const auto& x = a.terms()[t].exponents;
        const auto& y = b.terms()[t].exponents;
        for (std::size_t i = std::max(x.size(), y.size()); i-- > 0;)
            if (x.get(i) != y.get(i)) return x.get(i) < y.get(i) ? -1 : 1;
    }
    for (std::size_t t = 0; t < a.size(); ++t)
        if (const int c = a.terms()[t].coefficient.compare(b.terms()[t].coefficient); c != 0) return c < 0 ? -1 : 1;
    return 0;
}

}  // namespace

bool component_less(const IdealGenerators& a, const IdealGenerators& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int c = compare_in_variable_order(a[i], b[i]); c != 0) return c < 0;
    return false;
}

std::vector<PolyQ> nonzero_generators(const IdealGenerators& I) {
    std::vector<PolyQ> out;
    for (const PolyQ& g : I)
        if (!g.is_zero()) out.push_back(g);
    return out;
}

PolyQ with_order(PolyQ p, std::int32_t code) {
    p.set_order_code(code);
    p.set_block_size(0);
    return p;
}

}  // namespace orvanel
