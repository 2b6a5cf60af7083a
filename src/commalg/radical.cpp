#include "commalg/radical.h"

#include <algorithm>
#include <map>
#include <optional>

#include "commalg/decomposition_tests.h"
#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/factor_primes.h"
#include "commalg/factor_split.h"
#include "commalg/ideal_ops.h"
#include "commalg/primary_decomposition.h"
#include "commalg/radical_jacobian.h"
#include "commalg/zero_dimensional.h"
#include "factor/factor_multivariate.h"
#include "factor/factor_poly.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kMaxMinorSelections = 100000;
constexpr std::size_t kMaxLaplaceRows = 16;
// The budget of the reduction to dimension zero before the radical is read
// off the minimal primes, in milliseconds.
constexpr std::uint64_t kReductionFirstMs = 4000;
// The budget of the first split along the factors of the ideal's elements.
constexpr std::uint64_t kFactorsFirstMs = 700;
// The budget of the lexicographic basis of the ideal itself.
constexpr std::uint64_t kLexFirstMs = 500;
// The quotient step that takes a complete intersection to its radical.
constexpr std::uint64_t kQuotientStepMs = 3000;
// The split into I : p^∞ and I + p, p a factor of an element.
constexpr std::uint64_t kRadicalSplitMs = 6000;
constexpr int kMaxRadicalSplitNesting = 2;
// The budget of the minimal primes before the reduction runs to the end.
constexpr std::uint64_t kPrimesBudgetMs = 2 * kMethodBudgetMs;

// The distinct irreducible factors of f (monic, non-constant), in factor order.
std::vector<PolyQ> distinct_factors(const std::vector<PolyQ>& factors) {
    std::vector<PolyQ> out;
    for (const PolyQ& g : factors) {
        if (g.is_constant()) continue;
        PolyQ m = g.monic();
        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(std::move(m));
    }
    return out;
}

PolyQ product_of(const std::vector<PolyQ>& factors, const std::vector<std::string>& vars) {
    PolyQ p(vars, Rational::one());
    for (const PolyQ& f : factors) p = p * f;
    return with_order(p, MonomialOrder::lex);
}

// Positions of vars that some term of some element uses.
std::vector<std::size_t> used_positions(const std::vector<PolyQ>& G, std::size_t nvars) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < nvars; ++i)
        if (std::any_of(G.begin(), G.end(), [&](const PolyQ& g) { return g.degree_in(i) > 0; })) out.push_back(i);
    return out;
}

// Runs `radical` on G over the used variables only and brings the answer back.
template <class F>
IdealGenerators over_used_variables(const std::vector<PolyQ>& G, const std::vector<std::size_t>& used, F&& radical) {
    const std::vector<std::string>& vars = G.front().variables();
    std::vector<std::string> sub;
    for (std::size_t i : used) sub.push_back(vars[i]);
    std::vector<PolyQ> small;
    for (const PolyQ& g : G) small.push_back(with_order(g.with_variables(sub), MonomialOrder::lex));
    std::vector<PolyQ> back;
    for (const PolyQ& r : radical(small, static_cast<std::uint64_t>(sub.size())))
        if (!r.is_zero()) back.push_back(with_order(r.with_variables(vars), MonomialOrder::lex));
    return back.empty() ? zero_ideal_over(vars) : lex_basis(back, "radical");
}

std::vector<PolyQ> with(std::vector<PolyQ> gens, const PolyQ& p) {
    gens.push_back(p);
    return gens;
}

// The zero-dimensional G with the square-free part of every eliminant added:
// radical by Seidenberg's lemma.
IdealGenerators seidenberg_radical(const std::vector<PolyQ>& G) {
    std::vector<PolyQ> gens = G;
    for (std::size_t i = 0; i < G.front().num_variables(); ++i) {
        const PolyQ e = univariate_eliminant(G, i);
        if (!e.is_constant()) gens.push_back(product_of(distinct_factors(factor_polynomial(e)), e.variables()));
    }
    return lex_basis(gens, "radical_zero_dimensional");
}

// Set while a radical is read off minimal primes on this thread: the primes
// are found by decompositions that take radicals of their own, which must not
// come back here.
thread_local bool reading_minimal_primes = false;

