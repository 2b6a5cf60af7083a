#include "commalg/primary_decomposition.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>

#include "commalg/decomposition_tests.h"
#include "commalg/decomposition_util.h"
#include "commalg/equidimensional.h"
#include "commalg/factor_primes.h"
#include "commalg/factor_split.h"
#include "commalg/ideal_ops.h"
#include "commalg/linear_variable.h"
#include "commalg/monomial_decomposition.h"
#include "commalg/parametric_ideal.h"
#include "commalg/prime_components.h"
#include "commalg/radical.h"
#include "commalg/zero_dimensional.h"
#include "factor/factor_multivariate.h"
#include "groebner/fglm.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"

namespace orvanel {

namespace {

constexpr std::int32_t kMaxSplitDepth = 10;
constexpr int kMaxSaturationDepth = 32;
constexpr int kRepairPowerLow = 2, kRepairPowerHigh = 8;
// The first round's budget of each method of the driver, in milliseconds.
constexpr std::uint64_t kQuickBudgetMs = 700;

using Components = std::vector<IdealGenerators>;

// Past a short attempt over Q, lifted from images and proven against the
// graded basis: the lex basis over Q of pieces given by a few generators can
// take minutes where its lift takes a fraction of a second.
std::vector<PolyQ> lex(const IdealGenerators& I) { return lex_basis_through_graded(I, "primary_decomposition"); }

std::vector<PolyQ> with(std::vector<PolyQ> gens, const PolyQ& p) {
    gens.push_back(p);
    return gens;
}

Components concat(Components a, const Components& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The intersection of the components is the ideal of G and each is primary.
bool accepted(const IdealGenerators& G, const Components& C) {
    return !C.empty() && intersection_equals(G, C) && std::all_of(C.begin(), C.end(), is_primary);
}

IdealGenerators intersect_all(const Components& list) {
    IdealGenerators J = list.front();
    for (std::size_t k = 1; k < list.size(); ++k) J = ideal_intersection(J, list[k]);
    return J;
}

bool has_variables(const IdealGenerators& I) { return !I.empty() && I.front().num_variables() > 0; }

// The first non-constant generator of P outside Q, if any.
std::optional<PolyQ> generator_outside(const IdealGenerators& P, const IdealGenerators& Q) {
    for (const PolyQ& g : P)
        if (!g.is_zero() && !g.is_constant() && !basis_contains(Q, {g})) return g;
    return std::nullopt;
}

// ---- splitting ---------------------------------------------------------------

Components split_several_primes(const std::vector<PolyQ>& G, const Components& P, std::uint64_t m, std::int32_t d) {
    const std::vector<std::string>& vars = G.front().variables();
    Components L;
    for (std::size_t k = 0; k < P.size(); ++k) {
        PolyQ f(vars, Rational::one());
        for (std::size_t j = 0; j < P.size(); ++j) {
            if (j == k) continue;
            const std::optional<PolyQ> g = generator_outside(P[j], P[k]);
            if (!g) return {};
            f = f * *g;
        }
        IdealGenerators Q = lex(ideal_saturation(G, f));
        if (!Q.empty()) L.push_back(std::move(Q));
    }
    if (L.empty()) return {};
    const IdealGenerators H = lex(intersect_all(L));
    const IdealGenerators E = lex(H.empty() ? G : ideal_quotient_by_ideal(G, H));
    if (E.empty()) return {};
    if (has_unit(E)) return L;
    if (basis_contains(G, E)) return L;  // no element of E outside G
    const Components S = split_primary_decomposition(E, m, d + 1);
    if (!S.empty() && accepted(G, concat(L, S))) return concat(L, S);
    return L;
}

Components split_one_prime(const std::vector<PolyQ>& G, const IdealGenerators& P0, std::uint64_t m, std::int32_t d) {
    const std::vector<PolyQ> T = test_polynomials(G.front().variables());
    for (const PolyQ& t : T) {
        check_wall_clock();
        if (basis_contains(G, {t})) continue;
        const IdealGenerators S = ideal_saturation(G, t);
        if (S.empty() || basis_contains(G, S)) continue;
        const std::vector<PolyQ> A = lex(with(G, t));
        if (has_unit(A)) continue;
        const IdealGenerators B = lex(ideal_intersection(S, A));
        if (!basis_contains(B, G) || !basis_contains(G, B)) continue;
        const Components C = concat(split_primary_decomposition(lex(S), m, d + 1), split_primary_decomposition(A, m, d + 1));
        if (accepted(G, C)) return C;
    }
    for (const PolyQ& t : T) {
        check_wall_clock();
        if (basis_contains(P0, {t})) continue;
        const IdealGenerators S = ideal_saturation(G, t);
        if (S.empty() || basis_contains(G, S) || !is_primary(S)) continue;
        const IdealGenerators S1 = lex(S);
        const IdealGenerators K = lex(ideal_quotient_by_ideal(G, S1));
        if (has_unit(K) || basis_contains(G, K)) return {S1};
        const Components D = split_primary_decomposition(K, m, d + 1);
        if (D.empty()) continue;
        if (accepted(G, concat({S1}, D))) return concat({S1}, D);
    }
    return is_primary(G) ? Components{G} : Components{};
}

// ---- saturations ---------------------------------------------------------------

std::optional<Components> saturation_stage_one(const std::vector<PolyQ>& I, std::uint64_t n) {
    const IdealGenerators R = ideal_radical(I, n);
    if (is_zero_ideal(R) || has_unit(R)) return std::nullopt;
    Components D;
    for (IdealGenerators& p : split_radical_by_zero_divisors(lex(R), n, 0)) {
        const bool repeat = std::any_of(D.begin(), D.end(), [&](const IdealGenerators& q) {
            return basis_contains(q, p) && basis_contains(p, q);
        });
        if (!repeat) D.push_back(std::move(p));
    }
    if (D.size() < 2) return std::nullopt;
    Components Q;
    for (std::size_t k = 0; k < D.size(); ++k) {
        std::optional<IdealGenerators> J;
        for (std::size_t j = 0; j < D.size(); ++j)
            if (j != k) J = J ? ideal_intersection(*J, D[j]) : D[j];
        IdealGenerators Qk = lex(ideal_saturation_by_ideal(I, lex(*J)));
        if (!has_unit(Qk)) Q.push_back(std::move(Qk));
    }
    if (accepted(I, Q)) return Q;
    // Repair: a component that is not primary but equals S ∩ (C + (x^j)).
    Components K;
    for (const IdealGenerators& C : Q) {
        if (is_primary(C)) {
            K.push_back(C);
            continue;
        }
        if (!has_variables(C)) return std::nullopt;
        const std::vector<std::string>& vars = C.front().variables();
        bool found = false;
        for (std::size_t v = 0; v < vars.size() && !found; ++v) {
            const PolyQ x = variable(vars, v);
            const IdealGenerators S = lex(ideal_saturation(C, x));
            if (has_unit(S)) continue;
            PolyQ xj = x * x;
            for (int j = kRepairPowerLow; j <= kRepairPowerHigh && !found; ++j, xj = xj * x) {
                const IdealGenerators A = lex(with(C, xj));
                if (has_unit(A)) break;
                if (lex(ideal_intersection(S, A)) == lex(C)) {
                    K.push_back(S);
                    K.push_back(A);
                    found = true;
                }
            }
        }
        if (!found) return std::nullopt;
    }
    if (accepted(I, K)) return K;
    return std::nullopt;
}

Components saturation_decomposition(const std::vector<PolyQ>& I, std::uint64_t n, int depth);

std::optional<Components> saturation_stage_two(const std::vector<PolyQ>& I, std::uint64_t n, int depth) {
    if (!has_variables(I)) return std::nullopt;
    const std::vector<std::string>& vars = I.front().variables();
    for (std::size_t v = 0; v < vars.size(); ++v) {
        check_wall_clock();
        const PolyQ x = variable(vars, v);
        const IdealGenerators S = ideal_saturation(I, x);
        if (has_unit(S) || basis_contains(I, S)) continue;
        const Components C = concat(saturation_decomposition(lex(S), n, depth + 1),
                                    saturation_decomposition(lex(with(I, x)), n, depth + 1));
        if (accepted(I, C)) return C;
    }
    return std::nullopt;
}

Components saturation_decomposition(const std::vector<PolyQ>& I, std::uint64_t n, int depth) {
    check_wall_clock();
    if (depth > kMaxSaturationDepth || I.empty() || has_unit(I)) return {};
    if (auto C = saturation_stage_one(I, n)) return *C;
    if (auto C = saturation_stage_two(I, n, depth)) return *C;
    const IdealGenerators R = ideal_radical(I, n);
    if (is_zero_ideal(R) || has_unit(R)) return {};
    const Components Ps = split_radical_by_zero_divisors(I, n, 0);
    // Fewer than two pieces: the split by variables has already been tried.
    if (Ps.size() < 2) return {I};
    Components out;
    for (std::size_t k = 0; k < Ps.size(); ++k) {
        PolyQ f(I.front().variables(), Rational::one());
        for (std::size_t j = 0; j < Ps.size(); ++j) {
            if (j == k) continue;
            const std::optional<PolyQ> p = generator_outside(Ps[j], Ps[k]);
            if (!p) return {};
            f = f * *p;
        }
        IdealGenerators Qk = lex(ideal_saturation(I, f));
        if (Qk.empty()) return {};
        out.push_back(std::move(Qk));
    }
    return accepted(I, out) ? out : Components{};
}

// ---- the driver ------------------------------------------------------------------

// Runs one method; an Error other than the wall-clock limit means it failed.
template <class F>
Components attempt(F&& method) {
    try {
        return method();
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return {};
    }
}

using Verified = std::optional<std::vector<PrimaryComponent>>;

// `run` under the method budget; nothing (and `out_of_time` set) when it ran out.
template <class F>
Verified within_budget(std::uint64_t budget_ms, F&& run, bool& out_of_time) {
    Verified out;
    if (!run_within_budget(budget_ms, [&] { out = run(); })) out_of_time = true;
    return out;
}

// The ideal being decomposed: its generators and its reduced lexicographic
// basis G, the reference of every acceptance.
struct Reference {
    const std::vector<PolyQ>& gens;
    const std::vector<PolyQ>& G;
    bool unmixed = false;  // no embedded primes, all primes of one dimension
};

// Components and primes when every component is proven primary (the
// intersection is checked by the caller), made irredundant. A component that
// is the reference ideal itself is judged from its generators: a graded basis
// comes far faster from them than from a lexicographic basis with large
// coefficients.
std::optional<std::vector<PrimaryComponent>> proven(const Reference& ref, const Components& C) {
    std::vector<PrimaryComponent> out;
    for (const IdealGenerators& Q : C) {
        const bool whole = Q == ref.gens || Q == ref.G;
        PrimaryVerdict v;
        try {
            const bool lex_reference = !ref.G.empty() && ref.G.front().order_code() == MonomialOrder::lex;
            v = whole ? primary_verdict(ref.gens, lex_reference ? &ref.G : nullptr, ref.unmixed) : primary_verdict(Q);
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            return std::nullopt;
        }
        if (v.verdict != Verdict::yes) return std::nullopt;
        out.push_back({whole ? ref.G : lex(Q), std::move(v.radical)});
    }
    return irredundant_components(std::move(out));
}

std::optional<std::vector<PrimaryComponent>> accept(const Reference& ref, const Components& C) {
    if (C.empty()) return std::nullopt;
    if (!intersection_equals(ref.G, C)) return std::nullopt;
    return proven(ref, C);
}

// The components (p^e) of a principal ideal (f): one per distinct irreducible
// factor, or x_i^e per variable of a monomial.
Components principal_candidate(const PolyQ& f) {
    const std::vector<std::string>& vars = f.variables();
    Components out;
    if (f.size() == 1) {
        const Monomial& m = f.terms().front().exponents;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            if (m.get(i) == 0) continue;
            Monomial e;
            e.resize(vars.size(), 0);
            e.set(i, m.get(i));
            PolyQ p(vars, MonomialOrder::lex, PolyQ::kDefaultParameter);
            p.add_term(std::move(e), Rational::one());
            out.push_back({std::move(p)});
        }
        return out;
    }
    std::vector<PolyQ> factors;
    std::vector<std::uint32_t> multiplicity;
    for (const PolyQ& g : factor_dispatch(f)) {
        if (g.is_constant()) continue;
        const PolyQ m = with_order(g, MonomialOrder::lex).monic();
        auto it = std::find(factors.begin(), factors.end(), m);
        if (it == factors.end()) {
            factors.push_back(m);
            multiplicity.push_back(1);
        } else {
            ++multiplicity[static_cast<std::size_t>(it - factors.begin())];
        }
    }
    if (factors.size() == 1 && multiplicity[0] == 1) return {{f}};
    for (std::size_t k = 0; k < factors.size(); ++k) {
        PolyQ p(vars, Rational::one());
        for (std::uint32_t e = 0; e < multiplicity[k]; ++e) p = p * factors[k];
        out.push_back({with_order(p, MonomialOrder::lex)});
    }
    return out;
}

// The index of the one variable that occurs in f, if exactly one does.
std::optional<std::size_t> sole_variable(const PolyQ& f) {
    std::optional<std::size_t> v;
    for (std::size_t i = 0; i < f.num_variables(); ++i) {
        if (f.degree_in(i) == 0) continue;
        if (v) return std::nullopt;
        v = i;
    }
    return v;
}

// Coprime parts p_1^e_1, ..., p_k^e_k (k >= 2) of an element of G in one
// variable, with the product of the parts an associate of that element. The
// parts are pairwise coprime (checked by gcds), hence pairwise comaximal, so
// I = (I + p_1^e_1) ∩ ... ∩ (I + p_k^e_k): an element lying in every
// I + p_i^e_i lies in I + (p_1^e_1 ... p_k^e_k) = I. Nothing when no element
// of G in one variable has two distinct irreducible factors.
std::vector<PolyQ> coprime_parts(const std::vector<PolyQ>& G) {
    for (const PolyQ& f : G) {
        const std::optional<std::size_t> v = sole_variable(f);
        if (!v || f.degree_in(*v) < 2) continue;
        std::vector<PolyQ> factors, parts;
        for (const PolyQ& g : factor_dispatch(f)) {
            if (g.is_constant()) continue;
            const PolyQ m = with_order(g, MonomialOrder::lex).monic();
            const auto it = std::find(factors.begin(), factors.end(), m);
            if (it == factors.end()) {
                factors.push_back(m);
                parts.push_back(m);
            } else {
                auto& part = parts[static_cast<std::size_t>(it - factors.begin())];
                part = with_order(part * m, MonomialOrder::lex);
            }
        }
        if (parts.size() < 2) continue;
        PolyQ product(f.variables(), Rational::one());
        for (const PolyQ& q : parts) product = with_order(product * q, MonomialOrder::lex);
        bool coprime = product == with_order(f, MonomialOrder::lex).monic();
        for (std::size_t i = 0; i < parts.size() && coprime; ++i)
            for (std::size_t j = i + 1; j < parts.size() && coprime; ++j)
                coprime = poly_gcd_multivariate(parts[i], parts[j]).is_constant();
        if (coprime) return parts;
    }
    return {};
}

// The same split through the minimal polynomial of each variable (an element
// of I in that variable alone, found by linear algebra on normal forms) of a
// zero-dimensional ideal with no element of G in that variable. That the
// product of the parts lies in I is left to the caller to prove.
std::vector<PolyQ> coprime_parts_of_eliminants(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G) {
    if (!is_zero_dimensional(G)) return {};
    const std::vector<std::string>& vars = G.front().variables();
    std::vector<bool> seen(vars.size(), false);
    for (const PolyQ& g : G)
        if (const std::optional<std::size_t> v = sole_variable(g)) seen[*v] = true;
    if (std::all_of(seen.begin(), seen.end(), [](bool b) { return b; })) return {};
    const ParametricIdeal view = parametric_ideal(gens, vars, {});
    for (std::size_t v = 0; v < seen.size(); ++v) {
        if (seen[v]) continue;
        check_wall_clock();
        const MinimalPolynomial mu = minimal_polynomial(view, coordinate_form(view.ny, v));
        if (mu.factors.size() < 2) continue;
        PolyQ t(vars, Rational::one());
        for (const PolyFactor& f : mu.factors) {
            const PolyQ p = with_order(substitute_form(f.factor, view, coordinate_form(view.ny, v)), MonomialOrder::lex);
            for (int e = 0; e < f.multiplicity; ++e) t = with_order(t * p, MonomialOrder::lex);
        }
        if (std::vector<PolyQ> parts = coprime_parts({t}); !parts.empty()) return parts;
    }
    return {};
}

// A lexicographic basis in shape position, x_i - f_i(x_last) for every
// variable but the last and q(x_last)^k with q irreducible, is primary:
// Q[X]/G is Q[x_last]/(q^k), a local ring whose maximal ideal comes from q.
// Its prime is G + (q). Nothing for any other basis.
std::optional<PrimaryComponent> shape_position_component(const std::vector<PolyQ>& G) {
    if (G.empty() || G.front().order_code() != MonomialOrder::lex) return std::nullopt;
    const std::size_t m = G.front().num_variables();
    if (m == 0 || G.size() != m) return std::nullopt;
    std::vector<bool> led(m, false);
    const PolyQ* last = nullptr;
    for (const PolyQ& g : G) {
        const Monomial lm = g.leading_monomial();
        std::size_t degree = 0, at = 0;
        for (std::size_t i = 0; i < m; ++i)
            if (lm.get(i) > 0) degree += lm.get(i), at = i;
        if (at + 1 == m && sole_variable(g) == at) {
            last = &g;
        } else if (degree == 1 && !led[at]) {
            led[at] = true;
        } else {
            return std::nullopt;
        }
    }
    if (last == nullptr) return std::nullopt;
    std::optional<PolyQ> q;
    for (const PolyQ& f : factor_dispatch(*last)) {
        if (f.is_constant()) continue;
        const PolyQ monic = with_order(f, MonomialOrder::lex).monic();
        if (q && *q != monic) return std::nullopt;
        q = monic;
    }
    if (!q) return std::nullopt;
    // G + (q): every other element is x_i - f_i(x_last), and with f_i reduced
    // modulo the monic q the list is already the reduced basis (a basis from G
    // itself is slow when G's coefficients are large).
    std::vector<PolyQ> prime;
    for (const PolyQ& g : G) {
        if (&g == last) {
            prime.push_back(*q);
            continue;
        }
        const Monomial lm = g.leading_monomial();
        for (std::size_t i = 0; i + 1 < m; ++i)
            if (lm.get(i) == 0 && g.degree_in(i) > 0) return PrimaryComponent{G, lex(with(G, *q))};
        prime.push_back(with_order(pseudo_remainder_multivariate(g, *q, m - 1), MonomialOrder::lex));
    }
    return PrimaryComponent{G, std::move(prime)};
}

}  // namespace

std::vector<IdealGenerators> split_primary_decomposition(const IdealGenerators& G0, std::uint64_t n, std::int32_t d) {
    (void)n;
    check_wall_clock();
    if (d > kMaxSplitDepth || G0.empty() || G0.front().is_constant()) return {};
    const std::vector<PolyQ> G = lex(G0);
    if (G.empty() || has_unit(G)) return {};
    const std::uint64_t m = G.front().num_variables();
    const IdealGenerators R = ideal_radical(G, m);
    if (is_zero_ideal(R) || has_unit(R)) return {};
    const Components P = prime_components_of_radical(G, m, 0);
    if (P.empty()) return {};
    if (P.size() >= 2) return split_several_primes(G, P, m, d);
    return split_one_prime(G, P.front(), m, d);
}

std::vector<IdealGenerators> saturation_primary_decomposition(const IdealGenerators& I, std::uint64_t n) {
    const std::vector<PolyQ> G = lex(I);
    return saturation_decomposition(G, n, 0);
}

namespace {

// The decomposition of the ideal of `gens`, G its reduced lexicographic basis
// (neither the zero nor the unit ideal).
// `unmixed` tells that the ideal is known to have no embedded primes and all
// its primes of one dimension.
// `radical_tried` tells that radical_ideal_components has been tried on it.
std::vector<PrimaryComponent> decompose(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G, std::uint64_t n,
                                        bool unmixed = false, bool radical_tried = false);

// The pieces mode of equidimensional_pieces on this thread: a piece of a
// split shown unmixed is kept whole. `pieces_depth` counts the splits around
// the piece being decomposed (the ideal itself is not looked at), and
// `second_piece_depth` the second pieces I + (p^k) of splits by factors
// around it: single components of those can be dropped as redundant, so
// their pieces are decomposed all the way.
thread_local bool pieces_mode = false;
thread_local std::int32_t pieces_depth = 0;
thread_local std::int32_t second_piece_depth = 0;

// The budget of the method for ideals that are their own radical, in
// milliseconds. Short in the pieces mode: such an ideal has one
// decomposition, its minimal primes, so when the method runs out the others
// find the same components and the grouping by dimension is the same; in
// fresh sets of small ideals its answers came within 40 ms, and one failure
// held the whole 700 ms before the others answered in a few.
constexpr std::uint64_t kPiecesRadicalBudgetMs = 150;

std::uint64_t radical_budget_ms() { return pieces_mode ? kPiecesRadicalBudgetMs : kQuickBudgetMs; }

// Adds one to a counter of this thread for its lifetime.
class CountedScope {
public:
    explicit CountedScope(std::int32_t& counter) : counter_(counter) { ++counter_; }
    ~CountedScope() { --counter_; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;

private:
    std::int32_t& counter_;
};

// The budget of the check that a piece is unmixed, in milliseconds: past it
// the piece is decomposed as usual.
constexpr std::uint64_t kUnmixedPieceBudgetMs = 300;

// In the pieces mode, a piece inside a split and outside every second piece
// that is shown unmixed, as one entry that is its own "prime".
std::optional<std::vector<PrimaryComponent>> unmixed_piece(const std::vector<PolyQ>& gens,
                                                           const std::vector<PolyQ>& G) {
    if (!pieces_mode || pieces_depth == 0 || second_piece_depth > 0 || G.empty() || has_unit(G))
        return std::nullopt;
    bool shown = false;
    if (!attempt_within_budget(kUnmixedPieceBudgetMs, [&] { shown = shown_unmixed(gens, G); }) || !shown)
        return std::nullopt;
    return std::vector<PrimaryComponent>{{G, G}};
}

// Reduced lexicographic bases of the pieces I + (q) of a split of the ideal I
// of `gens` (reduced lexicographic basis G) along pairwise coprime parts q in
// one variable, computed from the generators (bases from a lexicographic basis
// with large coefficients cost far more). When the product t of the parts is
// an element of G (`product_in_ideal`) the pieces are exact bases. Otherwise,
// and whenever I is zero-dimensional, the pieces come from lifts of modular
// images where those pass (gb::lex_basis_of_larger_ideal), a basis of an ideal
// J_q ⊇ I + (q) with dim Q[X]/J_q <= dim Q[X]/(I + (q)), and are proven by
// counting: the parts are pairwise comaximal, so Q[X]/(I + (t)) is the
// product of the Q[X]/(I + (q)), and the dimensions of the J_q add up to
// D = dim Q[X]/I exactly when t lies in I and every J_q is I + (q). Nothing
// when the count fails, or when D is not known and t is not shown to lie in I.
std::optional<std::vector<std::vector<PolyQ>>> pieces_of_split(const std::vector<PolyQ>& gens,
                                                               const std::vector<PolyQ>& G,
                                                               const std::vector<PolyQ>& parts, bool product_in_ideal) {
    const std::optional<std::size_t> D = gb::quotient_dimension(G);
    std::vector<std::vector<PolyQ>> pieces;
    std::size_t total = 0;
    bool counted = D.has_value();
    for (const PolyQ& q : parts) {
        check_wall_clock();
        std::optional<gb::LexLift> lift;
        if (D) {
            const std::vector<PolyQ> source = with(G, q);
            lift = gb::lex_basis_of_larger_ideal(with(gens, q), &source);
        }
        if (!lift) {
            lift = gb::LexLift{lex(with(gens, q)), 0};
            if (has_unit(lift->basis)) {
                lift->dimension = 0;
            } else if (const std::optional<std::size_t> d = gb::quotient_dimension(lift->basis)) {
                lift->dimension = *d;
            } else {
                counted = false;
            }
        }
        total += lift->dimension;
        pieces.push_back(std::move(lift->basis));
    }
    if (counted && total == *D) return pieces;
    if (D) return std::nullopt;  // a lift or the product failed the count
    if (product_in_ideal) return pieces;
    PolyQ t(G.front().variables(), Rational::one());
    for (const PolyQ& q : parts) t = with_order(t * q, MonomialOrder::lex);
    if (!basis_contains(G, {t})) return std::nullopt;
    return pieces;
}

// Split along the coprime factors of an element in one variable and decompose
// each (strictly larger) piece on its own, from its generators. The pieces are
// comaximal, so their components have distinct primes, none redundant.
// Nothing when no such element splits.
std::optional<std::vector<PrimaryComponent>> decompose_by_coprime_parts(const std::vector<PolyQ>& gens,
                                                                        const std::vector<PolyQ>& G, std::uint64_t n) {
    std::vector<PolyQ> parts = coprime_parts(G);
    const bool product_in_ideal = !parts.empty();
    if (parts.empty()) parts = coprime_parts_of_eliminants(gens, G);
    if (parts.empty()) return std::nullopt;
    const auto pieces = pieces_of_split(gens, G, parts, product_in_ideal);
    if (!pieces) return std::nullopt;
    std::vector<PrimaryComponent> out;
    const CountedScope inside(pieces_depth);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        check_wall_clock();
        const std::vector<PolyQ>& piece = (*pieces)[k];
        if (has_unit(piece)) continue;
        for (PrimaryComponent& c : decompose(with(gens, parts[k]), piece, n)) out.push_back(std::move(c));
    }
    return out;
}

// Nesting of the split by factors on this thread.
thread_local std::int32_t factor_split_nesting = 0;
constexpr std::int32_t kMaxFactorSplitNesting = 8;

// Split along a factor p of a reducible element of the ideal I: with k the
// saturation exponent (I : p^k = I : p^∞, shown by reduction),
//   I = (I : p^∞) ∩ (I + (p^k)),
// for f = i + p^k·g in both gives p^(2k)·g ∈ I, so g ∈ I : p^(2k) = I : p^k
// and p^k·g ∈ I. Taken at a p that is a zero divisor modulo I but not
// nilpotent, where both pieces are strictly larger than I; each piece is
// decomposed on its own (and split again), its components proven to
// intersect to it and to be primary, and the redundant ones among them are
// dropped: so the list intersects to I by construction. Nothing when no
// factor splits or a piece is not decomposed.
std::optional<std::vector<PrimaryComponent>> decompose_by_factors(const std::vector<PolyQ>& gens,
                                                                  const std::vector<PolyQ>& G, std::uint64_t n,
                                                                  bool unmixed) {
    if (factor_split_nesting >= kMaxFactorSplitNesting) return std::nullopt;
    std::vector<PolyQ> tried;
    std::optional<std::vector<PrimaryComponent>> split;
    std::vector<PolyQ> graded_of_ideal;  // of I, when first asked for
    for_each_factored_element(gens, G, [&](const FactoredElement& element) {
        for (const PolyQ& p : element.factors) {
            check_wall_clock();
            if (std::find(tried.begin(), tried.end(), p) != tried.end()) continue;
            tried.push_back(p);
            if (basis_contains(G, {p})) continue;
            // I : p^∞ is the whole ring for a p in the radical: no split.
            if (shown_nilpotent(G, p)) continue;
            const std::vector<PolyQ> Sg = graded_saturation(gens, p);
            const std::vector<PolyQ> S = lex(Sg);
            if (S.empty() || has_unit(S) || basis_contains(G, S)) continue;
            // The exponent is one of the ideals, not of their bases: from
            // graded bases, whose coefficients stay small where those of the
            // lexicographic G can run to thousands of digits (each reduction
            // of a product by G then took seconds).
            if (graded_of_ideal.empty()) graded_of_ideal = graded_basis(gens, "primary_decomposition");
            const std::optional<std::uint32_t> k = saturation_exponent(graded_of_ideal, Sg, p);
            if (!k) continue;
            PolyQ pk(p.variables(), Rational::one());
            for (std::uint32_t j = 0; j < *k; ++j) pk = with_order(pk * p, MonomialOrder::lex);
            const std::vector<PolyQ> A = with(gens, pk);
            const std::vector<PolyQ> GA = lex(A);
            std::vector<PrimaryComponent> found;
            std::size_t from_S = 0;
            ++factor_split_nesting;
            try {
                // Generators of I : p^∞: its graded basis. The methods below
                // start from the generators, and S (or I's generators with p
                // divided out beside it) can carry coefficients of dozens of
                // digits where the graded basis keeps a few.
                std::vector<PolyQ> gens_S;
                for (const PolyQ& f : Sg) gens_S.push_back(with_order(f, MonomialOrder::lex));
                // I : p^∞ keeps the components of I whose primes miss p, so it
                // is unmixed when I is; so is a complete intersection.
                const CountedScope inside(pieces_depth);
                found = decompose(gens_S, S, n, unmixed || is_complete_intersection(gens, G));
                from_S = found.size();
                const CountedScope second(second_piece_depth);
                for (PrimaryComponent& c : decompose(A, GA, n)) found.push_back(std::move(c));
            } catch (const Error& e) {
                --factor_split_nesting;
                if (e.code() == kErrWallClock) throw;
                continue;
            }
            --factor_split_nesting;
            split = without_redundant_embedded(std::move(found), from_S);
            return true;
        }
        return false;
    });
    return split;
}

}  // namespace

namespace {

// The last few decompositions, by their generators and variable count: the
// primary decomposition, the associated primes and the primes of the radical
// of one ideal are often asked for one after another, and each is read off
// the same decomposition.
class RecentDecompositions {
public:
    std::optional<std::vector<PrimaryComponent>> find(const std::vector<PolyQ>& gens, std::uint64_t n) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_)
            if (e.n == n && same_generators(e.gens, gens)) return e.components;
        return std::nullopt;
    }
    void add(std::vector<PolyQ> gens, std::uint64_t n, const std::vector<PrimaryComponent>& components) {
        const std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_front({std::move(gens), n, components});
        if (entries_.size() > kEntries) entries_.pop_back();
    }

private:
    static constexpr std::size_t kEntries = 8;
    struct Entry {
        std::vector<PolyQ> gens;
        std::uint64_t n;
        std::vector<PrimaryComponent> components;
    };
    static bool same_generators(const std::vector<PolyQ>& a, const std::vector<PolyQ>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].variables() != b[i].variables() || a[i].order_code() != b[i].order_code() || !(a[i] == b[i]))
                return false;
        return true;
    }
    std::mutex mutex_;
    std::deque<Entry> entries_;
};

