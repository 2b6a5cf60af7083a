/*
 * Evaluates, substitutes into and differentiates sparse polynomials, in one pass over the stored
 * terms. Evaluation folds the terms into a single coefficient, while substitution and
 * differentiation build a new term list and hand it to a Poly factory. Substitution can make terms
 * collide, so it goes through from_terms, which sorts and merges; differentiation cannot, so it
 * uses from_sorted_terms.
 */
#include "poly/poly_eval.h"

#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_detail.h"

namespace orvanel {

Rational evaluate_polynomial(const Poly<Rational>& p, const std::vector<Rational>& values) {
    if (values.size() != p.num_variables())
        throw Error(kErrIncompatible, "evaluate_polynomial: values count != variables count");
    Rational sum;
    for (const auto& t : p.terms()) {
        Rational prod = t.coefficient;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto e = static_cast<std::uint32_t>(t.exponents.get(i));
            if (e != 0) prod *= rational_pow(values[i], e);
        }
        sum += prod;
    }
    return sum;
}

// The exponent of x is taken as the term's total degree, so with several variables this puts x in
// for every one of them.
template <class C>
C Poly<C>::evaluate_univariate(const C& x) const {
    C sum = RingTraits<C>::zero();
    bool first = true;
    for (const auto& t : terms_) {
        const std::uint32_t k = t.exponents.total_degree();
        C power = RingTraits<C>::one_like(x);
        for (std::uint32_t i = 0; i < k; ++i) {
            if ((i & 63) == 0) check_wall_clock();
            power = power * x;
        }
        C term = t.coefficient * power;
        // The first term replaces the ring's zero instead of being added to it, since zero() is
        // made without seeing x or a coefficient.
        sum = first ? std::move(term) : sum + term;
        first = false;
    }
    return sum;
}

template <class C>
Poly<C> Poly<C>::substitute_variable(std::size_t index, const C& value) const {
    std::vector<std::string> vars = vars_;
    if (index < vars.size()) vars.erase(vars.begin() + static_cast<std::ptrdiff_t>(index));
    TermList out;
    out.reserve(terms_.size());
    for (const auto& t : terms_) {
        const auto n = static_cast<std::uint32_t>(t.exponents.get(index));
        C c = t.coefficient;
        if (n >= 1) {
            C factor = value;
            for (std::uint32_t i = 1; i < n; ++i) {
                // The loop starts at 1, so exponents up to 64 finish without a clock check here.
                if ((i & 63) == 0) check_wall_clock();
                factor = factor * value;
            }
            c = c * factor;
        }
        Monomial m;
        // Dropping the position can make vectors equal: x^2*y + 3*y at x = 2 gives 4*y and 3*y,
        // merged below to 7*y.
        for (std::size_t i = 0; i < t.exponents.size(); ++i)
            if (i != index) m.push_back(t.exponents[i]);
        out.push_back(Term<C>{std::move(m), std::move(c)});
    }
    // Re-sorted once; equal vectors merge in stored order and zero sums vanish.
    return from_terms(std::move(vars), order_, param_, std::move(out));
}

template <class C>
Poly<C> Poly<C>::derivative(std::size_t index) const {
    if (index >= vars_.size()) return Poly(vars_, RingTraits<C>::zero());
    TermList out;
    out.reserve(terms_.size());
    for (const auto& t : terms_) {
        const auto e = static_cast<std::uint32_t>(t.exponents.get(index));
        if (e == 0) continue;
        C c = t.coefficient * RingTraits<C>::from_uint(e, t.coefficient);
        // In a modular ring the factor e can vanish, as for x^5 modulo 5; such a term must not
        // reach from_sorted_terms.
        if (RingTraits<C>::is_zero(c)) continue;
        Monomial m = t.exponents;
        m.set(index, static_cast<int>(e - 1));
        out.push_back(Term<C>{std::move(m), std::move(c)});
    }
    // Lowering one position by 1 in every kept term keeps them sorted and distinct.
    return from_sorted_terms(vars_, order_, param_, std::move(out));
}

// The member templates are defined in this source file, so each coefficient type needs a line
// below to be linkable elsewhere.
#define ORVANEL_POLY_EVAL_INSTANTIATE(C)                                       \
    template C Poly<C>::evaluate_univariate(const C&) const;                  \
    template Poly<C> Poly<C>::substitute_variable(std::size_t, const C&) const; \
    template Poly<C> Poly<C>::derivative(std::size_t) const;

ORVANEL_POLY_EVAL_INSTANTIATE(Rational)
ORVANEL_POLY_EVAL_INSTANTIATE(mpz_class)
ORVANEL_POLY_EVAL_INSTANTIATE(ModularIntRT)

#undef ORVANEL_POLY_EVAL_INSTANTIATE

}  // namespace orvanel
