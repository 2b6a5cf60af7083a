#pragma once
// Linear equations a0*y + a1*y' + a2*y'' = f with constant coefficients, up to second order.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// By the length of the coefficient list:
///  1: a0*y = f, y = f/a0 (detail "zeroth-order equation"; ok false when a0 is 0);
///  2: y' + (a0/a1)*y = f/a1 through integrating_factor_solve, checked again by
///     verify_first_order_solution ("constant_coefficients first-order solution failed
///     self-verification"); "nonlinear first-order (y in forcing)" when f/a1 holds y;
///  3: numeric coefficients only ("non-constant coefficient" otherwise): the roots of
///     a2*r^2 + a1*r + a0 (exact rational, symbolic irrational, exact or symbolic complex) give
///     C1*b1 + C2*b2, plus a particular solution for f ("second-order constant-coeff (exact
///     rational roots)" and so on, " + particular integral" when f is not 0); the whole
///     answer is checked by substitution ("constant_coefficients second-order solution failed
///     self-verification"); a2 = 0 goes to integrating_factor_solve;
///  other: ok false (higher orders are not solved here).
/// method is left empty except where integrating_factor_solve's result is passed on. Errors of
/// the kernel and the called routines pass through.
OdeResult solve_constant_coefficients(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f,
                                      const std::string& x);

/// True when e contains a Symbol named "y".
bool contains_y_symbol(const Expr& e);

}  // namespace orvanel