RecentDecompositions& recent_decompositions() {
    static RecentDecompositions recent;
    return recent;
}

std::vector<PrimaryComponent> decomposition_of(const IdealGenerators& I, std::uint64_t n);
// primary_decomposition_with_primes in the mode of this thread: the pieces of
// a decomposition in the pieces mode reach it through a linear variable.
std::vector<PrimaryComponent> decomposition_with_primes(const IdealGenerators& I, std::uint64_t n);
std::optional<std::vector<PrimaryComponent>> decomposition_without_linear_variable(const std::vector<PolyQ>& gens,
                                                                                   const std::vector<PolyQ>& G,
                                                                                   std::uint64_t n, bool unmixed);

}  // namespace

namespace {

// Sets the pieces mode of this thread for the life of the object.
class PiecesMode {
public:
    explicit PiecesMode(bool on) : before_(pieces_mode) { pieces_mode = on; }
    ~PiecesMode() { pieces_mode = before_; }
    PiecesMode(const PiecesMode&) = delete;
    PiecesMode& operator=(const PiecesMode&) = delete;

private:
    bool before_;
};

}  // namespace

std::vector<PrimaryComponent> primary_decomposition_with_primes(const IdealGenerators& I, std::uint64_t n) {
    // Whoever asks from inside the pieces mode (the radical or the primes
    // read off a decomposition, in a test of a candidate) gets components.
    const PiecesMode components(false);
    return decomposition_with_primes(I, n);
}

