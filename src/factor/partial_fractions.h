#pragma once
// Partial-fraction decomposition of quotients of polynomials in one variable.

#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// numerator / denominator as a polynomial part plus a sum of simple
/// fractions over the irreducible factors of the denominator over Q: B/q^k for
/// every factor q of multiplicity m and k = 1..m, deg B < deg q (for a simple
/// linear factor x - r, B is the residue N(r)/D'(r)). The result always equals
/// numerator / denominator. Inputs that are not polynomials in variable give
/// numerator * denominator^-1 unchanged; an irreducible denominator (a single
/// factor) gives the quotient of the two polynomials. Error 201
/// "partial_fractions: zero denominator"; errors of the factorization pass
/// through. Algorithm: cofactor inverses by the extended Euclidean algorithm,
/// then q-adic expansion of each part.
Expr partial_fractions(Context& ctx, const Expr& numerator, const Expr& denominator, const std::string& variable);

}  // namespace orvanel
