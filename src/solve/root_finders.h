#pragma once
// Arbitrary-precision numeric root finders: Newton's method for square systems
// and Brent's method for one function of one variable.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/expr.h"

namespace orvanel {

/// Largest number of unknowns fsolve_newton accepts, and largest iteration count either
/// routine accepts (Error 300 beyond).
inline constexpr std::size_t kMaxNewtonUnknowns = 100;
inline constexpr std::uint64_t kMaxRootFinderIterations = 100000;

/// Result of fsolve_newton and fzero_brent.
struct FsolveResult {
    bool converged = false;  // the tolerance was met; false on every failure
    std::vector<BigFloat> x; // the point found (one entry for fzero_brent); empty on failure
    std::uint64_t iterations = 0;  // the last iteration begun; 0 when none ran
    std::string message;     // empty on success, else the reason
};

/// Newton's method for F(x) = 0 with F given as one expression per residual in the named
/// variables, from `guess`, at `precision` bits (0 means 256). Each iteration evaluates F
/// (evaluate_bigfloat); when the largest |F_k| is below 1e-40 the current point is the answer;
/// otherwise the Jacobian is taken by forward differences (step 1e-20 (|x_j| + 1)) and the
/// full Newton step solved by Gaussian elimination with partial pivoting. Failures:
/// "size mismatch: need |F| = |vars| = |guess|" (nothing evaluated), "singular Jacobian" (a
/// pivot exactly 0), "non-finite residual (no convergence)" and "non-finite Jacobian (no
/// convergence)" (a NaN or infinity, which never counts as small),
/// "max iterations reached (no convergence)". Error 300 beyond kMaxNewtonUnknowns unknowns or
/// kMaxRootFinderIterations iterations; errors of the evaluation pass through; Error 304 from
/// the wall-clock check.
FsolveResult fsolve_newton(const std::vector<Expr>& expressions, const std::vector<std::string>& variables,
                           const std::vector<BigFloat>& guess, std::uint64_t precision,
                           std::uint64_t max_iterations);

/// Brent's method (bisection safeguarding secant and inverse quadratic interpolation) for a
/// root of f in the variable inside [a, b] (either order), at `precision` bits: an end where f
/// is exactly 0 is returned at once; ends of the same sign fail with "f(a) and f(b) must have
/// opposite signs"; the bracket is shrunk until half its width is at most 2|b| 1e-30 + 1e-30.
/// A value of f that is NaN or infinite fails with "non-finite function value"; a converged
/// point where |f| is not below 1e-12 of its larger value at the bracket ends is a pole or a
/// jump, not a root: "sign change at a discontinuity (no root)". Otherwise "max iterations
/// reached". Error 300 beyond kMaxRootFinderIterations; errors of the
/// evaluation pass through; Error 304 from the wall-clock check.
FsolveResult fzero_brent(const Expr& expression, const std::string& variable, const BigFloat& a,
                         const BigFloat& b, std::uint64_t precision, std::uint64_t max_iterations);

/// True when x is neither NaN nor infinite.
bool is_finite(const BigFloat& x);

}  // namespace orvanel
