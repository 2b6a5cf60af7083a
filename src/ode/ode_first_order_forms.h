#pragma once
// The recognisers of the nonlinear first-order solver beyond the Bernoulli form: Clairaut,
// separable (with the Riccati shapes that separate), homogeneous, Riccati of Euler type and
// with variable coefficients, exact equations with integrating factors, and the check every
// explicit answer passes. Each returns ok false (and leaves the search to the next form)
// unless it has a checked answer.
#include <optional>
#include <string>
#include <utility>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// y(x, C) solves y' = slope (y the symbol y): the residual y' - slope vanishes for at least
/// one value of C and no value leaves a definite residual (all tried: a generic one, 3/2, -3,
/// 1000, -1000); for the one answer when C does not occur.
bool verify_explicit_first_order(Context& ctx, const Expr& y, const Expr& slope, const std::string& x);

/// The implicit answer F(x, y) = C of y' = slope: F depends on y, and F_x + F_y*slope is not a
/// non-zero number and is not refuted by sample_residual_parts (an answer whose residual
/// cannot be evaluated anywhere, or whose derivative cannot be taken, is kept).
bool verify_implicit_first_order(Context& ctx, const Expr& F, const Expr& slope, const std::string& x);

/// slope = g(x)*h(y), read from its factors (exp(a + b) as exp(a)*exp(b)) or else from its
/// values at generic points and checked as an identity: {g, h} with h holding y, or empty.
std::optional<std::pair<Expr, Expr>> separate_variables(Context& ctx, const Expr& slope, const std::string& x);

/// The first candidate of explicit_candidates(lhs = rhs) that passes verify_explicit_first_order.
Expr checked_explicit(Context& ctx, const Expr& lhs, const Expr& rhs, const Expr& slope, const std::string& x);

/// E(x, y, p) = 0 with p = y' (E given with p the symbol "__p"), when E is linear in y and
/// solved for y reads y = x*p + g(p): y = C*x + g(C). Method "Clairaut".
OdeResult clairaut_solve(Context& ctx, const Expr& E, const std::string& x);

/// y' = g(x)*h(y): a quadratic h with constant coefficients gives the closed Riccati forms
/// (tanh, tan and rational ones in G = integral of g); otherwise integral(1/h) = G + C solved
/// for y. Method "separable".
OdeResult separable_nonlinear_solve(Context& ctx, const Expr& slope, const std::string& x);

/// y' = F(y/x): y = x*u with x*u' = F(u) - u separated. Method "homogeneous".
OdeResult homogeneous_solve(Context& ctx, const Expr& slope, const std::string& x);

/// y' = a*y^2 + b*y/x + c/x^2 (numbers a, b, c): y = u/x with x*u' = a*u^2 + (b + 1)*u + c.
/// Method "Riccati (Euler type)".
OdeResult riccati_euler_solve(Context& ctx, const Expr& slope, const std::string& x);

/// y' = a(x)*y^2 + b(x)*y + c(x): y = -w'/(a*w) with w'' - (a'/a + b)*w' + a*c*w = 0 solved by
/// the linear solver; w = w1 + C*w2 keeps one constant. Method "Riccati (linearisation)".
OdeResult riccati_linear_solve(Context& ctx, const Expr& slope, const std::string& x);

/// M + N*y' = 0 exact, or made exact by an integrating factor of x alone or of y alone: the
/// potential F with dF = mu*(M dx + N dy), checked by differentiating it back; the answer is the
/// implicit F (the result's `implicit` flag set: F = C). Method "exact".
OdeResult exact_solve(Context& ctx, const Expr& M, const Expr& N, const std::string& x);

}  // namespace orvanel
