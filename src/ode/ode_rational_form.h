#pragma once
// One quotient of polynomials for a rational expression in one variable.
#include <optional>
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// e as N/D with coprime polynomials N, D over Q in var (D monic), built as N*D^-1; empty when e
/// holds anything but numbers, var, sums, products and integer powers, or past 24 in degree.
std::optional<Expr> rational_normal_form(Context& ctx, const Expr& e, const std::string& var);

}  // namespace orvanel
