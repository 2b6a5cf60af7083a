/*
 * Supplies the multivariate factoring code with constants, gcds, contents and leading coefficients
 * over the caller's own variable list, so results combine directly with the inputs. content_in
 * sorts the terms by powers of one variable and folds shared_gcd over the pieces; shared_gcd runs
 * the real gcd on a shorter, reordered list and maps the answer back. A gcd that hits a limit
 * counts as 1, so a content can come out smaller than the true one.
 */
#include "factor/multivariate_util.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "poly/multivariate_gcd.h"

namespace orvanel::factor_detail {

PolyQ constant_poly(const PolyQ& like, const Rational& c) {
    PolyQ out(like.variables(), 0, like.parameter());
    Monomial m;
    m.resize(like.num_variables(), 0);
    out.add_term(std::move(m), c);
    return out;
}

PolyQ shared_gcd(const PolyQ& a, const PolyQ& b) {
    std::vector<std::string> vars, rest;
    for (std::size_t v = 0; v < a.num_variables(); ++v) {
        const bool in_a = a.degree_in(v) > 0, in_b = b.degree_in(v) > 0;
        if (in_a && in_b) vars.push_back(a.variables()[v]);
        else if (in_a || in_b) rest.push_back(a.variables()[v]);
    }
    if (vars.empty()) return constant_poly(a, Rational(1));
    // For a in x, y and b in y, z the list becomes y, x, z; variables in neither are dropped.
    vars.insert(vars.end(), rest.begin(), rest.end());
    try {
        return poly_gcd_multivariate(a.with_variables(vars), b.with_variables(vars)).with_variables(a.variables());
    } catch (const Error& e) {
        if (e.code() == kErrCoefficientExplosion || e.code() == kErrLimit || e.code() == kErrDomain)
            return constant_poly(a, Rational(1));
        throw;
    }
}

PolyQ content_in(const PolyQ& p, std::size_t v) {
    // parts[k] gathers the coefficient of v^k: 3x^2*y + x*z in x gives parts[1] = z and parts[2] =
    // 3y, while the empty parts[0] is skipped below.
    std::vector<PolyQ::TermList> parts(p.degree_in(v) + 1);
    for (const auto& t : p.terms()) {
        Monomial m = t.exponents;
        m.set(v, 0);
        parts[static_cast<std::size_t>(t.exponents.get(v))].push_back({std::move(m), t.coefficient});
    }
    std::vector<PolyQ> coefficients;
    for (auto& terms : parts)
        if (!terms.empty()) coefficients.push_back(PolyQ::from_terms(p.variables(), 0, p.parameter(), std::move(terms)));
    // Smallest coefficients first: a constant one ends it at once, and the
    // gcds stay small.
    std::stable_sort(coefficients.begin(), coefficients.end(),
                     [](const PolyQ& a, const PolyQ& b) { return a.size() < b.size(); });
    PolyQ c(p.variables(), 0, p.parameter());
    for (const PolyQ& coefficient : coefficients) {
        if (coefficient.is_constant()) return constant_poly(p, Rational(1));
        // The zero start value is replaced, not passed to shared_gcd, which would find no shared
        // variable and return 1. For p = 0 the loop never runs and 0 is returned.
        c = c.is_zero() ? coefficient.primitive_part() : shared_gcd(c, coefficient);
        if (c.is_constant()) break;
    }
    return c;
}

bool dense_size_exceeds(const PolyQ& p, std::uint64_t bound) {
    std::uint64_t box = 1;
    for (std::size_t i = 0; i < p.num_variables(); ++i) {
        // Degrees 3 and 4 give 4 * 5 = 20, which exceeds a bound of 19 but not of 20. Leaving at
        // the first excess keeps the product from wrapping while bound stays below 2^32.
        box *= std::uint64_t{p.degree_in(i)} + 1;
        if (box > bound) return true;
    }
    return false;
}

PolyQ leading_in(const PolyQ& p, std::size_t v) {
    const uint32_t d = p.degree_in(v);
    PolyQ::TermList terms;
    for (const auto& t : p.terms()) {
        if (static_cast<uint32_t>(t.exponents.get(v)) != d) continue;
        Monomial m = t.exponents;
        // The kept terms share exponent d, so clearing it cannot make two monomials equal: x^2*y +
        // 3x^2 + x gives y + 3.
        m.set(v, 0);
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms(p.variables(), 0, p.parameter(), std::move(terms));
}

}  // namespace orvanel::factor_detail
