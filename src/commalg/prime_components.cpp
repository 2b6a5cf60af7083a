#include "commalg/prime_components.h"

#include <algorithm>

#include "commalg/decomposition_tests.h"
#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/factor_primes.h"
#include "commalg/ideal_ops.h"
#include "commalg/primary_decomposition.h"
#include "commalg/radical.h"
#include "commalg/zero_dimensional.h"
#include "factor/factor_multivariate.h"
#include "factor/factor_poly.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

namespace {

constexpr std::int32_t kMaxSplitNesting = 16;
constexpr std::int32_t kMaxRadicalSplitDepth = 13;
// The budget of the reduction to dimension zero before minimal primes are read
// off the primary decomposition, in milliseconds.
constexpr std::uint64_t kQuickMinimalPrimesMs = 700;
// The budget of the primary decomposition before the reduction runs to the end.
constexpr std::uint64_t kDecompositionBudgetMs = 2 * kMethodBudgetMs;

thread_local std::int32_t split_nesting = 0;

struct NestingGuard {
    NestingGuard() { ++split_nesting; }
    ~NestingGuard() { --split_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

std::vector<PolyQ> with(std::vector<PolyQ> gens, const PolyQ& p) {
    gens.push_back(p);
    return gens;
}

// True when some variable at a position in [from, to) occurs in p.
bool occurs_in_range(const PolyQ& p, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (p.degree_in(i) > 0) return true;
    return false;
}

// The distinct irreducible factors of a principal generator, each as a prime.
std::vector<IdealGenerators> factor_primes(const PolyQ& f) {
    std::vector<IdealGenerators> out;
    for (PolyQ& m : distinct_monic_factors(f)) out.push_back({std::move(m)});
    return out;
}

}  // namespace

PolyQ univariate_square_free_part(const PolyQ& f) {
    if (f.is_zero() || f.is_constant()) return f;
    std::size_t count = 0, v = 0;
    for (std::size_t i = f.num_variables(); i-- > 0;)
        if (f.degree_in(i) > 0) {
            if (count == 0) v = i;
            ++count;
        }
    if (count != 1) return f;
    const PolyQ d = f.derivative(v);
    if (d.is_zero()) return f;
    const PolyQ g = poly_gcd_multivariate(f, d);
    return g.is_constant() ? f : exact_divide_multivariate(f, g);
}

std::vector<IdealGenerators> split_zero_dimensional(const IdealGenerators& I, std::uint64_t n) {
    if (I.empty() || n == 0) return {};
    if (!is_zero_dimensional(I)) return {I};
    const std::size_t m = std::min<std::size_t>(static_cast<std::size_t>(n), ideal_variables(I).size());
    std::vector<PolyQ> U;
    for (const PolyQ& p : I)
        if (!p.is_zero() && !occurs_in_range(p, 1, m)) U.push_back(p);
    if (U.empty()) return {I};
    PolyQ h = U[0];
    for (std::size_t k = 1; k < U.size(); ++k) h = poly_gcd(h, U[k]);
    h = h.monic();
    if (h.total_degree() == 0) return {I};
    const std::vector<PolyQ> F = factor_polynomial(h);
    if (F.size() <= 1) return {I};
    std::vector<IdealGenerators> out;
    for (const PolyQ& r : F) {
        if (r.is_constant()) continue;
        IdealGenerators piece{r.monic()};
        for (const PolyQ& p : I) {
            if (p.is_zero() || !occurs_in_range(p, 1, m)) continue;
            PolyQ w = pseudo_remainder_multivariate(p, r, 0);
            if (!w.is_zero()) piece.push_back(std::move(w));
        }
        out.push_back(std::move(piece));
    }
    if (out.empty()) return {I};
    return out;
}

std::vector<IdealGenerators> split_into_components(const IdealGenerators& I, std::uint64_t n) {
    if (split_nesting > kMaxSplitNesting) return {I};
    const NestingGuard guard;
    check_wall_clock();
    const std::vector<std::string> vars = ideal_variables(I);
    n = std::min<std::uint64_t>(n, vars.size());
    if (I.size() > 1 && !is_zero_dimensional(I) && n > 0 && !has_unit(I)) {
        for (std::uint64_t i = 0; i < n; ++i) {
            const PolyQ x = variable(vars, static_cast<std::size_t>(i));
            const IdealGenerators S = ideal_saturation(I, x);
            // A saturation that adds nothing would split I into itself and
            // I + (x_i) over and over: that variable is passed over too.
            if (has_unit(S) || ideal_contains(I, S)) continue;
            std::vector<IdealGenerators> out = split_into_components(S, n);
            for (IdealGenerators& piece : split_into_components(with(I, x), n)) out.push_back(std::move(piece));
            return out;
        }
    }
    const std::vector<IdealGenerators> Z = split_zero_dimensional(I, n);
    if (Z.empty()) return {I};
    std::vector<IdealGenerators> out;
    for (const IdealGenerators& q : Z) {
        if (q.empty()) continue;
        PolyQ D(q.front().variables(), Rational::one());
        for (const PolyQ& r : q) {
            if (r.total_degree() == 0) continue;
            const PolyQ c = r.derivative(0);
            if (!c.is_zero()) D = D * c;
        }
        if (!D.is_constant()) {
            IdealGenerators T = ideal_saturation(q, D);
            if (!T.empty() && !has_unit(T)) {
                out.push_back(std::move(T));
                continue;
            }
        }
        out.push_back(q);
    }
    if (out.empty()) return {I};
    return out;
}

namespace {

// The minimal primes of the ideal of I (basis G, several elements): by the
// reduction to dimension zero under a short budget; past it, the minimal ones
// among the primes of the primary decomposition, which splits along factors
// of the generators that the reduction does not see (a piece whose basis has
// large coefficients can take it minutes), under a budget of its own; when
// no decomposition is proven within it, the reduction to the end.
std::vector<IdealGenerators> minimal_primes_of_basis(const IdealGenerators& I, const std::vector<PolyQ>& G,
                                                     std::uint64_t n) {
    std::vector<IdealGenerators> out;
    // From the generators, as the radical's reduction starts: a graded basis
    // comes far sooner from them than from a lexicographic basis with large
    // coefficients.
    const std::vector<PolyQ> gens = nonzero_generators(I);
    // An unmixed ideal has its minimal primes in its own dimension: pieces of
    // lower dimension are left at their bases.
    const std::size_t least = unmixed_dimension(gens, G);
    // An element that factors: its pieces first (factor_primes.h).
    const bool splits = splits_by_factors(gens, G);
    const auto by_factors = [&] { out = minimal_primes_by_factors(gens, least); };
    if (splits && attempt_within_budget(kQuickMinimalPrimesMs, by_factors)) return out;
    if (run_within_budget(kQuickMinimalPrimesMs, [&] { out = minimal_primes_by_reduction(gens, least); })) return out;
    if (splits && attempt_within_budget(kMethodBudgetMs, by_factors)) return out;
    const auto by_decomposition = [&] {
        std::vector<IdealGenerators> primes;
        for (PrimaryComponent& c : primary_decomposition_with_primes(I, n)) primes.push_back(std::move(c.prime));
        out = minimal_ideals(primes);
    };
    if (attempt_within_budget(kDecompositionBudgetMs, by_decomposition)) return out;
    return minimal_primes_by_reduction(gens, least);
}

}  // namespace

std::vector<IdealGenerators> minimal_primes(const IdealGenerators& I, std::uint64_t n) {
    const std::vector<std::string> vars = ideal_variables(I);
    // A graded basis tells the zero, unit and principal ideals apart as well
    // as a lexicographic one, far sooner.
    const std::vector<PolyQ> G = graded_basis(I, "minimal_primes");
    if (G.empty()) return {zero_ideal_over(vars)};
    if (has_unit(G)) return {};
    std::vector<IdealGenerators> out = G.size() == 1 ? factor_primes(G.front()) : minimal_primes_of_basis(I, G, n);
    std::sort(out.begin(), out.end(), component_less);
    return out;
}

std::vector<IdealGenerators> prime_components(const IdealGenerators& I, std::uint64_t n) {
    const std::vector<std::string> vars = ideal_variables(I);
    const std::vector<PolyQ> G = graded_basis(I, "prime_components");
    if (G.empty()) return {zero_ideal_over(vars)};
    if (has_unit(G)) return {};
    std::vector<IdealGenerators> out;
    if (G.size() == 1) {
        out = factor_primes(G.front());
        std::sort(out.begin(), out.end(), component_less);
        return out;
    }
    // From the generators: a basis over Q with large coefficients (as
    // lexicographic ones have) is a far slower start for the bases the
    // decomposition computes from its generators.
    for (PrimaryComponent& c : primary_decomposition_with_primes(I, n)) out.push_back(std::move(c.prime));
    std::sort(out.begin(), out.end(), component_less);
    return out;
}

std::vector<IdealGenerators> associated_primes(const IdealGenerators& I, std::uint64_t n) {
    return prime_components(I, n);
}

std::vector<IdealGenerators> prime_components_of_radical(const IdealGenerators& I, std::uint64_t n,
                                                         std::int32_t depth) {
    check_wall_clock();
    if (depth >= kMaxRadicalSplitDepth) return {};
    const IdealGenerators R = ideal_radical(I, n);
    if (is_zero_ideal(R)) return {R};
    if (has_unit(R)) return {};
    const std::vector<PolyQ> P = lex_basis(R, "prime_components_of_radical");
    if (!is_zero_dimensional(P)) return split_radical_by_zero_divisors(P, n, 0);
    if (is_monomial_ideal(P) &&
        std::all_of(P.begin(), P.end(), [](const PolyQ& g) { return g.total_degree() <= 1; }))
        return {P};
    for (std::size_t v = 0; v < P.front().num_variables(); ++v) {
        const PolyQ t = univariate_eliminant(P, v);
        if (t.is_constant()) continue;
        std::vector<PolyQ> factors;
        for (const PolyQ& g : factor_polynomial(t)) {
            if (g.is_constant()) continue;
            const PolyQ m = with_order(g, MonomialOrder::lex).monic();
            if (std::find(factors.begin(), factors.end(), m) == factors.end()) factors.push_back(m);
        }
        if (std::all_of(factors.begin(), factors.end(), [&](const PolyQ& q) { return basis_contains(P, {q}); }))
            continue;
        std::vector<IdealGenerators> V;
        for (const PolyQ& q : factors)
            for (IdealGenerators& c :
                 prime_components_of_radical(lex_basis(with(P, q), "prime_components_of_radical"), n, depth + 1))
                V.push_back(std::move(c));
        if (!V.empty()) return V;
    }
    return {P};
}

std::vector<IdealGenerators> split_radical_by_zero_divisors(const IdealGenerators& P, std::uint64_t n,
                                                            std::int32_t depth) {
    check_wall_clock();
    if (depth >= kMaxRadicalSplitDepth || is_prime_ideal(P)) return {P};
    const std::vector<PolyQ> B0 = lex_basis(P, "split_radical_by_zero_divisors");
    if (B0.empty() || has_unit(B0)) return {P};
    std::vector<PolyQ> candidates = test_polynomials(B0.front().variables());
    for (const PolyQ& g : B0)
        if (!g.is_constant()) candidates.push_back(g);
    for (const PolyQ& test : candidates) {
        if (test.is_constant()) continue;
        const PolyQ t = with_order(test, MonomialOrder::lex);
        if (basis_contains(B0, {t})) continue;
        const IdealGenerators K = lex_basis(ideal_quotient(B0, t), "split_radical_by_zero_divisors");
        if (K.empty() || basis_contains(B0, K)) continue;
        const IdealGenerators B = lex_basis(with(B0, t), "split_radical_by_zero_divisors");
        if (B.empty()) continue;
        std::vector<IdealGenerators> out = split_radical_by_zero_divisors(K, n, depth + 1);
        for (IdealGenerators& c : split_radical_by_zero_divisors(B, n, depth + 1)) out.push_back(std::move(c));
        return out;
    }
    return {P};
}

}  // namespace orvanel
