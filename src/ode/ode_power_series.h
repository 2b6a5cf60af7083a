#pragma once
// Truncated power-series solutions about an ordinary point x = 0 of second-order linear
// equations that no closed-form method solves.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// Order of the series the auto-solver asks for, and the most terms the method builds.
inline constexpr std::int32_t kDefaultSeriesOrder = 8;
inline constexpr std::int32_t kMaxSeriesOrder = 64;

/// a2*y'' + a1*y' + a0*y = f with polynomial coefficients, a2(0) != 0, and a forcing term whose
/// Taylor coefficients at 0 are rational: y = sum_{k<=N} c_k*x^k + O(x^(N+1)) with c0 = C1,
/// c1 = C2 and the others from the recurrence, method "power series". The answer is checked:
/// the Taylor coefficients of its residual vanish up to x^(N-2). Refusals (ok false): a
/// coefficient that is not a polynomial, a singular point at 0, a forcing without rational
/// Taylor coefficients, N outside 2..kMaxSeriesOrder.
OdeResult power_series_solve(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f, const std::string& x,
                             std::int32_t order);

}  // namespace orvanel
