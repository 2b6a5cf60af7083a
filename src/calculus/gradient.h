#pragma once
// Vectors and matrices of partial derivatives: gradient, Hessian and Jacobian.
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// One row of expressions.
using ExprRow = std::vector<Expr>;
/// Rows of expressions.
using ExprMatrix = std::vector<ExprRow>;

/// [df/dv for v in vars], in the order of vars (repeated names give repeated entries); entries
/// as differentiate builds them. The first Error of differentiate propagates.
ExprRow compute_gradient(Context& ctx, const Expr& f, const std::vector<std::string>& vars);

/// n x n matrix, n = vars.size(): entry (i, j) is d/dv_j (d/dv_i f). No symmetry is assumed;
/// the first derivatives come from the derivative cache after their first use. Empty for no
/// variables. The first Error of differentiate propagates.
ExprMatrix compute_hessian(Context& ctx, const Expr& f, const std::vector<std::string>& vars);

/// One row per function, one entry per variable: entry (i, j) is d f_i / d v_j. No variables
/// give empty rows; no functions an empty matrix. The first Error of differentiate propagates.
ExprMatrix compute_jacobian(Context& ctx, const std::vector<Expr>& fs, const std::vector<std::string>& vars);

}  // namespace orvanel
