#pragma once
// The one-sided Laplace transform F(s) = integral over t from 0 to infinity of
// f(t) exp(-s t), by an ordered table of rules on the expression graph.
#include <string>

#include "kernel/expr.h"
#include "ode/transform_limits.h"

namespace orvanel {

class Context;

/// The Laplace transform of f in the time variable, as a function of the
/// transform variable; also written to out (out may alias f). The first rule
/// whose shape matches answers, in this order:
///   number c -> c/s;  t^n (integer 1 <= n <= kMaxTransformPower) -> n!/s^(n+1);
///   exp, sin, cos, sinh, cosh of a*t (a a product of numbers);
///   the product rules: t^n*exp(a t), exp(a t)*sin|cos(b t), exp(a t)*sin(b t)*cos(b t),
///   exp(a t)*sin|cos(b t)^2, t^n*sin|cos(b t) (1 <= n <= 6);
///   a sum term by term; c*g for a product of a number c and one other factor;
///   products of two sines or cosines; sin(b t)^2 and cos(b t)^2;
/// anything else gives the unevaluated call LaplaceTransform(f, t, s). A sum
/// keeps such calls for the terms no rule takes. No rule reads symbolic
/// coefficients, the bare variable t, fractional powers, Heaviside or Dirac.
/// Nothing is simplified: the result is what the canonical constructors build.
/// Keeps no state; all nodes are built in ctx. Errors of the kernel pass
/// through (Error 100 for an empty variable name).
Expr laplace_transform(Expr& out, Context& ctx, const Expr& f, const std::string& time_variable,
                       const std::string& transform_variable);

/// The coefficient a of u = a*t: 1 for the variable itself, the product of the
/// numeric factors for a product of numbers and exactly the variable; a null
/// Expr for anything else (a lone number, a*t with a symbol a, t + 1, t^2).
Expr numeric_coefficient_of_variable(Context& ctx, const Expr& u, const std::string& variable);

}  // namespace orvanel
