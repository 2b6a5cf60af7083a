#pragma once
// The fourteen special-function rewrite passes that the parse-and-simplify driver runs, in its
// order, in every cycle. Each takes the context and an expression and returns the expression
// with the closed forms of its family's calls substituted; an expression holding no call of the
// family comes back as the very same node, and no pass throws on it. Every pass except
// elliptic_pass descends bottom-up through apply_family_pass (simplify/pass_util.h).
#include <cstdint>
#include <optional>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// Gamma at exact numeric arguments.
Expr gamma_pass(Context& ctx, const Expr& e);
/// The error functions.
Expr erf_pass(Context& ctx, const Expr& e);
/// Zeta at integers (through the Bernoulli numbers).
Expr zeta_pass(Context& ctx, const Expr& e);
/// The Bessel family.
Expr bessel_pass(Context& ctx, const Expr& e);
/// The hypergeometric family.
Expr hypergeometric_pass(Context& ctx, const Expr& e);
/// The Legendre family.
Expr legendre_pass(Context& ctx, const Expr& e);
/// The Airy functions.
Expr airy_pass(Context& ctx, const Expr& e);
/// The polylogarithm family.
Expr polylog_pass(Context& ctx, const Expr& e);
/// The polygamma family.
Expr polygamma_pass(Context& ctx, const Expr& e);
/// Beta through Gamma.
Expr beta_pass(Context& ctx, const Expr& e);
/// Dirichlet eta and beta and the integer sequences.
Expr eta_beta_sequence_pass(Context& ctx, const Expr& e);
/// The classical orthogonal polynomials of explicit degree.
Expr orthogonal_polynomial_pass(Context& ctx, const Expr& e);
/// Complete elliptic integrals at the top node only (no descent).
Expr elliptic_pass(Context& ctx, const Expr& e);
/// Heaviside, sign and Dirac.
Expr heaviside_sign_dirac_pass(Context& ctx, const Expr& e);

/// Gamma(m + 1/2)/sqrt(Pi): the product of (2i - 1)/2 for i = 1..m when m >= 0; for m < 0,
/// (-1)^m divided by the value for -m (m = -1 gives -2, m = -2 gives 4/3). Error 300 "Gamma
/// index exceeds maximum 10000" when |m| is larger.
std::optional<Rational> gamma_half_integer_factor(std::int32_t m);
/// Zeta(2k)/Pi^(2k) for k = 1..5 (1/6, 1/90, 1/945, 1/9450, 1/93555); 0 for any other k.
Rational zeta_even_ratio(std::int32_t k);

}  // namespace orvanel
