#pragma once
// Partial-fraction decomposition of quotients of polynomials in one variable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "poly/poly.h"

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

/// One simple fraction numerator / factor^power.
struct SimpleFraction {
    PolyQ numerator;
    PolyQ factor;
    std::int32_t power = 1;
};

/// numerator / denominator as a sum of simple fractions B / q^k, given the
/// factor list of the denominator (factor_polynomial). Pre: one variable,
/// deg numerator < deg denominator. Every non-constant factor q of multiplicity
/// m gives its non-zero digits B for k = m down to 1, deg B < deg q; linear
/// factors are made monic, others stand as the factorization gives them.
/// Empty when the list does not multiply to the denominator's factors (a
/// factor does not divide it, or two factors share a root).
std::optional<std::vector<SimpleFraction>> simple_fractions(const PolyQ& numerator, const PolyQ& denominator,
                                                            const std::vector<PolyQ>& factor_list);

}  // namespace orvanel
