#pragma once
// First-order linear equations y' + P*y = Q, and the separable form y' = g(x).
#include <string>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// General solution of y' + P*y = Q (P, Q free of y) with the constant C, method "integrating
/// factor". A numeric P is tried first by undetermined coefficients (C*exp(-P*x) + y_p, detail
/// "first-order linear ODE solved via undetermined coefficients"); otherwise, or when that finds
/// no checked answer, through mu = exp(integral of P): y = (integral of mu*Q + C)/mu, integrals
/// the engine cannot close left as Int(f, x) (detail "first-order linear ODE solved via
/// integrating factor"). Every answer is checked by verify_first_order_solution; a failed check
/// leaves ok false with the candidate in solutions. Errors of the kernel, the integrator and the
/// simplifier pass through.
OdeResult integrating_factor_solve(Context& ctx, const Expr& P, const Expr& Q, const std::string& x);

/// The implicit answer y - G - C of y' = g with G the integral of g (Int(g, x) when it does not
/// close), auto-simplified; method "separation", detail "first-order separable ODE solved via
/// separation of variables", always ok. The first argument is not read.
OdeResult separation_solve(Context& ctx, const Expr& unused, const Expr& g, const std::string& x);

}  // namespace orvanel
