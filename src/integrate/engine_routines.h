#pragma once
// Routines the integration engine hands work to: the rewrite of tan, cot, sec, csc into sin and
// cos, the search for the square root of a quadratic, the resultant modulo a prime, the exact
// square roots of rational squares, and two tests on radicals used by the radical rules. None
// keeps state; none catches; kernel errors pass through.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// e with tan(u) -> sin(u)*cos(u)^-1, cot(u) -> cos(u)*sin(u)^-1, sec(u) -> cos(u)^-1,
/// csc(u) -> sin(u)^-1 (u itself not rewritten); a numeric power of such a call becomes the same
/// power of its rewrite; sums, products and powers are rebuilt only when a child changed (the
/// very node comes back otherwise); other calls and leaves are returned unchanged.
Expr rewrite_trig_as_sin_cos(Context& ctx, const Expr& e);

/// The first square root sqrt(a*x^2 + b*x + c) found in pre-order whose radicand is exactly
/// that quadratic in var (rational a, b, c, not all zero); the node found is returned with its
/// coefficients. A sqrt whose argument is not a sum of at least two terms is not searched
/// inside; a radicand with any other term (a symbol, x^3, ...) is no match and is searched
/// inside.
struct SqrtOfQuadratic {
    Rational a, b, c;
    Expr root;
};
std::optional<SqrtOfQuadratic> find_sqrt_of_quadratic(const Expr& e, const std::string& var);

/// Res(A, B) modulo the prime p (p < 2^31) by the Euclidean algorithm, for dense coefficient
/// vectors with residues in 0..p-1, lowest degree first; trailing zeros are dropped. 0 when a
/// polynomial is zero or the two share a factor. The result lies in -(p-1)..p-1 (negative only
/// from the swap of a shorter A, for odd degrees).
std::int64_t resultant_mod_prime(std::vector<std::int64_t> A, std::vector<std::int64_t> B, std::int64_t p);

/// e with sqrt(q) replaced by the number sqrt(num)/sqrt(den) wherever q is a positive rational
/// whose numerator and denominator are perfect squares; unchanged subtrees are the same nodes.
Expr reduce_exact_square_roots(Context& ctx, const Expr& e);

/// True for sqrt(x), x^(1/2), x^(-1/2) and any numeric power of sqrt(x), x the symbol var.
bool is_sqrt_var_power(const std::string& var, const Expr& e);

/// a when e is the sum a - x of a number a > 0 and (-1)*x, else 0.
Rational match_constant_minus_var(const std::string& var, const Expr& e);

}  // namespace orvanel
