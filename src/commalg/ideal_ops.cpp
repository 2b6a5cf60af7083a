#include "commalg/ideal_ops.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "commalg/decomposition_util.h"
#include "commalg/hilbert.h"
#include "commalg/recent_bases.h"
#include "groebner/elimination_basis.h"
#include "groebner/groebner_result.h"
#include "groebner/multimodular.h"
#include "groebner/q_input.h"
#include "groebner/reduction.h"
#include "groebner/row_reduction.h"
#include "kernel/error.h"
#include "kernel/resource_limits.h"
#include "poly/poly_div.h"

namespace orvanel {

namespace {

std::vector<PolyQ> nonzero(const IdealGenerators& I) {
    std::vector<PolyQ> out;
    for (const PolyQ& g : I)
        if (!g.is_zero()) out.push_back(g);
    return out;
}

void require_one_list(const std::vector<PolyQ>& gens) {
    for (const PolyQ& g : gens)
        if (g.variables() != gens.front().variables()) throw Error(kErrIncompatible, "Poly: incompatible variables");
}

std::vector<std::string> merged_variables(const std::vector<PolyQ>& I, const std::vector<PolyQ>& J) {
    std::vector<std::string> vars = I.empty() ? std::vector<std::string>{} : I.front().variables();
    for (const PolyQ& h : J)
        for (const std::string& name : h.variables())
            if (std::find(vars.begin(), vars.end(), name) == vars.end()) vars.push_back(name);
    if (vars.empty()) vars = default_variables();
    return vars;
}

PolyQ over(const PolyQ& p, const std::vector<std::string>& vars) {
    PolyQ q = p.with_variables(vars);
    q.set_order_code(MonomialOrder::lex);
    q.set_block_size(0);
    return q;
}

// t·I + (1 - t)·J over (t, vars), t a name that vars does not hold: the
// elimination of t leaves I ∩ J.
std::vector<PolyQ> elimination_system(const std::vector<PolyQ>& a, const std::vector<PolyQ>& b,
                                      const std::vector<std::string>& vars) {
    std::vector<std::string> ext{fresh_name(vars, "t")};
    ext.insert(ext.end(), vars.begin(), vars.end());
    const PolyQ t = PolyQ::from_variable(ext, 0);
    const PolyQ one_minus_t = PolyQ(ext, Rational::one()) - t;
    std::vector<PolyQ> system;
    for (const PolyQ& g : a) system.push_back(t * over(g, ext));
    for (const PolyQ& h : b) system.push_back(one_minus_t * over(h, ext));
    return system;
}

std::vector<PolyQ> unit_ideal(const std::vector<std::string>& vars) {
    return {PolyQ(vars, Rational::one())};
}

// The elements of a lexicographic basis over (aux, vars) free of aux, over vars:
// the reduced basis of the elimination ideal.
std::vector<PolyQ> eliminate_first(const std::vector<PolyQ>& basis, const std::vector<std::string>& vars) {
    std::vector<PolyQ> out;
    for (const PolyQ& g : basis) {
        if (g.is_zero() || g.degree_in(0) > 0) continue;
        out.push_back(over(g, vars));
    }
    return out;
}

// Normal forms modulo the ideal of `gens` (over vars) through its graded
// basis, computed on first use (from the generators under lex: a lex basis
// handed in is then recognised, and converted without a computation from it
// over Q).
class GradedReducer {
public:
    GradedReducer(const std::vector<PolyQ>& gens, const std::vector<std::string>& vars) {
        for (const PolyQ& g : gens) gens_.push_back(over(g, vars));
    }
    PolyQ reduce(const PolyQ& f) { return basis().empty() ? graded(f) : rows().normal_form(graded(f)); }
    const std::vector<PolyQ>& basis() {
        if (basis_.empty()) basis_ = graded_basis(gens_, "ideal_ops");
        return basis_;
    }
    bool contains(const PolyQ& f) { return basis().empty() ? f.is_zero() : rows().reduces_to_zero(graded(f)); }

private:
    static PolyQ graded(PolyQ p) {
        p.set_order_code(MonomialOrder::graded_reverse_lex);
        return p;
    }
    // Membership tests reduce large polynomials (h·f^k): fraction free.
    RowReduction& rows() {
        if (!rows_) rows_ = std::make_unique<RowReduction>(basis());
        return *rows_;
    }
    std::vector<PolyQ> gens_, basis_;
    std::unique_ptr<RowReduction> rows_;
};

// Pairs per image of the modular elimination.
constexpr std::uint64_t kMaxEliminationPairs = 100;

// The elimination of the first variable from the ideal of `system` by the
// modular method, the images under lex (`graded` false) or under an
// elimination order for that variable with graded reverse lex on the others.
// A lift that is a Gröbner basis of an ideal containing the system has as its
// part free of that variable a Gröbner basis (under lex, or graded reverse
// lex) of an ideal containing the elimination ideal E; once `in_target` shows
// each of those elements to lie in E, that part is a Gröbner basis of E: under
// lex the reduced one, under the graded order an exact one (order code 2).
// With `homogeneous_part` (a homogenized system) the lift is taken only when
// its elements free of the first variable are homogeneous.
// Empty when the method gives no lift (past `max_pairs` per image, say) or the
// check fails.
std::optional<std::vector<PolyQ>> modular_elimination(const std::vector<PolyQ>& system,
                                                      const std::vector<std::string>& vars,
                                                      const std::function<bool(const PolyQ&)>& in_target,
                                                      bool graded, std::uint64_t max_pairs,
                                                      bool homogeneous_part = false) {
    gb::MultimodularOptions options;
    if (graded) options.order = gb::Order::elimination;
    options.max_pairs = std::min<std::uint64_t>(max_pairs, resource_limits().max_groebner_pairs);
    // Images modulo 62-bit primes, a confirmed run recorded and replayed for
    // the later primes: most of an image's time went to pair selection and
    // symbolic preprocessing, which are the same for every prime.
    options.wide_primes = true;
    options.replay_images = true;
    options.accept_lift = [&](const std::vector<PolyQ>& lift) {
        try {
            if (homogeneous_part)
                for (const PolyQ& g : lift) {
                    if (g.is_zero() || g.degree_in(0) > 0) continue;
                    if (!is_homogeneous_ideal({g})) return false;
                }
            for (const PolyQ& h : eliminate_first(lift, vars))
                if (!in_target(h)) return false;
            return true;
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            return false;
        }
    };
    gb::MultimodularReport report;
    std::vector<PolyQ> monic;
    for (const PolyQ& g : system) monic.push_back(g.monic());
    auto lift = gb::groebner_multimodular(monic, options, report);
    if (!lift) return std::nullopt;
    std::vector<PolyQ> part = eliminate_first(*lift, vars);
    if (graded)
        for (PolyQ& h : part) h.set_order_code(MonomialOrder::graded_reverse_lex);
    return part;
}

// Primes the lift of a lex basis may take (about 30 bits each).
constexpr std::size_t kMaxLexPrimes = 4096;

// The Hilbert function of the ideal whose series is `series`; a value past
// 2^64 - 1 is never reached by a count of monomials, so no pair is dropped there.
std::function<std::uint64_t(std::uint32_t)> hilbert_function_of(const HilbertNumerator& series) {
    return [series](std::uint32_t d) -> std::uint64_t {
        return hilbert_function_value(series, d).value_or(std::numeric_limits<std::uint64_t>::max());
    };
}

HilbertNumerator leading_numerator(const std::vector<PolyQ>& basis, std::size_t n) {
    std::vector<Monomial> leads;
    for (const PolyQ& g : basis) leads.push_back(g.leading_monomial());
    return monomial_hilbert_numerator(leads, n);
}

// True when `basis` is monic and reduced as it stands (no term but the leading
// ones divisible by a leading monomial) and its leading monomials are the
// minimal ones among `leads`, each once.
bool reduced_with_leads(const std::vector<PolyQ>& basis, const std::vector<Monomial>& leads) {
    std::vector<Monomial> minimal;
    for (const Monomial& m : leads) {
        bool redundant = false;
        for (const Monomial& o : leads)
            if (!(o == m) && o.is_divisor_of(m)) redundant = true;
        if (!redundant && std::find(minimal.begin(), minimal.end(), m) == minimal.end()) minimal.push_back(m);
    }
    if (minimal.size() != basis.size()) return false;
    std::vector<Monomial> own;
    for (const PolyQ& g : basis) {
        if (g.is_zero() || g.leading_coefficient() != Rational::one()) return false;
        const Monomial lead = g.leading_monomial();
        if (std::find(own.begin(), own.end(), lead) != own.end()) return false;
        if (std::find(minimal.begin(), minimal.end(), lead) == minimal.end()) return false;
        own.push_back(lead);
    }
    for (const PolyQ& g : basis)
        for (const auto& t : g.terms()) {
            if (t.exponents == g.leading_monomial()) continue;
            for (const Monomial& m : own)
                if (m.is_divisor_of(t.exponents)) return false;
        }
    return true;
}

// `graded` is an exact graded reverse lexicographic Gröbner basis of an ideal
// E over vars. Its reduced lexicographic basis by the modular method, through
// the homogenization E^h (a new last variable h), whose basis is the
// homogenized `graded` under graded reverse lex and whose Hilbert function
// its leading monomials give. The images are the bases of E^h modulo primes
// under lex with h last, computed degree by degree and driven by that
// function, and their images under h = 1, inter-reduced; both are lifted.
// - A lift H lying in E^h (each element reduces to zero by the known basis)
//   whose leading monomials have the Hilbert function of E^h is a Gröbner
//   basis of E^h: its leading ideal lies in that of E^h, with the same
//   dimension in every degree.
// - Then the leading ideal of E lies in the ideal of the leading monomials of
//   H with h dropped (f in E has f^h in E^h, whose leading monomial under lex
//   with h last is that of f times a power of h), so a lift L lying in E whose
//   leading monomials are the minimal ones of those, monic and reduced, is
//   the reduced lex basis of E.
// Empty when the method declines.
std::optional<std::vector<PolyQ>> lifted_lex_from_graded(const std::vector<PolyQ>& graded,
                                                         const std::vector<std::string>& vars) {
    if (graded.empty()) return std::vector<PolyQ>{};
    if (has_unit(graded)) return unit_ideal(vars);
    std::vector<std::string> hvars = vars;
    hvars.push_back(fresh_name(vars, "h"));
    std::vector<PolyQ> hom_lex, hom_graded;
    for (const PolyQ& g : graded) {
        const PolyQ gv = over(g, vars);
        hom_lex.push_back(homogenized(gv, hvars, MonomialOrder::lex).monic());
        hom_graded.push_back(homogenized(gv, hvars, MonomialOrder::graded_reverse_lex));
    }
    const HilbertNumerator series = leading_numerator(hom_graded, hvars.size());
    std::vector<PolyQ> out;
    gb::MultimodularOptions options;
    options.max_pairs = resource_limits().max_groebner_pairs;
    // Lex bases of small ideals can have coefficients of thousands of digits
    // (twice as many primes, for numerator and denominator): the wall clock
    // bounds the run rather than a count of primes.
    options.max_primes = kMaxLexPrimes;
    options.wide_primes = true;
    options.replay_images = true;
    options.hilbert_function = hilbert_function_of(series);
    options.lift_dehomogenized = true;
    options.dehomogenized_lift = &out;
    options.proves_lift = [&](const std::vector<PolyQ>& H, const std::vector<PolyQ>& L) {
        if (leading_numerator(H, hvars.size()).coefficients != series.coefficients) return false;
        std::vector<Monomial> leads;
        for (const PolyQ& g : H) {
            Monomial m = g.leading_monomial();
            m.resize(vars.size());
            leads.push_back(std::move(m));
        }
        std::vector<PolyQ> in_vars;
        for (const PolyQ& g : L) in_vars.push_back(over(g, vars));
        if (!reduced_with_leads(in_vars, leads)) return false;
        // f lies in E exactly when f^h lies in E^h: the elements of L are
        // checked as homogeneous members beside those of H, by the same basis.
        std::vector<PolyQ> members = H;
        for (const PolyQ& g : in_vars) members.push_back(homogenized(g, hvars, MonomialOrder::lex));
        return gb::basis_reduces_to_zero(hom_graded, members);
    };
    gb::MultimodularReport report;
    if (!gb::groebner_multimodular(hom_lex, options, report)) return std::nullopt;
    for (PolyQ& g : out) g = over(g, vars);
    sort_basis_lex(out);
    return out;
}

// lifted_lex_from_graded, kept by the graded basis (which, unlike the
// generators a step hands on, is the same whatever step asks): the parts and
// the components of a decomposition ask for one lex basis from several steps,
// and those of large coefficients take seconds each.
std::optional<std::vector<PolyQ>> lex_from_graded(const std::vector<PolyQ>& graded,
                                                  const std::vector<std::string>& vars) {
    const bool keyed = !graded.empty() && graded.front().variables() == vars;
    if (keyed)
        if (auto known = recent_lex_basis(graded)) return known;
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::vector<PolyQ>> out = lifted_lex_from_graded(graded, vars);
    if (keyed && out && std::chrono::steady_clock::now() - start >= kKeptBasisTime) keep_lex_basis(graded, *out);
    return out;
}

// The elements whose leading monomial no other kept element's divides (the
// first of equal ones): a Gröbner basis stays one.
std::vector<PolyQ> minimal_part(std::vector<PolyQ> basis) {
    std::vector<Monomial> leads;
    for (const PolyQ& g : basis) leads.push_back(g.leading_monomial());
    std::vector<PolyQ> out;
    for (std::size_t k = 0; k < basis.size(); ++k) {
        bool redundant = false;
        for (std::size_t j = 0; j < basis.size() && !redundant; ++j)
            redundant = j != k && leads[j].is_divisor_of(leads[k]) && (!(leads[j] == leads[k]) || j < k);
        if (!redundant) out.push_back(std::move(basis[k]));
    }
    return out;
}

constexpr std::uint64_t kDirectEliminationMs = 5;
constexpr std::size_t kDirectEliminationGenerators = 16;

// The elimination under the elimination order, without a pair bound of its own.
// With `homogenize`, the images are those of the system homogenized by a new
// last variable h: under an elimination order F4 on affine input reduces
// tails of ever higher degree, while homogeneous input keeps each matrix
// within one degree. The part free of the first variable of a lift (a Gröbner
// basis, checked exactly, of an ideal holding the homogenized system), set
// to h = 1, then generates an ideal holding E (each f of E has some h^k f^h in
// the homogenized system's ideal, free of the first variable), so the check
// that its elements lie in E proves it generates E; its elements homogeneous,
// it is a graded reverse lex Gröbner basis (h last) of a homogeneous ideal,
// and set to h = 1 a graded reverse lex basis of E.
// Systems of up to kDirectEliminationGenerators generators are first tried
// over Q under the elimination order for kDirectEliminationMs: most
// of those of the decompositions of small ideals end there before the
// modular method would have proven its first lift, and past some 16
// generators the attempt seldom ends within the budget.
std::optional<std::vector<PolyQ>> graded_elimination(const std::vector<PolyQ>& system,
                                                     const std::vector<std::string>& vars,
                                                     const std::function<bool(const PolyQ&)>& in_target,
                                                     bool homogenize = false) {
    if (system.size() <= kDirectEliminationGenerators)
        if (auto direct = elimination_basis_within(system, kDirectEliminationMs)) {
            std::vector<PolyQ> part = eliminate_first(*direct, vars);
            for (PolyQ& h : part) h.set_order_code(MonomialOrder::graded_reverse_lex);
            return part;
        }
    if (!homogenize) return modular_elimination(system, vars, in_target, true, resource_limits().max_groebner_pairs);
    std::vector<std::string> hvars = system.front().variables();
    hvars.push_back(fresh_name(hvars, "h"));
    std::vector<PolyQ> hsystem;
    for (const PolyQ& g : system) hsystem.push_back(homogenized(g, hvars, g.order_code()));
    auto part = modular_elimination(hsystem, vars, in_target, true, resource_limits().max_groebner_pairs, true);
    if (!part) return std::nullopt;
    return minimal_part(std::move(*part));
}

// Milliseconds the elimination over Q gets before the modular method is tried:
// on small systems (most of those of the decompositions) it is the faster.
constexpr std::uint64_t kOverQFirstMs = 20;

// Generators with a coefficient of more bits (numerator and denominator)
// than this go to the lift from images at once for their lex basis: over Q
// their bases mostly ran past the short attempt, and the others came little
// sooner than by the lift.
constexpr std::size_t kOverQFirstBits = 200;

std::size_t greatest_coefficient_bits(const std::vector<PolyQ>& polys) {
    std::size_t bits = 0;
    for (const PolyQ& g : polys)
        for (const auto& t : g.terms())
            bits = std::max(bits, mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2) +
                                      mpz_sizeinbase(t.coefficient.den().get_mpz_t(), 2));
    return bits;
}

// The reduced lex basis of the elimination ideal E of `system` (the first
// variable eliminated): over Q under a short budget, then by the modular
// method with `in_target` deciding membership in E (lex images of a bounded
// number of pairs, then images under the elimination order, whose graded
// basis of E gives the lex basis by lex_from_graded), then over Q unbounded.
// With `by_primes_only` the modular method alone (empty when it declines).
std::optional<std::vector<PolyQ>> eliminate(const std::vector<PolyQ>& system, const std::vector<std::string>& vars,
                                            const std::function<bool(const PolyQ&)>& in_target, const char* routine,
                                            bool by_primes_only,
                                            const std::function<std::vector<PolyQ>()>* homogenized_from = nullptr) {
    // Lex images past kMaxEliminationPairs pairs are where F5 over Q or the
    // elimination order is the faster way.
    const auto lex_elimination = [&]() -> std::optional<std::vector<PolyQ>> {
        try {
            return modular_elimination(system, vars, in_target, false, kMaxEliminationPairs);
        } catch (const Error& e) {
            // Lex images past the memory limit (within the pair bound): the
            // images under the elimination order are far smaller.
            if (e.code() != kErrLimit) throw;
            return std::nullopt;
        }
    };
    if (by_primes_only) return lex_elimination();
    std::vector<PolyQ> out;
    if (run_within_budget(kOverQFirstMs, [&] { out = eliminate_first(lex_basis(system, routine), vars); })) return out;
    if (auto e = lex_elimination()) return e;
    // Past the pair bound of the lex images: the elimination under an
    // elimination order, then its lex basis.
    const auto graded = homogenized_from ? graded_elimination((*homogenized_from)(), vars, in_target, true)
                                         : graded_elimination(system, vars, in_target);
    if (graded) {
        if (auto lex = lex_from_graded(*graded, vars)) return lex;
        return lex_basis(*graded, routine);
    }
    return eliminate_first(lex_basis(system, routine), vars);
}

// A minimal Gröbner basis (under its elements' order) made the reduced one:
// each element monic, its tail reduced by the others (leading monomials of a
// minimal basis divide no other's, so the leading terms stay).
std::vector<PolyQ> reduced_from_minimal(std::vector<PolyQ> basis) {
    for (std::size_t k = 0; k < basis.size(); ++k) {
        std::vector<PolyQ> others;
        for (std::size_t j = 0; j < basis.size(); ++j)
            if (j != k) others.push_back(basis[j]);
        basis[k] = normal_form(basis[k], others).monic();
    }
    sort_basis_lex(basis);
    return basis;
}

PolyQ graded_over(const PolyQ& g, const std::vector<std::string>& vars) {
    return with_order(over(g, vars), MonomialOrder::graded_reverse_lex);
}

// Multiplications by f tried before h·f^k ∈ I is given up in the saturation
// check, and the terms the running normal form may reach (a refusal only
// sends the saturation to the slower route over Q). Saturations met in the
// decompositions of small ideals have needed powers past 32.
constexpr int kMaxSaturationPower = 256;
constexpr std::size_t kMaxSaturationTerms = 20000;

std::optional<IdealGenerators> intersection(const IdealGenerators& I, const IdealGenerators& J, bool by_primes_only) {
    const std::vector<PolyQ> a = nonzero(I), b = nonzero(J);
    require_one_list(a);
    require_one_list(b);
    if (a.empty() || b.empty()) return IdealGenerators{};
    const std::vector<std::string> vars = merged_variables(a, b);
    const std::vector<PolyQ> system = elimination_system(a, b, vars);
    // I ∩ J is the elimination ideal: its elements are those of I and of J.
    GradedReducer in_a(a, vars), in_b(b, vars);
    const auto in_both = [&](const PolyQ& h) { return in_a.contains(h) && in_b.contains(h); };
    // The system homogenized for the elimination order: from the graded bases
    // of I and J, whose homogenizations generate the homogenized ideals (those
    // of other generators can generate far larger ones).
    const std::function<std::vector<PolyQ>()> from_graded_bases = [&] {
        return elimination_system(in_a.basis(), in_b.basis(), vars);
    };
    return eliminate(system, vars, in_both, "ideal_intersection", by_primes_only, &from_graded_bases);
}

// I + (1 - y·f) over (y, vars), whose elimination ideal is I : f^∞, and the
// membership test of that ideal: h lies in it when h·f^k reduces to 0 modulo
// I for some k (the normal form multiplied by f each time).
struct SaturationSystem {
    SaturationSystem(const std::vector<PolyQ>& a, const PolyQ& f, const std::vector<std::string>& v)
        : vars(v), in_a(a, v), fv(over(f, v)) {
        std::vector<std::string> ext{fresh_name(vars, "y")};
        ext.insert(ext.end(), vars.begin(), vars.end());
        for (const PolyQ& g : a) system.push_back(over(g, ext));
        system.push_back(PolyQ(ext, Rational::one()) - PolyQ::from_variable(ext, 0) * over(f, ext));
    }
    bool saturates(const PolyQ& h) {
        PolyQ r = in_a.reduce(h);
        for (int k = 0; k < kMaxSaturationPower && !r.is_zero() && r.terms().size() <= kMaxSaturationTerms; ++k)
            r = in_a.reduce(over(r, vars) * fv);
        return r.is_zero();
    }
    std::vector<std::string> vars;
    std::vector<PolyQ> system;
    GradedReducer in_a;
    PolyQ fv;
};

std::optional<IdealGenerators> saturation(const IdealGenerators& I, const PolyQ& f, bool by_primes_only) {
    const std::vector<PolyQ> a = nonzero(I);
    require_one_list(a);
    const std::vector<std::string> vars = merged_variables(a, {f});
    if (f.is_zero()) return unit_ideal(vars);
    if (a.empty()) return IdealGenerators{};
    SaturationSystem sat(a, f, vars);
    return eliminate(sat.system, vars, [&](const PolyQ& h) { return sat.saturates(h); }, "ideal_saturation",
                     by_primes_only);
}

// The elements of a graded basis of I ∩ (f) divided by f: a graded basis
// of I : f.
std::vector<PolyQ> divided_by(const std::vector<PolyQ>& meet, const PolyQ& fv, const std::vector<std::string>& vars) {
    std::vector<PolyQ> out;
    for (const PolyQ& g : meet) {
        PolyQ q = over(exact_divide_multivariate(over(g, vars), fv), vars);
        q.set_order_code(MonomialOrder::graded_reverse_lex);
        out.push_back(std::move(q));
    }
    return out;
}

// I : f by the modular method: the graded basis of I ∩ (f) from the
// elimination of t from t·I + (1 - t)·f, divided by f, is a graded basis of
// I : f (the leading monomial of h·f is that of h times that of f); its lex
// basis follows by lex_from_graded, or over Q. Empty when the method declines.
std::optional<IdealGenerators> quotient_by_elimination(const std::vector<PolyQ>& a, const PolyQ& fv,
                                                       const std::vector<std::string>& vars) {
    const std::vector<PolyQ> system = elimination_system(a, {fv}, vars);
    GradedReducer in_a(a, vars), in_f({fv}, vars);
    const auto in_both = [&](const PolyQ& h) { return in_f.contains(h) && in_a.contains(h); };
    const auto meet = graded_elimination(system, vars, in_both);
    if (!meet) return std::nullopt;
    const std::vector<PolyQ> quotients = divided_by(*meet, fv, vars);
    if (auto lex = lex_from_graded(quotients, vars)) return lex;
    return lex_basis(quotients, "ideal_quotient");
}

}  // namespace

