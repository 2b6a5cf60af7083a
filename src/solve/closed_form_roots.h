#pragma once
// Roots of polynomials of degree 1 to 4 over Q by radicals: the linear root, the
// quadratic formula, Cardano's formula and Ferrari's method, each root checked by
// substitution before it is handed out.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;

/// Outcome of closed_form_roots.
struct ClosedFormRoots {
    bool ok = false;          // every listed root passed its check
    std::vector<Expr> roots;  // in the order of the formulas (see closed_form_roots)
    std::string method;       // the formula's label, or the reason of a failure
};

/// Roots of f = c_n x^n + ... + c_0 (1 <= n <= 4, in f's first variable) in closed form.
///  n = 1: the number -c_0/c_1 ("linear equation").
///  n = 2: (-b + sqrt(D))*(1/(2a)) and (-b + (-1)*sqrt(D))*(1/(2a)), D = b^2 - 4ac, built by the
///         constructors and not simplified ("quadratic formula").
///  n = 3: with p, q the depressed coefficients, h = q/2, D = h^2 + (p/3)^3 and the shift s:
///         D = 0 gives its rational roots 3q/p + s, -3q/(2p) + s, -3q/(2p) + s, or s three
///         times when p = 0 ("Cardano cubic (multiple root)"); otherwise u is a cube root of -h + sqrt(D)
///         (the real one when D > 0), v = -p/(3u) and the roots are u + v + s,
///         w u + w' v + s, w' u + w v + s with w = (-1 + sqrt(-3))/2, w' its conjugate
///         ("Cardano cubic formula").
///  n = 4: depressed y^4 + p y^2 + q y + r; q = 0 solves the quadratic in y^2 (the roots
///         +-sqrt(-p/2) + s twice each when its discriminant is 0; "biquadratic Ferrari"); otherwise a
///         root M of the resolvent cubic M^3 + 2p M^2 + (p^2 - 4r) M - q^2 splits the quartic
///         into y^2 + sqrt(M) y + Q1 and y^2 - sqrt(M) y + Q2 ("Ferrari quartic formula").
/// Every list holds n roots, a multiple root as often as its multiplicity.
/// The order is that of these formulas read with principal square and cube roots (the first
/// root of the resolvent for Ferrari). The expressions handed out for n >= 3 are simplified
/// forms: when f splits over Q, each root is written through its own irreducible factor (a
/// rational root is an exact number), and Ferrari prefers a rational root of the resolvent.
/// Every root is checked by substitution: exactly for numbers, else numerically with
/// principal branches at rising precision until |f(root)| is negligible. A root that fails
/// gives ok false with "closed-form root failed verification". Kernel and simplifier errors
/// pass through (Error 300 from limits).
ClosedFormRoots closed_form_roots(Context& ctx, const PolyQ& f);

/// e simplified with expansion (at most 10000 terms) and collection of factors and terms; the
/// bottom-up pass alone when the expansion would exceed that. The form in which solvers hand out
/// radical expressions.
Expr simplify_root(Context& ctx, const Expr& e);

}  // namespace orvanel
