#include "factor/factor_multivariate.h"

#include <optional>
#include <utility>

#include "factor/bivariate_quadratic.h"
#include "factor/evaluation_search.h"
#include "factor/exponent_lattice.h"
#include "factor/factor_poly.h"
#include "factor/multivariate_hensel.h"
#include "factor/multivariate_util.h"
#include "factor/power_root.h"
#include "factor/quadric.h"
#include "factor/separated_variables.h"
#include "factor/sparse_square_free.h"
#include "kernel/error.h"
#include "poly/poly_power.h"

namespace orvanel {
namespace {

std::size_t occurring_variables(const PolyQ& f) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < f.num_variables(); ++i)
        if (f.degree_in(i) > 0) ++count;
    return count;
}

// The common total degree of the terms, or nothing when they differ.
std::optional<std::uint32_t> homogeneous_degree(const PolyQ& f) {
    std::optional<std::uint32_t> d;
    for (const auto& t : f.terms()) {
        const std::uint32_t e = t.exponents.total_degree();
        if (d && *d != e) return std::nullopt;
        d = e;
    }
    return d;
}

// factors when their product is f, or a constant multiple m of f's by m folded
// into the first; nothing otherwise.
std::optional<std::vector<PolyQ>> accept_up_to_constant(std::vector<PolyQ> factors, const PolyQ& f) {
    if (factors.size() < 2) return std::nullopt;
    const PolyQ P = product_of_factors(factors, f);
    if (P == f) return factors;
    if (P.is_zero() || P.size() != f.size()) return std::nullopt;
    Rational m;
    for (const auto& t : f.terms()) {
        const Rational c = P.coefficient(t.exponents);
        if (c.is_zero()) return std::nullopt;
        const Rational ratio = t.coefficient / c;
        if (m.is_zero()) m = ratio;
        else if (ratio != m) return std::nullopt;
    }
    if (m.is_zero()) return std::nullopt;
    factors[0] = factors[0] * m;
    return factors;
}

// f(x, y) homogeneous: factors of f(t, 1) made homogeneous again.
std::optional<std::vector<PolyQ>> factor_homogeneous_two(const PolyQ& f) {
    PolyQ::TermList terms;
    terms.reserve(f.size());
    for (const auto& t : f.terms()) {
        Monomial m;
        m.resize(1, t.exponents.get(0));
        terms.push_back({std::move(m), t.coefficient});
    }
    const PolyQ g = PolyQ::from_terms({"t"}, 0, f.parameter(), std::move(terms));
    const std::vector<PolyQ> parts = factor_poly(g);
    if (parts.size() <= 1) return std::nullopt;
    std::vector<PolyQ> lifted;
    for (const PolyQ& p : parts) {
        if (p.is_constant()) continue;
        const int S = static_cast<int>(p.total_degree());
        PolyQ::TermList lt;
        for (const auto& t : p.terms()) {
            const int w = t.exponents.get(0);
            Monomial m;
            m.resize(2, 0);
            m.set(0, w);
            m.set(1, S - w);
            lt.push_back({std::move(m), t.coefficient});
        }
        lifted.push_back(PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(lt)).monic());
    }
    return accept_up_to_constant(std::move(lifted), f);
}

// f homogeneous in n >= 3 names: factors of f with the last variable set to 1.
std::optional<std::vector<PolyQ>> factor_homogeneous_many(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    std::vector<std::string> fewer(f.variables().begin(), f.variables().end() - 1);
    PolyQ::TermList terms;
    terms.reserve(f.size());
    for (const auto& t : f.terms()) {
        Monomial m;
        m.resize(n - 1, 0);
        for (std::size_t k = 0; k + 1 < n; ++k) m.set(k, t.exponents.get(k));
        terms.push_back({std::move(m), t.coefficient});
    }
    const PolyQ g = PolyQ::from_terms(fewer, 0, f.parameter(), std::move(terms));
    const std::vector<PolyQ> parts = factor_multivariate(g);
    if (parts.size() <= 1) return std::nullopt;
    std::vector<PolyQ> lifted;
    for (const PolyQ& p : parts) {
        if (p.is_constant()) continue;
        const int J = static_cast<int>(p.total_degree());
        PolyQ::TermList lt;
        for (const auto& t : p.terms()) {
            Monomial m;
            m.resize(n, 0);
            for (std::size_t k = 0; k + 1 < n; ++k) m.set(k, t.exponents.get(k));
            m.set(n - 1, J - static_cast<int>(t.exponents.total_degree()));
            lt.push_back({std::move(m), t.coefficient});
        }
        lifted.push_back(PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(lt)));
    }
    return accept_up_to_constant(std::move(lifted), f);
}

// p up to a constant: its primitive part with a positive leading coefficient.
PolyQ associate_representative(const PolyQ& p) {
    PolyQ r = p.primitive_part();
    if (r.leading_coefficient() < Rational::zero()) r = r * Rational(-1);
    return r;
}