std::string fresh_name(const std::vector<std::string>& vars, const std::string& base) {
    auto taken = [&](const std::string& s) { return std::find(vars.begin(), vars.end(), s) != vars.end(); };
    if (!taken(base)) return base;
    for (std::size_t k = 1;; ++k)
        if (!taken(base + std::to_string(k))) return base + std::to_string(k);
}

PolyQ homogenized(const PolyQ& g, const std::vector<std::string>& hvars, std::int32_t order_code) {
    const int degree = static_cast<int>(g.total_degree());
    PolyQ::TermList terms;
    for (const auto& t : g.terms()) {
        Monomial m = t.exponents;
        m.resize(hvars.size());
        m.set(hvars.size() - 1, degree - static_cast<int>(t.exponents.total_degree()));
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms(hvars, order_code, 2, std::move(terms));
}

std::vector<PolyQ> lex_basis_through_graded(const IdealGenerators& gens, const char* routine) {
    const std::vector<PolyQ> a = nonzero(gens);
    if (a.empty()) return {};
    // A lex basis handed on from the step before is checked whole, not taken
    // through a graded basis and back when its check outlasts the budget.
    if (a.size() >= 2 && a.front().order_code() == MonomialOrder::lex)
        if (auto same = reduced_basis_as_given(a)) return std::move(*same);
    if (auto known = recent_lex_basis(a)) return std::move(*known);
    const auto start = std::chrono::steady_clock::now();
    std::vector<PolyQ> out;
    const bool over_q_first = greatest_coefficient_bits(a) <= kOverQFirstBits;
    if (!over_q_first || !run_within_budget(kOverQFirstMs, [&] { out = lex_basis(a, routine); })) {
        std::optional<std::vector<PolyQ>> lex = lex_from_graded(graded_basis(a, routine), a.front().variables());
        out = lex ? std::move(*lex) : lex_basis(a, routine);
    }
    if (std::chrono::steady_clock::now() - start >= kKeptBasisTime) keep_lex_basis(a, out);
    return out;
}

IdealGenerators ideal_intersection(const IdealGenerators& I, const IdealGenerators& J) {
    return *intersection(I, J, false);
}

std::optional<IdealGenerators> ideal_intersection_by_primes(const IdealGenerators& I, const IdealGenerators& J) {
    return intersection(I, J, true);
}

std::vector<PolyQ> graded_intersection(const std::vector<PolyQ>& GI, const std::vector<PolyQ>& GJ) {
    const std::vector<PolyQ> a = nonzero(GI), b = nonzero(GJ);
    require_one_list(a);
    require_one_list(b);
    if (a.empty() || b.empty()) return {};
    const std::vector<std::string> vars = merged_variables(a, b);
    std::vector<PolyQ> ga, gb;
    for (const PolyQ& g : a) ga.push_back(graded_over(g, vars));
    for (const PolyQ& h : b) gb.push_back(graded_over(h, vars));
    if (has_unit(ga)) return gb;
    if (has_unit(gb)) return ga;
    const std::vector<PolyQ> system = elimination_system(ga, gb, vars);
    // The operands' bases are known: membership is a reduction by each.
    RowReduction by_a(ga), by_b(gb);
    const auto in_both = [&](const PolyQ& h) {
        const PolyQ g = graded_over(h, vars);
        return by_a.reduces_to_zero(g) && by_b.reduces_to_zero(g);
    };
    if (auto part = graded_elimination(system, vars, in_both, true)) return reduced_from_minimal(std::move(*part));
    return graded_basis(*intersection(ga, gb, false), "ideal_intersection");
}

std::vector<PolyQ> graded_quotient(const std::vector<PolyQ>& GI, const PolyQ& f) {
    const std::vector<std::string>& vars = GI.front().variables();
    return divided_by(graded_intersection(GI, {graded_over(f, vars)}), over(f, vars), vars);
}

IdealGenerators ideal_quotient(const IdealGenerators& I, const PolyQ& f) {
    const std::vector<PolyQ> a = nonzero(I);
    require_one_list(a);
    const std::vector<std::string> vars = merged_variables(a, {f});
    if (f.is_zero()) return unit_ideal(vars);
    if (a.empty()) return {};
    const PolyQ fv = over(f, vars);
    if (fv.is_constant()) {
        std::vector<PolyQ> gens;
        for (const PolyQ& g : a) gens.push_back(over(g, vars));
        return lex_basis(gens, "ideal_quotient");
    }
    // (I ∩ (f)) / f: small systems over Q under a short budget (the fastest
    // there), then through the graded elimination basis, then over Q.
    const auto through_intersection = [&] {
        std::vector<PolyQ> quotients;
        for (const PolyQ& g : ideal_intersection(a, {fv}))
            quotients.push_back(over(exact_divide_multivariate(g, fv), vars));
        return lex_basis(quotients, "ideal_quotient");
    };
    IdealGenerators out;
    if (run_within_budget(kOverQFirstMs, [&] { out = through_intersection(); })) return out;
    if (auto q = quotient_by_elimination(a, fv, vars)) return std::move(*q);
    return through_intersection();
}

IdealGenerators ideal_quotient_by_ideal(const IdealGenerators& I, const IdealGenerators& J) {
    std::vector<PolyQ> b = nonzero(J);
    const std::vector<PolyQ> a = nonzero(I);
    if (b.empty()) return unit_ideal(merged_variables(a, J));
    // The smallest generators first (their quotients are the cheapest); a
    // generator f is passed over when the meet Q so far has Q·f inside I:
    // then Q ⊆ I : f and the meet would not change. A reduction of a few
    // products in place of a quotient, which often finds I : J after the
    // first one.
    std::stable_sort(b.begin(), b.end(), [](const PolyQ& x, const PolyQ& y) {
        return std::pair(x.total_degree(), x.size()) < std::pair(y.total_degree(), y.size());
    });
    const std::vector<std::string> vars = merged_variables(a, b);
    GradedReducer in_i(a, vars);
    IdealGenerators q = ideal_quotient(I, b.front());
    for (std::size_t k = 1; k < b.size(); ++k) {
        check_wall_clock();
        const PolyQ f = over(b[k], vars);
        const bool inside = std::all_of(q.begin(), q.end(), [&](const PolyQ& g) {
            return g.is_zero() || in_i.contains(over(g, vars) * f);
        });
        if (!inside) q = ideal_intersection(q, ideal_quotient(I, b[k]));
    }
    return q;
}

IdealGenerators ideal_saturation(const IdealGenerators& I, const PolyQ& f) { return *saturation(I, f, false); }

std::vector<PolyQ> graded_saturation(const IdealGenerators& I, const PolyQ& f) {
    const std::vector<PolyQ> a = nonzero(I);
    require_one_list(a);
    const std::vector<std::string> vars = merged_variables(a, {f});
    if (f.is_zero()) return {graded_over(PolyQ(vars, Rational::one()), vars)};
    if (a.empty()) return {};
    if (f.is_constant()) return graded_basis(a, "ideal_saturation");
    SaturationSystem sat(a, f, vars);
    if (auto part = graded_elimination(sat.system, vars, [&](const PolyQ& h) { return sat.saturates(h); }))
        return graded_basis(*part, "ideal_saturation");
    return graded_basis(*saturation(I, f, false), "ideal_saturation");
}

std::optional<IdealGenerators> ideal_saturation_by_primes(const IdealGenerators& I, const PolyQ& f) {
    return saturation(I, f, true);
}

IdealGenerators ideal_saturation_by_ideal(const IdealGenerators& I, const IdealGenerators& J) {
    const std::vector<PolyQ> b = nonzero(J);
    if (b.empty()) return unit_ideal(merged_variables(nonzero(I), J));
    IdealGenerators s = ideal_saturation(I, b.front());
    for (std::size_t k = 1; k < b.size(); ++k) {
        const IdealGenerators next = ideal_saturation(I, b[k]);
        s = has_unit(s) ? next : has_unit(next) ? s : ideal_intersection(s, next);
    }
    return s;
}

bool ideal_contains(const IdealGenerators& B, const IdealGenerators& A) {
    const std::vector<PolyQ> a = nonzero(A), b = nonzero(B);
    if (a.empty()) return true;
    if (b.empty()) return false;
    const std::vector<std::string> vars = merged_variables(b, a);
    std::vector<PolyQ> gens;
    for (const PolyQ& g : b) gens.push_back(over(g, vars));
    const std::vector<PolyQ> basis = graded_basis(gens, "ideal_contains");
    for (const PolyQ& f : a) {
        PolyQ g = over(f, vars);
        g.set_order_code(MonomialOrder::graded_reverse_lex);
        if (!reduces_to_zero(g, basis)) return false;
    }
    return true;
}

bool ideals_equal(const IdealGenerators& A, const IdealGenerators& B) {
    return ideal_contains(A, B) && ideal_contains(B, A);
}

}  // namespace orvanel
