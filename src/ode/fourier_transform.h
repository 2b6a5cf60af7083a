#pragma once
// Fourier transforms F(w) = integral of f(x) exp(-I w x) dx and their
// inverses f(t) = 1/(2 Pi) integral of F(w) exp(I w t) dw, by rules.
#include <string>

#include "kernel/expr.h"
#include "ode/transform_limits.h"

namespace orvanel {

class Context;

/// The Fourier transform of f in the variable x as a function of w; also
/// written to out (out may alias f). Rules, the first that answers wins:
///   a sum term by term; c*g for a product with a number c (the call on the
///   whole product when g has no transform); exp(k x) -> 1/(I w - k) (any k
///   but a positive number); sin(k x) -> k/(k^2 - w^2); cos(k x) ->
///   I w/(k^2 - w^2); x^n -> n!/(I w)^(n+1); the Gaussian exp(c x^2), c < 0,
///   and the Lorentzian 1/(x^2 + q), q > 0, over the whole line; anything else
///   through laplace_transform at s = I w.
/// The transforms of exp, sin, cos, powers and the Laplace route are
/// one-sided, integrals over x from 0 to infinity: the Laplace transform at
/// s = I w, read as the limit from Re s > 0 where the integral does not
/// converge absolutely (sin, cos, powers). A function that grows like
/// exp(k x) with a positive number k has no such transform and is left as the
/// unevaluated call FourierTransform(f, x, w), as are numbers, what no rule
/// takes, and any f that holds w as a parameter (w other than x). Powers
/// beyond kMaxTransformPower are left unevaluated. Nothing is simplified.
/// Kernel errors pass through (Error 100 for an empty variable name).
Expr fourier_transform(Expr& out, Context& ctx, const Expr& f, const std::string& variable,
                       const std::string& transform_variable);

/// The inverse Fourier transform of F in w as a function of t; also written to
/// out (out may alias F). One rule: K/(w^2 + a^2) with a^2 a positive number
/// and K free of w gives K exp(-a |t|)/(2 a), a an exact square root or the
/// call sqrt(a^2). Every other image, sums included, is the unevaluated call
/// InverseFourierTransform(F, w, t); so is an image that holds t as a
/// parameter (t other than w). Kernel errors pass through.
Expr inverse_fourier_transform(Expr& out, Context& ctx, const Expr& F, const std::string& result_variable,
                               const std::string& transform_variable);

}  // namespace orvanel
