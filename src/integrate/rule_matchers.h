#pragma once
// Matchers the integration rules share: linear arguments c*x + d, constant multiples of a
// derivative, and the radical factors of the arcsine rule.
#include <optional>
#include <string>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// c*x + d with c and d free of x and c not the number 0.
struct LinearArgument {
    Expr coefficient;
    Expr offset;
};

/// The pair (c, d) when e is x (1, 0), a product of x with factors free of x (their product,
/// 0), or a sum of terms free of x and such linear terms whose coefficients do not add up to the
/// number 0; empty for anything else (powers, calls, a lone constant). Throws nothing of its own.
std::optional<LinearArgument> match_linear_argument(Context& ctx, const Expr& e, const std::string& var);

/// c with p = c*q, found by three tests in order, each of which swallows its own Errors:
/// auto_simplify(p) == auto_simplify(q) gives 1; auto_simplify(p + q) == 0 gives -1; p and q
/// polynomials in var over Q of the same degree >= 1 that agree term by term up to the ratio
/// of their leading coefficients give that ratio. Empty otherwise: an engaged answer always
/// means exact proportionality.
std::optional<Rational> constant_ratio(Context& ctx, const Expr& p, const Expr& q, const std::string& var);

/// True for sqrt(u), a numeric power of sqrt(u), or another numeric power u^k, where u is
/// a - x with a number a > 0.
bool is_radical_of_constant_minus_var(const std::string& var, const Expr& e);

/// What scan_arcsine_radicals found among the factors of an integrand.
struct ArcsineRadicals {
    bool saw_sqrt_var = false;  ///< a factor sqrt(x) or a numeric power of it
    Rational a;                 ///< a of a factor sqrt(a - x), 0 when none
};

/// Notes a factor sqrt(x) (is_sqrt_var_power) or the constant a of a radical of a - x, and
/// descends into the base of a reciprocal product (b1*b2*...)^-1.
void scan_arcsine_radicals(const std::string& var, const Expr& e, ArcsineRadicals& found);

}  // namespace orvanel