// The radical as the intersection of the minimal primes of the ideal of
// `gens` (each proven prime by its decomposition), the smallest first: the
// primes of a small ideal are found in a fraction of the time the splitting
// by test polynomials can take. Nothing when nested, or when the primes are
// not found for any reason but the wall clock.
std::optional<IdealGenerators> radical_from_minimal_primes(const IdealGenerators& gens, std::uint64_t n) {
    if (reading_minimal_primes) return std::nullopt;
    struct Reading {
        Reading() { reading_minimal_primes = true; }
        ~Reading() { reading_minimal_primes = false; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    } reading;
    std::vector<IdealGenerators> primes;
    try {
        // The reduction to dimension zero has just run out of its budget:
        // the primes come from the decomposition, its components proven.
        for (PrimaryComponent& c : primary_decomposition_with_primes(gens, n)) primes.push_back(std::move(c.prime));
        primes = minimal_ideals(primes);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return std::nullopt;
    }
    if (primes.empty()) return std::nullopt;
    if (primes.size() == 1) return primes.front();
    return lex_basis_through_graded(graded_intersection_of_primes(primes), "radical");
}

// The radical's basis: graded where the route found it so, lexicographic
// otherwise. Its lexicographic basis can take far longer than the radical
// itself, and the split below meets the radicals of its pieces graded.
struct RadicalBasis {
    std::vector<PolyQ> basis;
    bool graded = false;
};

RadicalBasis radical_basis(const IdealGenerators& I, std::uint64_t n);

// How deep radical_by_factor_split is nested on this thread.
thread_local int radical_split_nesting = 0;

std::vector<PolyQ> lex_ordered(const std::vector<PolyQ>& gens) {
    std::vector<PolyQ> out;
    for (const PolyQ& g : gens) out.push_back(with_order(g, MonomialOrder::lex));
    return out;
}

}  // namespace

// rad(I) = rad(I : p^∞) ∩ rad(I + p) for every p. At a zero divisor p both
// pieces are larger than I, and their radicals often come far sooner than
// that of I, where the primes of the pieces would take a decomposition.
std::optional<std::vector<PolyQ>> radical_by_factor_split(const std::vector<PolyQ>& gens,
                                                          const std::vector<PolyQ>& B) {
    if (radical_split_nesting >= kMaxRadicalSplitNesting) return std::nullopt;
    struct Nesting {
        Nesting() { ++radical_split_nesting; }
        ~Nesting() { --radical_split_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    } nesting;
    std::vector<PolyQ> tried;
    std::optional<std::vector<PolyQ>> radical;
    for_each_factored_element(gens, B, [&](const FactoredElement& element) {
        for (const PolyQ& p : element.factors) {
            if (std::find(tried.begin(), tried.end(), p) != tried.end()) continue;
            tried.push_back(p);
            if (basis_contains(B, {p})) continue;
            const std::vector<PolyQ> S = graded_saturation(B, p);
            if (basis_contains(B, S)) continue;
            std::vector<PolyQ> T = lex_ordered(gens);
            T.push_back(with_order(p, MonomialOrder::lex));
            const std::uint64_t n = gens.front().num_variables();
            const auto graded_radical = [&](const std::vector<PolyQ>& J) {
                RadicalBasis r = radical_basis(J, n);
                return r.graded ? std::move(r.basis) : graded_basis(r.basis, "radical");
            };
            // p nilpotent modulo I: the radical is that of I + p alone.
            if (has_unit(S)) {
                radical = graded_radical(T);
            } else {
                radical = graded_intersection(graded_radical(lex_ordered(S)), graded_radical(T));
            }
            return true;
        }
        return false;
    });
    return radical;
}

PolyQ monomial_radical(const PolyQ& p) {
    if (p.size() != 1) return p;
    Monomial m = p.terms().front().exponents;
    for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i] > 0) m.set(i, 1);
    PolyQ out(p.variables(), p.order_code(), PolyQ::kDefaultParameter);
    out.add_term(std::move(m), p.terms().front().coefficient);
    return out;
}

