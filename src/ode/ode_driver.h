#pragma once
// The text entry of the ODE solver: an equation followed by its conditions.
#include <string>

#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// Solves "equation, condition, condition, ..." for the function y of x. The equation ends at
/// the first comma outside round parentheses; the rest is cut at every comma into condition
/// texts, read by parse_ode_condition up to the first one it refuses. A linear equation goes to
/// ode_auto_solve (a first-order one it leaves unsolved on to the nonlinear solver), any other
/// to solve_nonlinear_first_order; an exception of those solvers gives ok false with detail
/// "solve_ode_text internal error: <message>". With conditions that give y(0), y'(0), ... for
/// an equation with numeric coefficients, the checked Laplace answer (laplace_initial_value_answer)
/// comes first; otherwise a solved equation is replaced by apply_ode_conditions of its first
/// solution. Implicit answers and truncated series are not fitted (ok false). Errors of the
/// fitting pass through.
OdeResult solve_ode_text(Context& ctx, const std::string& text, const std::string& x, const std::string& y);

}  // namespace orvanel
