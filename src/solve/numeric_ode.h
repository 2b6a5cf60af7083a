#pragma once
// Numeric integration of ordinary differential equations in arbitrary precision:
// the classical fourth-order Runge-Kutta method, initial value problems, and
// two-point boundary value problems by shooting.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Largest step count, and the storage budget: (steps + 1) * unknowns * (precision + 256) may
/// not exceed 2^31 bits. Beyond either the integration is refused with a message.
inline constexpr std::uint64_t kMaxOdeSteps = 100000;
inline constexpr std::uint64_t kOdeStorageBudgetBits = std::uint64_t{1} << 31;
/// Runge-Kutta steps one shooting solve may spend over all its trial integrations, and the
/// most integrations it can need (two trial slopes, 42 search slopes, 100 bisections, the
/// final run); a step count above kShootingStepBudget / kMaxShootingIntegrations is refused
/// before anything is integrated.
inline constexpr std::uint64_t kShootingStepBudget = 2000000;
inline constexpr std::uint64_t kMaxShootingIntegrations = 150;

/// Result of the integrators: the grid and the values of every unknown on it.
struct NumericOdeResult {
    bool ok = false;                             // the integration ran to the end
    std::vector<BigFloat> x_values;              // x0, x0 + h, ...; one per row
    std::vector<std::vector<BigFloat>> y_values; // one row per grid point, in variable_names order
    std::vector<std::string> variable_names;     // the unknowns
    std::string message;                         // method label on success, else the reason
};

/// Values of the right-hand sides at (x, y): every expression evaluated with evaluate_bigfloat
/// at `precision`, the x name bound to x and each unknown to its value (a later name replaces
/// an earlier equal one). Errors of the evaluation pass through.
std::vector<BigFloat> evaluate_right_hand_sides(const std::vector<Expr>& rhs, const std::string& x_name,
                                                const std::vector<std::string>& names,
                                                const std::vector<BigFloat>& values, const BigFloat& x,
                                                std::uint64_t precision);

/// y' = F(x, y) from x0 to x1 in `steps` classical RK4 steps of h = (x1 - x0) / steps (h may be
/// negative or zero; x is accumulated step by step). On success ok is true, the message
/// "RK4 integration", and x_values and y_values hold steps + 1 entries starting with the
/// initial point. An empty system, a count of right-hand sides or initial values that differs
/// from the number of names, or zero steps give "numeric system: mismatched sizes or zero
/// steps"; more steps than kMaxOdeSteps or beyond the storage budget give "numeric system: step
/// count exceeds its limit". Any error raised while integrating (a symbol without a value, an
/// unsupported function, the wall-clock limit) gives "numeric integration failed: " and its
/// text, with the rows completed so far. A value that becomes NaN or infinite ends the
/// integration with "numeric integration failed: the solution is not finite at x = <x>". Never
/// throws.
NumericOdeResult rk4_integrate(const std::vector<Expr>& rhs, const std::string& x_name,
                               const std::vector<std::string>& names, const std::vector<BigFloat>& initial,
                               const BigFloat& x0, const BigFloat& x1, std::uint64_t steps,
                               std::uint64_t precision);

/// y' = f(x, y), y(x0) = y0, integrated to x1: rk4_integrate of the one equation.
NumericOdeResult ode_ivp_numeric(const Expr& f, const std::string& x_name, const std::string& y_name,
                                 const BigFloat& x0, const BigFloat& y0, const BigFloat& x1, std::uint64_t steps,
                                 std::uint64_t precision);

/// y'' = f(x, y, y') with y(a) = alpha, y(b) = beta, by shooting on the slope s = y'(a): the
/// system (y, y') with y' named y_name + "'" is integrated from a to b, and the residual
/// y(b) - beta is driven to 0. The trial slopes s_lo and s_hi are used when their residuals
/// differ in sign (or one is 0); otherwise slopes are tried outward from their midpoint at
/// distances growing by powers of two within [-1e6, 1e6], and the first sign change found
/// brackets the slope. Bisection (at most 100 halvings, slope tolerance 1e-12 relative) gives
/// the slope; the final integration with it is the result, checked to meet y(b) = beta within
/// 1e-6 (1 + |beta|). Messages: "shooting method (BVP)" on success; "shooting: no slope sign
/// change found in search range"; "shooting: the solution is not finite for a slope inside
/// the bracket"; "shooting: boundary condition not met by the final slope"; "shooting: budget
/// of <n> Runge-Kutta steps exceeded by <steps> steps per integration"; the message of a failed
/// integration; "BVP shooting failed: " and the text of any other error. Never throws.
NumericOdeResult ode_bvp_shooting(Context& ctx, const Expr& f, const std::string& x_name, const std::string& y_name,
                                  const BigFloat& a, const BigFloat& alpha, const BigFloat& b, const BigFloat& beta,
                                  const BigFloat& s_lo, const BigFloat& s_hi, std::uint64_t steps,
                                  std::uint64_t precision);

}  // namespace orvanel