namespace {

RadicalBasis radical_basis(const IdealGenerators& I, std::uint64_t n) {
    (void)n;
    const std::vector<std::string> vars = ideal_variables(I);
    const std::vector<PolyQ> gens = nonzero_generators(I);
    // The graded basis answers what any basis does; the lexicographic one
    // (an answer itself, and richer in elements that factor) is waited for
    // only a while: under some orders of the variables it runs to megabytes.
    const std::vector<PolyQ> B = gens.empty() ? std::vector<PolyQ>{} : graded_basis(gens, "radical");
    if (B.empty()) return {zero_ideal_over(vars)};
    if (has_unit(B)) return {unit_ideal_over(vars)};
    const std::vector<std::size_t> used = used_positions(B, vars.size());
    if (used.size() < vars.size())
        return {over_used_variables(B, used, [](const std::vector<PolyQ>& J, std::uint64_t m) { return ideal_radical(J, m); })};
    if (is_monomial_ideal(B)) {
        std::vector<PolyQ> monomials;
        for (const PolyQ& g : B) monomials.push_back(monomial_radical(g));
        return {lex_basis(monomials, "radical")};
    }
    if (B.size() == 1) return {lex_basis({product_of(distinct_factors(factor_dispatch(B.front())), vars)}, "radical")};
    std::vector<PolyQ> G;
    run_within_budget(kLexFirstMs, [&] { G = reduced_basis(I, "radical"); });
    const std::vector<PolyQ>& basis = G.empty() ? B : G;
    const auto lex_of_ideal = [&] { return G.empty() ? lex_basis_through_graded(B, "radical") : G; };
    // A complete intersection reduced at its generic points is radical. The
    // reduction below keeps its steps and this proof's outcome in `progress`.
    ReductionProgress progress;
    if (proves_complete_intersection_radical(gens, B)) return G.empty() ? RadicalBasis{B, true} : RadicalBasis{G};
    progress.keep(ReductionProgress::Step::jacobian, gens, {});
    // All are exact. The reduction to dimension zero finds the eliminants of a
    // zero-dimensional ideal by linear algebra on normal forms, where the
    // splitting along their factors needs a lexicographic basis with each
    // variable last; its lexicographic bases can grow where the others stay
    // cheap, so it hands over after a while.
    IdealGenerators R;
    // An element that factors splits the ideal into pieces whose primes come
    // far sooner than the reduction of the whole ideal: that route first.
    const bool splits = splits_by_factors(gens, basis);
    const auto by_factors = [&] {
        const std::vector<IdealGenerators> primes = minimal_primes_by_factors(gens);
        // One minimal prime is the radical, its reduced basis known.
        if (primes.size() == 1) {
            R = primes.front();
            return;
        }
        const std::vector<PolyQ> meet = graded_intersection_of_primes(primes);
        // A radical inside the ideal is the ideal itself.
        R = basis_contains(B, meet) ? lex_of_ideal() : lex_basis_through_graded(meet, "radical");
    };
    // A piece of a split (below) has had its primes tried within those of the
    // whole ideal.
    if (splits && radical_split_nesting == 0 && attempt_within_budget(kFactorsFirstMs, by_factors)) return {R};
    // A complete intersection: one quotient by the Jacobian minors, proven
    // radical, is the radical; its lexicographic basis without a budget.
    std::optional<std::vector<PolyQ>> step;
    if (run_within_budget(kQuotientStepMs, [&] { step = complete_intersection_radical(gens, B); }) && step)
        return {*step, true};
    // A factor that is a zero divisor: the radicals of the two pieces.
    std::optional<std::vector<PolyQ>> split;
    if (splits && attempt_within_budget(kRadicalSplitMs, [&] { split = radical_by_factor_split(gens, B); }) && split)
        return {*split, true};
    // Once the reduction has found the radical its lexicographic basis, the
    // answer whatever the route, is formed without a budget.
    std::optional<std::vector<PolyQ>> graded;
    if (run_within_budget(kReductionFirstMs, [&] { graded = graded_radical_by_reduction(gens, &progress); }))
        return {*graded, true};
    if (splits && attempt_within_budget(kMethodBudgetMs, by_factors)) return {R};
    if (is_zero_dimensional(B)) return {lex_basis(radical_zero_dimensional(basis, vars.size(), 0), "radical")};
    // The primes of a small ideal come soon or not at all, where the
    // reduction's cost grows steadily with the ideal: the primes under a
    // budget, then the reduction to the end.
    std::optional<IdealGenerators> P;
    if (run_within_budget(kPrimesBudgetMs, [&] { P = radical_from_minimal_primes(gens, n); }) && P) return {*P};
    try {
        return {radical_by_reduction(gens, &progress)};
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
    }
    return {lex_basis(radical_by_splitting(basis, vars.size(), 0), "radical")};
}

}  // namespace

