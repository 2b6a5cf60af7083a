#pragma once
// Appending a term built in place from its exponent vector and coefficient.
#include <utility>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// terms.emplace_back(e, c) for the aggregate Term: built in place where the
/// compiler takes parenthesized aggregate initialisation, else through one
/// temporary term moved into place.
template <class C, class A, class M, class X>
Term<C>& emplace_term(std::vector<Term<C>, A>& terms, M&& e, X&& c) {
#if defined(__cpp_aggregate_paren_init)
    return terms.emplace_back(std::forward<M>(e), std::forward<X>(c));
#else
    return terms.emplace_back(Term<C>{std::forward<M>(e), std::forward<X>(c)});
#endif
}

}  // namespace orvanel
