#pragma once
// A second, independent check of candidate solutions of linear equations: the residual is
// evaluated at a few sample points in 320-bit arithmetic, the derivatives of the candidate
// taken by central differences. It serves answers built from functions the symbolic
// differentiator or the double-precision evaluator does not cover (Airy, Bessel, erfi, ...).
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "ode/ode_residual_test.h"

namespace orvanel {

class Context;

/// Highest derivative order the difference check handles; higher orders are Undecided.
inline constexpr std::size_t kMaxPreciseCheckOrder = 4;

/// Verdict on sum_k coefficients[k] * candidate^(k) = forcing at x = 0.37, 0.83, 1.41, 2.23 and
/// 2.9 (other symbols at fixed generic values): Zero when every finite sample vanishes to 1e-15
/// of the magnitude of its terms and at least two samples are finite; NonZero when one does
/// not; Undecided for no finite samples, an order beyond kMaxPreciseCheckOrder or a function
/// the evaluator lacks. Only the wall-clock Error passes through.
ResidualVerdict precise_residual_verdict(Context& ctx, const std::vector<Expr>& coefficients, const Expr& candidate,
                                         const Expr& forcing, const std::string& x);

/// The general solution (affine in its free constants) solves the equation: the instance with
/// every constant 0 solves it, and each constant's part is non-zero and solves the homogeneous
/// equation, all by precise_residual_verdict.
bool verify_linear_solution_precisely(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                                      const Expr& forcing, const std::string& x);

/// verify_linear_solution, and when it refuses, verify_linear_solution_precisely.
bool verify_linear_answer(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                          const Expr& forcing, const std::string& x);

}  // namespace orvanel