IdealGenerators ideal_radical(const IdealGenerators& I, std::uint64_t n) {
    RadicalBasis r = radical_basis(I, n);
    return r.graded ? lex_radical(r.basis, ideal_variables(I)) : std::move(r.basis);
}

IdealGenerators radical_equidimensional(const IdealGenerators& P, std::uint64_t n) {
    const std::vector<std::string> vars = ideal_variables(P);
    n = std::min<std::uint64_t>(n, vars.size());
    const std::vector<PolyQ> G = graded_basis(P, "radical_equidimensional");
    const std::int64_t d = ideal_dimension(G, static_cast<std::uint32_t>(n));
    if (d < 0) return lex_basis(P, "radical_equidimensional");  // the unit ideal
    if (static_cast<std::uint64_t>(d) >= n) return zero_ideal_over(vars);
    const std::vector<PolyQ> minors = jacobian_minors(P, n - static_cast<std::uint64_t>(d), n);
    if (minors.empty()) return lex_basis(P, "radical_equidimensional");
    return ideal_saturation_by_ideal(P, lex_basis(minors, "radical_equidimensional"));
}

std::uint64_t minor_selections(std::uint64_t n, std::uint64_t c, std::uint64_t cap) {
    std::uint64_t out = 1;
    for (std::uint64_t k = 1; k <= c && out <= cap; ++k) out = out * (n - c + k) / k;
    return out;
}

std::vector<PolyQ> jacobian_minors(const IdealGenerators& P, std::uint64_t c, std::uint64_t n) {
    std::vector<PolyQ> F;
    for (const PolyQ& g : P)
        if (!g.is_zero() && F.size() < c) F.push_back(g);
    if (c == 0 || F.empty() || n < c || F.size() < c) return {};
    // C(n, c), stopped as soon as it passes the limit.
    if (minor_selections(n, c, kMaxMinorSelections) > kMaxMinorSelections)
        throw Error(kErrLimit, "jacobian_minors: more than 100000 minors");
    std::vector<std::vector<PolyQ>> J(F.size());
    for (std::size_t a = 0; a < F.size(); ++a)
        for (std::uint64_t b = 0; b < n; ++b) J[a].push_back(F[a].derivative(static_cast<std::size_t>(b)));
    std::vector<PolyQ> out;
    std::vector<std::uint64_t> sel(static_cast<std::size_t>(c));
    auto choose = [&](auto&& self, std::size_t k, std::uint64_t from) -> void {
        if (k == sel.size()) {
            std::vector<std::vector<PolyQ>> M(sel.size());
            for (std::size_t a = 0; a < sel.size(); ++a)
                for (std::size_t b = 0; b < sel.size(); ++b) M[a].push_back(J[a][sel[b]]);
            PolyQ det = poly_determinant_laplace(std::move(M));
            if (!det.is_zero()) out.push_back(std::move(det));
            return;
        }
        for (std::uint64_t v = from; v < n; ++v) {
            sel[k] = v;
            self(self, k + 1, v + 1);
        }
    };
    choose(choose, 0, 0);
    return out;
}

PolyQ poly_determinant_laplace(std::vector<std::vector<PolyQ>> matrix) {
    const std::size_t k = matrix.size();
    if (k == 0) return PolyQ(default_variables(), Rational::one());
    if (k == 1) return matrix[0][0];
    if (k > kMaxLaplaceRows) throw Error(kErrLimit, "poly_determinant_laplace: more than 16 rows");
    // det of rows r..k-1 on the columns of `mask` (|mask| = k - r), expanded
    // along row r; minors on equal column sets are computed once.
    std::map<std::uint32_t, PolyQ> memo;
    const std::vector<std::string> vars = matrix[0][0].variables();
    auto det = [&](auto&& self, std::size_t r, std::uint32_t mask) -> PolyQ {
        if (r == k) return PolyQ(vars, Rational::one());
        if (auto it = memo.find(mask); it != memo.end()) return it->second;
        check_wall_clock();
        PolyQ acc(vars, Rational::zero());
        std::size_t position = 0;
        for (std::size_t j = 0; j < k; ++j) {
            if (!(mask >> j & 1u)) continue;
            if (!matrix[r][j].is_zero()) {
                const PolyQ t = matrix[r][j] * self(self, r + 1, mask & ~(1u << j));
                acc = position % 2 == 0 ? acc + t : acc - t;
            }
            ++position;
        }
        memo.emplace(mask, acc);
        return acc;
    };
    return det(det, 0, (1u << k) - 1u);
}

