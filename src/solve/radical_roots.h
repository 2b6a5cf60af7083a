#pragma once
// Roots by radicals of monic polynomials of degree 2, 3 and 4 whose coefficients
// are expressions (symbolic matrices' characteristic polynomials): the quadratic
// formula, Cardano's formula and Ferrari's method. The trees are built by the
// canonical constructors only; callers simplify the roots.
#include <cstdint>
#include <vector>

#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;

/// -x, spread over the terms of a sum.
Expr expr_negate(Context& ctx, const Expr& x);
/// q * r, spread over the terms of a sum r.
Expr expr_scale(Context& ctx, const Rational& q, const Expr& r);
/// x / a for a small positive integer a, spread over the terms of a sum.
Expr expr_divide_int(Context& ctx, const Expr& x, std::int32_t a);
/// x * y^-1.
Expr expr_divide(Context& ctx, const Expr& x, const Expr& y);
/// x + (-y).
Expr expr_subtract(Context& ctx, const Expr& x, const Expr& y);
/// sqrt(x).
Expr expr_sqrt(Context& ctx, const Expr& x);
/// x^(1/3).
Expr expr_cbrt(Context& ctx, const Expr& x);

/// Roots of x^2 + c1 x + c2 with polynomial coefficients: (-c1 - sqrt(D))/2, then
/// (-c1 + sqrt(D))/2 with D = c1^2 - 4 c2 computed as a polynomial.
std::vector<Expr> quadratic_roots_poly(Context& ctx, const PolyQ& c1, const PolyQ& c2);
/// Roots of x^2 + B x + C: (-B - sqrt(D))/2, then (-B + sqrt(D))/2 with D = B^2 - 4C.
std::vector<Expr> quadratic_roots(Context& ctx, const Expr& B, const Expr& C);
/// Roots of x^3 + a x^2 + b x + c by Cardano: s = a/3, P = b - a^2/3, Q = 2a^3/27 - ab/3 + c,
/// D = (Q/2)^2 + (P/3)^3, u = (-Q/2 + sqrt(D))^(1/3) and v = -P/(3u) (v is tied to u, so the
/// three values are the roots whichever cube root u is; u = (-Q)^(1/3), v = 0 when P expands to the
/// zero polynomial). With w = (-1 + sqrt(-3))/2 and w' = (-1 - sqrt(-3))/2, in this order:
/// u + v - s, w u + w' v - s, w' u + w v - s.
std::vector<Expr> cubic_roots(Context& ctx, const Expr& a, const Expr& b, const Expr& c);
/// cubic_roots with polynomial coefficients: P, Q and D are computed in polynomial arithmetic, so
/// that they come out collected and a vanishing P is seen exactly.
std::vector<Expr> cubic_roots_poly(Context& ctx, const PolyQ& c1, const PolyQ& c2, const PolyQ& c3);
/// Roots of x^4 + a x^3 + b x^2 + c x + d by Ferrari: t = a/4, the depressed y^4 + P y^2 + Q y + R
/// (x = y - t), z the first root of z^3 - (P/2) z^2 - R z + (P R/2 - Q^2/8), w = sqrt(2z - P),
/// k = Q/(2w); the roots of y^2 - w y + (z + k), then those of y^2 + w y + (z - k), each minus t.
/// When Q expands to 0 (where 2z - P may vanish) the quadratic in y^2 gives the roots instead:
/// -sqrt(y1) - t, sqrt(y1) - t, -sqrt(y2) - t, sqrt(y2) - t for the two roots y1, y2 of
/// Y^2 + P Y + R.
std::vector<Expr> quartic_roots(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const Expr& d);
/// quartic_roots with polynomial coefficients: the depressed quartic and the resolvent cubic are
/// computed in polynomial arithmetic (cubic_roots_poly for the resolvent).
std::vector<Expr> quartic_roots_poly(Context& ctx, const PolyQ& a, const PolyQ& b, const PolyQ& c, const PolyQ& d);

}  // namespace orvanel
