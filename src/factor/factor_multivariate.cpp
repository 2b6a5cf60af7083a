#include "factor/factor_multivariate.h"

#include <optional>
#include <utility>

#include "factor/bivariate_quadratic.h"
#include "factor/evaluation_search.h"
#include "factor/factor_poly.h"
#include "factor/multivariate_hensel.h"
#include "kernel/error.h"
#include "factor/quadric.h"
#include "factor/separated_variables.h"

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
    PolyQ P(f.variables(), Rational(1));
    for (const PolyQ& p : factors) P = P * p;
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

}  // namespace

std::vector<PolyQ> factor_dispatch(const PolyQ& f) {
    return occurring_variables(f) >= 2 ? factor_multivariate(f) : factor_poly(f);
}

std::vector<PolyQ> factor_multivariate(const PolyQ& f) {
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

}  // namespace orvanel
