#pragma once
// Basis of the homogeneous solutions of a linear equation with constant rational
// coefficients, from the exact roots of its characteristic polynomial.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// One root, or one pair of complex conjugate roots re +- i*im (im null for a real root).
struct CharacteristicRoot {
    Expr re;
    Expr im;
    std::int32_t multiplicity = 1;
};

/// The roots of a0 + a1*r + ... + an*r^n (an != 0), factored once over Q, in closed form:
/// linear and quadratic factors exactly, cubic factors by Cardano's formulas (the trigonometric
/// form when all three roots are real), two-term factors c*r^k + d and biquadratic factors
/// through square and k-th roots. Empty when a factor has none of these shapes: the caller then
/// reports the equation unsolved rather than answer with part of a basis.
std::optional<std::vector<CharacteristicRoot>> characteristic_roots(Context& ctx, const std::vector<Rational>& a);

/// True when every root (a pair through re + i*im) is a root of a0 + a1*r + ... + an*r^n of at
/// least its multiplicity, checked in 256-bit arithmetic: the polynomial and its derivatives
/// below the multiplicity vanish there to 1e-40 of the size of their terms. This is the
/// substitution check of the basis functions x^j*exp(r*x), for which L[x^j*exp(r*x)] is a
/// combination of p(r), p'(r), ..., p^(j)(r) times x^i*exp(r*x).
bool roots_verified(const std::vector<CharacteristicRoot>& roots, const std::vector<Rational>& a);

/// The real basis functions x^j*exp(re*x) (times cos(im*x) and sin(im*x) for a pair) of the
/// roots, j below each multiplicity, in the order of the roots.
std::vector<Expr> basis_from_roots(Context& ctx, const std::vector<CharacteristicRoot>& roots, const std::string& x);

/// The n real basis functions x^j*exp(re*x) (times cos(im*x) and sin(im*x) for a pair), j below
/// the multiplicity, in the order of the roots; empty when characteristic_roots is.
std::optional<std::vector<Expr>> constant_coefficient_basis(Context& ctx, const std::vector<Rational>& a,
                                                            const std::string& x);

}  // namespace orvanel
