#pragma once
// Initial-value problems of linear equations with constant coefficients through the Laplace
// transform: the initial values enter the transformed equation, Y(s) is solved for
// algebraically and transformed back.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// a0*y + ... + an*y^(n) = f with y^(k)(0) = initial[k], k < n. method "Laplace transform IVP";
/// detail "Laplace transform IVP (particular solution)" on success. Refusals (ok false,
/// solutions [0]): "Laplace IVP requires a non-empty coefficient vector", "Laplace IVP: inverse
/// transform beyond current table", "Laplace IVP failed: <message>". The answer is not checked
/// here (the driver checks it against the equation and the conditions).
OdeResult solve_laplace_ivp(Context& ctx, const std::vector<Rational>& coefficients, const Expr& f,
                            const std::vector<Rational>& initial, const std::string& x);

/// The values y(0), y'(0), ..., y^(n-1)(0) when the conditions are exactly one plain numeric
/// condition per derivative order below n at the point 0, in any order; else empty.
std::optional<std::vector<Rational>> initial_values_at_zero(const std::vector<OdeCondition>& conditions, std::size_t n);


/// The driver's use of the method: for numeric coefficients and initial values at 0 for every
/// order below the equation's, the Laplace answer when it satisfies the equation and the
/// conditions; else empty (the caller fits the general solution instead).
std::optional<OdeResult> laplace_initial_value_answer(Context& ctx, const std::vector<Expr>& coefficients,
                                                      const Expr& forcing, const std::vector<OdeCondition>& conditions,
                                                      const std::string& x);

}  // namespace orvanel