std::vector<PrimaryComponent> equidimensional_pieces(const IdealGenerators& I, std::uint64_t n) {
    const PiecesMode pieces(true);
    return decomposition_with_primes(I, n);
}

namespace {

std::vector<PrimaryComponent> decomposition_with_primes(const IdealGenerators& I, std::uint64_t n) {
    std::vector<PolyQ> gens = nonzero_generators(I);
    if (gens.empty()) return decomposition_of(I, n);  // the zero ideal, over I's own variables
    if (auto known = recent_decompositions().find(gens, n)) return std::move(*known);
    std::optional<std::vector<PrimaryComponent>> reduced = decomposition_without_linear_variable(gens, {}, n, false);
    std::vector<PrimaryComponent> out = reduced ? std::move(*reduced) : decomposition_of(I, n);
    if (!pieces_mode) recent_decompositions().add(std::move(gens), n, out);
    return out;
}

}  // namespace

namespace {

std::vector<PrimaryComponent> decomposition_of(const IdealGenerators& I, std::uint64_t n) {
    const std::vector<std::string> vars = ideal_variables(I);
    // Before the lexicographic basis, which a radical ideal does not need.
    const std::vector<PolyQ> nonzero = nonzero_generators(I);
    if (nonzero.size() >= 2)
        if (auto c = radical_ideal_components(nonzero, {}, radical_budget_ms())) return std::move(*c);
    const std::vector<PolyQ> G = reduced_basis(I, "primary_decomposition");
    if (G.empty()) return {{zero_ideal_over(vars), zero_ideal_over(vars)}};
    if (has_unit(G)) return {};
    const std::vector<PolyQ> gens = nonzero_generators(I);
    if (gens.size() == 1) {
        const Components C = principal_candidate(gens.front());
        if (auto ok = accept(Reference{gens, G}, C)) return *ok;
    }
    return decompose(gens, G, n, false, true);
}

std::uint32_t greatest_degree(const std::vector<PolyQ>& gens) {
    std::uint32_t d = 0;
    for (const PolyQ& g : gens)
        if (!g.is_zero()) d = std::max(d, g.total_degree());
    return d;
}

// The decomposition of I read off that of the ideal in one variable fewer
// when the reduced basis G or a generator fixes a variable linearly (the two
// quotient rings are the same): its components, each with the variable
// restored, are those of I (unmixed with I). G empty: only the generators
// are looked at.
std::optional<std::vector<PrimaryComponent>> decomposition_without_linear_variable(const std::vector<PolyQ>& gens,
                                                                                   const std::vector<PolyQ>& G,
                                                                                   std::uint64_t n, bool unmixed) {
    std::optional<LinearVariable> fixed = linear_variable_of_basis(G);
    const bool from_basis = fixed.has_value();
    if (!fixed) fixed = find_linear_variable(gens);
    if (!fixed) return std::nullopt;
    LinearVariable on_gens = *fixed;
    if (from_basis) on_gens.generator = gens.size();  // substitute into every generator
    const std::optional<IdealGenerators> rest = substitute_linear_variable(gens, on_gens);
    // A substitution that raises the degree of the generators makes a harder
    // ideal of a smaller ring: not worth the variable saved.
    if (!rest || greatest_degree(*rest) > greatest_degree(gens)) return std::nullopt;
    const std::vector<std::string>& vars = gens.front().variables();
    const std::uint64_t m = n > 1 ? n - 1 : 1;
    std::vector<PrimaryComponent> parts;
    if (from_basis) {
        const std::vector<std::string>& fewer = rest->front().variables();
        std::vector<PolyQ> H;
        for (std::size_t k = 0; k < G.size(); ++k)
            if (k != fixed->generator) H.push_back(with_order(G[k].with_variables(fewer), MonomialOrder::lex));
        parts = decompose(nonzero_generators(*rest), H, m, unmixed);
    } else {
        parts = decomposition_with_primes(*rest, m);
    }
    std::vector<PrimaryComponent> out;
    for (const PrimaryComponent& c : parts) {
        std::vector<PolyQ> primary = restore_linear_variable(c.primary, *fixed, vars);
        // A prime component is its own prime: one basis serves both.
        std::vector<PolyQ> prime = c.prime == c.primary ? primary : restore_linear_variable(c.prime, *fixed, vars);
        out.push_back({std::move(primary), std::move(prime)});
    }
    return out;
}

std::vector<PrimaryComponent> decompose(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& G, std::uint64_t n,
                                        bool unmixed, bool radical_tried) {
    if (auto c = shape_position_component(G)) return {std::move(*c)};
    if (auto c = unmixed_piece(gens, G)) return std::move(*c);
    if (auto c = decomposition_without_linear_variable(gens, G, n, unmixed)) return std::move(*c);
    if (!radical_tried)
        if (auto c = radical_ideal_components(gens, G, radical_budget_ms())) return std::move(*c);
    if (auto split = decompose_by_coprime_parts(gens, G, n)) return std::move(*split);
    if (auto split = decompose_by_factors(gens, G, n, unmixed)) return std::move(*split);
    // G is the reference of every acceptance; the methods that work in a
    // graded order start from the generators instead (a lexicographic basis
    // is a poor start for a graded one).
    const Reference ref{gens, G, unmixed};
    // The ideal itself when it is primary (the test is quick for a prime
    // whose reduction to dimension zero is a field).
    bool whole_tested = false;
    if (is_zero_dimensional(G)) {
        whole_tested = true;
        if (auto ok = proven(ref, {gens})) return *ok;
    }
    const auto equidimensional = [&]() -> Verified {
        const Components E = attempt([&] { return equidimensional_parts(gens, n); });
        if (whole_tested && E.size() == 1) return std::nullopt;
        return accept(ref, E);
    };
    // The exact method: its components are primary by construction, and are
    // checked like every other method's (intersection, then each one primary).
    const auto by_reduction = [&]() -> Verified {
        std::vector<PrimaryComponent> found;
        try {
            found = primary_decomposition_by_reduction(gens);
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            return std::nullopt;
        }
        Components primaries;
        for (const PrimaryComponent& c : found) primaries.push_back(c.primary);
        if (primaries.empty() || !intersection_equals(G, primaries)) return std::nullopt;
        return proven(ref, primaries);
    };
    const auto whole = [&]() -> Verified {
        if (whole_tested) return std::nullopt;
        return proven(ref, {gens});
    };
    const std::function<Verified()> methods[] = {
        whole,
        equidimensional,
        by_reduction,
        [&] { return accept(ref, attempt([&] { return split_primary_decomposition(G, n, 0); })); },
        [&] { return accept(ref, attempt([&] { return saturation_primary_decomposition(G, n); })); },
    };
    // Two rounds: a short budget each, so that one method slow on this ideal
    // does not hold up another that is quick on it, then the full budget for
    // the methods that ran out (a method that failed fails again). The exact
    // method has the full budget in the first round already: on the ideals
    // that the others cannot split it is the one that answers, mostly within
    // a second or two.
    constexpr std::size_t kExact = 2;
    bool settled[std::size(methods)] = {};
    bool exact_ran_out = false;
    bool out_of_time = false;
    for (const std::uint64_t budget : {kQuickBudgetMs, kMethodBudgetMs}) {
        out_of_time = false;
        for (std::size_t k = 0; k < std::size(methods); ++k) {
            if (settled[k] || (k == kExact && budget != kQuickBudgetMs)) continue;
            bool ran_out = false;
            if (auto ok = within_budget(k == kExact ? kMethodBudgetMs : budget, methods[k], ran_out)) return *ok;
            settled[k] = !ran_out;
            if (k == kExact) exact_ran_out = ran_out;
            out_of_time = out_of_time || ran_out;
            if (k == 1 && budget == kQuickBudgetMs && is_monomial_ideal(G))
                if (auto ok = accept(ref, attempt([&] { return monomial_primary_decomposition(G, n); }))) return *ok;
        }
    }
    // The exact method once more, without a budget of its own, when it or
    // another ran out of time above.
    if (out_of_time || exact_ran_out)
        if (auto ok = by_reduction()) return *ok;
    throw Error(kErrUnsupported, "primary_decomposition: no decomposition could be verified");
}

}  // namespace

std::vector<IdealGenerators> primary_decomposition(const IdealGenerators& I, std::uint64_t n) {
    // In the order of the primes, as the associated primes come: the k-th
    // component belongs to the k-th of them.
    std::vector<PrimaryComponent> found = primary_decomposition_with_primes(I, n);
    std::sort(found.begin(), found.end(), [](const PrimaryComponent& a, const PrimaryComponent& b) {
        if (component_less(a.prime, b.prime)) return true;
        return !component_less(b.prime, a.prime) && component_less(a.primary, b.primary);
    });
    std::vector<IdealGenerators> out;
    for (PrimaryComponent& c : found) out.push_back(std::move(c.primary));
    return out;
}

}  // namespace orvanel
