#pragma once
// Factorization of a polynomial whose exponent vectors span a lattice of lower
// rank than the number of its variables (a few terms in many variables, or a
// power of such a polynomial): it is a polynomial in fewer monomials.

#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// The factor list of f (two or more occurring variables) through the lattice
/// spanned by the differences of its exponent vectors, when its rank r is
/// below the number of occurring variables: with a basis of the saturation of
/// that lattice (columns of a unimodular matrix), f is a monomial times g(y),
/// g a polynomial in r new variables; the factors of g, mapped back and each
/// cleared of its monomial part, are irreducible (an irreducible of the
/// Laurent ring in y stays irreducible over the larger one) and multiply to f
/// up to a constant (put in a constant entry); the variables dividing f come
/// first; [f] when g is irreducible. Nothing when the rank is full or an
/// exponent would leave 31 bits; factor_dispatch's errors on g pass through.
std::optional<std::vector<PolyQ>> factor_by_exponent_lattice(const PolyQ& f);

}  // namespace orvanel
