#pragma once
// The linear auto-solver: an ordered list of methods, the first that succeeds ends the search.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// Solves a0*y + ... + an*y^(n) = f (coefficients as recognised, used unchanged).
///  - empty list: ok false, "ODE auto-solver requires at least 1 coefficient";
///  - first order: constant coefficients (both numbers; answer re-checked), then the integrating
///    factor, then separation (its implicit answer y - G - C returned only when y = G + C solves
///    the equation); a failed "first_order_separable" guard gives "precondition check failed: ";
///  - second order: the constant-coefficient method for three numbers ("auto: constant-coeff
///    second-order"), its answer checked by substitution;
///  - anything else, or nothing applicable: ok false, method "unknown", detail "ODE auto-solver:
///    no applicable method found for order <n> ODE".
/// Every success has passed a substitution check. Errors of the methods pass through.
OdeResult ode_auto_solve(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f, const std::string& x);

}  // namespace orvanel
