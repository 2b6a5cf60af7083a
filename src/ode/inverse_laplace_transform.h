#pragma once
// The inverse Laplace transform: from an image F(s) back to f(t), by an
// ordered table of rules with a partial-fraction route for rational images.
#include <string>

#include "kernel/expr.h"
#include "ode/transform_limits.h"

namespace orvanel {

class Context;

/// The function of the result variable t whose Laplace transform is F, F a
/// function of the transform variable s; also written to out (out may alias
/// F). F is read as it arrives (nothing is simplified, expanded or factored)
/// and the first rule whose shape matches answers:
///   s^-k -> t^(k-1)/(k-1)!;  c*s^-k (c free of s) -> c t^(k-1)/(k-1)!;
///   1/(s - a)^k -> t^(k-1) exp(a t)/(k-1)!  (a a number, or X in s - X);
///   K/(s^2 + q), K/(s^2 + p s + q) with p^2 < 4q, K/((s - a)(s - b)) (a != b
///   numbers): sines, cosines, their hyperbolic forms and exponentials;
///   a sum term by term; factors free of s taken out of a product; a proper
///   rational function over Q (denominator of degree at most
///   kMaxInverseLaplaceDegree whose irreducible factors have degree 1 or 2) by
///   partial fractions: t^j exp(a t), t^j exp(a t) sin|cos(b t) and their
///   hyperbolic forms.
/// An image no rule takes gives the unevaluated call
/// InverseLaplaceTransform(F, s, t); in a sum such calls stand for the terms no
/// rule takes. A rule never reads a factor that holds s in another form than
/// its own, and never answers with s in the result: it declines instead. An
/// image that holds the result variable t as a parameter (t other than s) is
/// left unevaluated, as is every power or pole order beyond
/// kMaxTransformPower. Every answer the forward rules can transform back is
/// checked against F at sample points; a disagreement gives the unevaluated
/// call. Keeps no state; all nodes are built in ctx. Kernel errors pass
/// through (Error 100 for an empty variable name); Error 304 from the
/// wall-clock check of the factorization.
Expr inverse_laplace_transform(Expr& out, Context& ctx, const Expr& F, const std::string& result_variable,
                               const std::string& transform_variable);

}  // namespace orvanel
