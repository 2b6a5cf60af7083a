#pragma once
// Polynomials back to expressions.

#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;

/// The sum of coefficient * var^exponent products built by ctx's canonical
/// constructors (all-zero spans); the zero polynomial gives the integer 0.
/// p is read only.
Expr poly_to_expr(Context& ctx, const PolyQ& p);

}  // namespace orvanel