// The copies of a repeated factor as one polynomial. Strategies fold a constant
// into their first factor; where that factor recurs, its copies differ by a
// constant (2x + 2y and x + y). Each such group is replaced by its
// representative, repeated, and the constants it carried go to the constant
// entry (the last one, or a new one at the end). Lists without such a group
// are returned unchanged.
std::vector<PolyQ> unify_repeated_factors(std::vector<PolyQ> factors) {
    std::vector<PolyQ> reps;
    reps.reserve(factors.size());
    for (const PolyQ& p : factors) reps.push_back(p.is_constant() ? p : associate_representative(p));
    Rational carried = Rational::one();
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (factors[i].is_constant()) continue;
        bool differs = false;
        for (std::size_t j = i + 1; j < factors.size() && !differs; ++j)
            differs = !factors[j].is_constant() && reps[j] == reps[i] && !(factors[j] == factors[i]);
        if (!differs) continue;
        for (std::size_t j = i; j < factors.size(); ++j) {
            if (factors[j].is_constant() || !(reps[j] == reps[i]) || factors[j] == reps[i]) continue;
            // factors[j] = c * reps[j], reps[j] equal to reps[i]; c is read off the
            // leading terms of factors[j] and its own multiple, ordered alike.
            carried *= factors[j].leading_coefficient() / reps[j].leading_coefficient();
            factors[j] = reps[i];
        }
    }
    if (carried.is_one()) return factors;
    for (std::size_t k = factors.size(); k-- > 0;)
        if (factors[k].is_constant() && !factors[k].is_zero()) {
            factors[k] = factors[k] * carried;
            if (factors[k].constant_term().is_one() && factors.size() > 1) factors.erase(factors.begin() + k);
            return factors;
        }
    factors.push_back(factor_detail::constant_poly(factors.front(), carried));
    return factors;
}

std::vector<PolyQ> factor_multivariate_strategies(const PolyQ& f);

/// Dense size (the product of the degrees plus one over the occurring variables) past
/// which a polynomial's exponent lattice is looked at before the lifting.
constexpr std::uint64_t kSparseLatticeBox = 4096;

}  // namespace

std::vector<PolyQ> factor_dispatch(const PolyQ& f) {
    return occurring_variables(f) >= 2 ? factor_multivariate(f) : unify_repeated_factors(factor_poly(f));
}

std::vector<PolyQ> factor_multivariate(const PolyQ& f) {
    return unify_repeated_factors(factor_multivariate_strategies(f));
}

namespace {

std::vector<PolyQ> factor_multivariate_strategies(const PolyQ& f) {
    if (f.is_zero() || f.is_constant() || f.total_degree() < 2) return {f};
    const std::size_t occurring = occurring_variables(f);
    // One occurring variable: the univariate driver splits it completely.
    if (occurring < 2) return factor_poly(f);
    const std::size_t n = f.num_variables();
    const std::uint32_t degree = f.total_degree();
    if (n == 2 && degree == 2) {
        auto r = factor_bivariate_quadratic(f);
        if (r.size() >= 2) return r;
    }
    {
        auto r = factor_separated_variables(f);
        if (r.size() >= 2) return r;
    }
    if (degree == 2) {
        auto r = factor_quadric(f);
        if (r.size() >= 2) return r;
    }
    const auto homogeneous = homogeneous_degree(f);
    if (homogeneous && *homogeneous >= 2) {
        if (n == 2) {
            if (auto r = factor_homogeneous_two(f)) return std::move(*r);
        } else if (occurring >= 3) {
            if (auto r = factor_homogeneous_many(f)) return std::move(*r);
        }
    }
    // Few terms in many variables: where the exponents span a lattice of lower rank, f is
    // a polynomial in fewer monomials, factored as such. The lifting below shifts the
    // variables to its point and would make such a polynomial dense.
    // A power of a polynomial: its root, found in the sparse form, factored instead.
    if (factor_detail::dense_size_exceeds(f, kSparseLatticeBox)) {
        if (auto r = factor_by_exponent_lattice(f)) return std::move(*r);
        if (auto r = factor_perfect_power(f)) return std::move(*r);
        // Repeated factors: the square-free parts by sparse gcds, each factored
        // alone, where the lifting would meet every image with a repeated factor.
        if (auto r = factor_sparse_repeated(f)) return std::move(*r);
        // Linear in a variable: the content in it, a sparse gcd, is all there is
        // to split off.
        if (auto r = factor_by_linear_variable(f)) return std::move(*r);
    }
    // Hensel lifting of a univariate image: complete, so its answer stands.
    // Past its limits, the evaluation search in the first and the last
    // occurring variable, whose images keep the others.
    std::optional<Error> refused;
    try {
        return factor_by_hensel_lifting(f);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
        refused = e;
    }
    std::size_t first = n, last = n;
    for (std::size_t i = 0; i < n; ++i)
        if (f.degree_in(i) > 0) {
            if (first == n) first = i;
            last = i;
        }
    auto r = factor_by_evaluation(f, f.variables()[first], f.variables()[last]);
    if (r.size() >= 2) return r;
    // The search found no split, which does not make f irreducible: the lifting's refusal
    // stands.
    throw *refused;
}

}  // namespace

}  // namespace orvanel
