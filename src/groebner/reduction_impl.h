/*
 * Computes a single reduction step and the S-polynomial by building monomial multiples of whole
 * polynomials and subtracting them. Both scale by the inverse of a leading coefficient so that the
 * targeted terms cancel exactly; inverse_of and is_one_of hide how rational and modular
 * coefficients differ there.
 */
#pragma once
// One reduction step and the S-polynomial on `Poly` values, for rational and
// modular coefficients alike (internal to the reduction layers).

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "groebner/reduction.h"
#include "poly/poly.h"

namespace orvanel::gb {

template <class C>
C inverse_of(const C& c) {
    if constexpr (std::is_same_v<C, Rational>)
        return RingTraits<Rational>::inv(c);
    else
        return c.inv();
}

template <class C>
bool is_one_of(const C& c) {
    if constexpr (std::is_same_v<C, Rational>)
        return c.is_one();
    else
        return c.value == 1;
}

/// The multiple c * x^q * g, terms re-added over g's variables and order.
template <class C>
Poly<C> term_multiple(const Poly<C>& g, const Monomial& q, const C& c) {
    typename Poly<C>::TermList terms;
    terms.reserve(g.size());
    for (const auto& s : g.terms()) terms.push_back({s.exponents * q, s.coefficient * c});
    return Poly<C>::from_terms(g.variables(), g.order_code(), g.parameter(), std::move(terms));
}

template <class C>
std::pair<bool, Poly<C>> reduce_step_of(const Poly<C>& f, const std::vector<Poly<C>>& reducers, std::uint64_t skip) {
    if (reducers.empty() || f.is_zero()) return {false, f};
    std::uint32_t d = 0;
    for (const auto& t : f.terms()) d = std::max(d, t.exponents.total_degree());
    for (std::uint64_t i = 0; i < reducers.size(); ++i) {
        const Poly<C>& g = reducers[i];
        if (i == skip || g.is_zero()) continue;
        const Monomial lead = g.leading_monomial();
        // A divisor never has a larger total degree than its multiple, so this reducer cannot
        // divide any term and the scan is spared.
        if (lead.total_degree() > d) continue;
        for (const auto& t : f.terms()) {
            if (!lead.is_divisor_of(t.exponents)) continue;
            const C lc = g.leading_coefficient();
            const C c = is_one_of(lc) ? t.coefficient : t.coefficient * inverse_of(lc);
            // The multiple of g has the same term as t, which therefore cancels. With f = 6x^2y +
            // y and g = 2x - 4, c is 3 and the quotient xy, leaving 12xy + y.
            return {true, f - term_multiple(g, monomial_quotient(t.exponents, lead), c)};
        }
    }
    return {false, f};
}

// Both multiples are scaled to leading term l with coefficient one, so the subtraction removes it.
// Under lex with x > y, f = 2x^2 + y and g = 3xy + 1 have l = x^2y, quotients y and x, and the
// result y^2/2 - x/3. A coefficient of one is its own inverse and is passed on as it is.
template <class C>
Poly<C> s_polynomial_of(const Poly<C>& f, const Poly<C>& g) {
    if (f.is_zero()) return g;
    if (g.is_zero()) return f;
    const Monomial lf = f.leading_monomial(), lg = g.leading_monomial();
    const Monomial l = monomial_lcm(lf, lg);
    const C cf = f.leading_coefficient(), cg = g.leading_coefficient();
    const Poly<C> a = term_multiple(f, monomial_quotient(l, lf), is_one_of(cf) ? cf : inverse_of(cf));
    const Poly<C> b = term_multiple(g, monomial_quotient(l, lg), is_one_of(cg) ? cg : inverse_of(cg));
    return a - b;
}

}  // namespace orvanel::gb
