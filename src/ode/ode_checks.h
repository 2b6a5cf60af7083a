#pragma once
// Guards of the auto-solver's methods and the substitution checks of candidate solutions.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// "" when the method named by key may run on the coefficient vector, else the reason text
/// (keys constant_coefficients, first_order_linear, first_order_separable, bernoulli,
/// euler_cauchy, exact, homogeneous, second_order_linear, variation_of_parameters, frobenius,
/// laplace; any other key passes). The context is not used.
std::string check_method_precondition(const OdeMethodKey& key, Context& ctx, const std::vector<Expr>& coefficients);

/// auto_simplify(sum of a_k * d^k candidate/dx^k - forcing); the integer 1 for an empty
/// vector, a null candidate or an Error on the way (a residual every check rejects).
Expr ode_residual(Context& ctx, const std::vector<Expr>& coefficients, const Expr& candidate, const Expr& forcing,
                  const std::string& x);

/// True when the general solution (affine in its free constants, collect_free_constants)
/// satisfies a0*y + ... + an*y^(n) = forcing: the instance with every constant 0 and each
/// instance with one constant 1 and the others 0 leave a residual that is exactly 0, or zero
/// by residual_verdict, or holds an unevaluated integral. Anything undecided is false.
bool verify_linear_solution(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                            const Expr& forcing, const std::string& x);

/// Checks a solution of y' + P*y = Q: when P is not the number 0 its text must mention exp, x,
/// Int, sin or cos (else false); then verify_linear_solution with the coefficients [P, 1].
bool verify_first_order_solution(Context& ctx, const Expr& solution, const Expr& P, const Expr& Q,
                                 const std::string& x);

/// Checks a general solution of a second-order (or longer) equation; true for fewer than three
/// coefficients, else verify_linear_solution.
bool verify_second_order_solution(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                                  const Expr& forcing, const std::string& x);

}  // namespace orvanel