PolyQ univariate_eliminant(const std::vector<PolyQ>& G, std::size_t i) {
    const std::vector<std::string> V = G.empty() ? default_variables() : G.front().variables();
    if (i >= V.size()) return PolyQ(V, Rational::zero());
    std::vector<std::string> moved;
    for (std::size_t k = 0; k < V.size(); ++k)
        if (k != i) moved.push_back(V[k]);
    moved.push_back(V[i]);
    std::vector<PolyQ> gens;
    for (const PolyQ& g : G)
        if (!g.is_zero()) gens.push_back(with_order(g.with_variables(moved), MonomialOrder::lex));
    for (const PolyQ& q : lex_basis(gens, "univariate_eliminant")) {
        bool only_last = !q.is_constant();
        for (std::size_t k = 0; k + 1 < moved.size() && only_last; ++k) only_last = q.degree_in(k) == 0;
        if (only_last) return with_order(q.with_variables(V), MonomialOrder::lex).monic();
    }
    return PolyQ(V, Rational::zero());
}

IdealGenerators radical_zero_dimensional(const IdealGenerators& I, std::uint64_t n, std::int32_t depth) {
    check_wall_clock();
    const std::vector<PolyQ> G = reduced_basis(I, "radical_zero_dimensional");
    if (G.empty() || has_unit(G) || G.front().num_variables() == 0) return G;
    if (!is_zero_dimensional(G)) return radical_by_reduction(G);
    if (depth > 14) return seidenberg_radical(G);
    for (std::size_t i = 0; i < G.front().num_variables(); ++i) {
        const PolyQ e = univariate_eliminant(G, i);
        if (e.is_constant()) continue;
        const std::vector<PolyQ> D = distinct_factors(factor_polynomial(e));
        if (D.empty() || std::all_of(D.begin(), D.end(), [&](const PolyQ& d) { return basis_contains(G, {d}); }))
            continue;
        std::vector<PolyQ> A;
        for (const PolyQ& d : D) {
            const IdealGenerators R = radical_zero_dimensional(with(G, with_order(d, G.front().order_code())), n, depth + 1);
            if (R.empty()) continue;
            A = A.empty() ? lex_basis(R, "radical_zero_dimensional") : lex_basis(ideal_intersection(A, R), "radical_zero_dimensional");
        }
        if (!A.empty()) return A;
    }
    // Every eliminant's distinct factors lie in G: G holds a square-free
    // polynomial in each variable and is radical.
    return G;
}

IdealGenerators radical_by_splitting(const IdealGenerators& I, std::uint64_t n, std::int32_t depth) {
    check_wall_clock();
    if (depth > 10) return radical_by_reduction(I);
    const std::vector<PolyQ> G = reduced_basis(I, "radical_by_splitting");
    if (G.empty() || has_unit(G)) return G;
    const std::vector<std::string> vars = G.front().variables();
    const std::vector<std::size_t> used = used_positions(G, vars.size());
    if (used.size() < vars.size())
        return over_used_variables(G, used, [&](const std::vector<PolyQ>& J, std::uint64_t m) {
            return radical_by_splitting(J, m, depth + 1);
        });
    for (const PolyQ& test : test_polynomials(vars)) {
        const PolyQ p = with_order(test, G.front().order_code());
        if (basis_contains(G, {p})) continue;
        const IdealGenerators S = ideal_saturation(G, p);
        if (basis_contains(G, S)) continue;
        const std::vector<PolyQ> B = reduced_basis(with(G, p), "radical_by_splitting");
        if (has_unit(B)) continue;
        const IdealGenerators A1 = radical_by_splitting(S, n, depth + 1);
        const IdealGenerators A2 = radical_by_splitting(B, n, depth + 1);
        if (!A1.empty() && !A2.empty()) return lex_basis(ideal_intersection(A1, A2), "radical_by_splitting");
    }
    return radical_by_reduction(G);
}

}  // namespace orvanel
