#pragma once
// Symbolic differentiation: one recursive rule set over the node kinds with a table of
// derivatives of named functions, memoised in the context's derivative cache.
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Partial derivative of e with respect to the symbol named var (names compared byte for byte).
/// Sums, products (one product per factor, no expansion), powers (integer exponent, exponent
/// free of var, general b^e), and calls of the functions with a derivative rule (elementary,
/// hyperbolic and inverse functions, exp, log, log2, log10, sqrt, abs, Gamma, Polylog, Erf, Erfc,
/// Erfi, Si, Ci, Shi, Chi, Ei, BesselJ, BesselY, BesselI, LegendreP) by the chain rule;
/// Int(f, var) gives f, Int(f, t) with f free of var gives 0; a call without arguments (Pi(),
/// EulerGamma(), ...) is a constant. The result is built by the canonical constructors only,
/// never simplified. Every result except Int(f, var) is stored in the context's derivative
/// cache, consulted at every level.
/// Errors: 400 "derivative rule not implemented for Function" for a call without a rule (also
/// for a two-argument call whose order or index depends on var, and for Int(f, t) in another
/// variable t when f depends on var); the argument's derivative is taken first, so its error
/// comes first. Kernel errors (limits of the constructors) pass through; nothing is cached for
/// a failed node.
Expr differentiate(Context& ctx, const Expr& e, const std::string& var);

}  // namespace orvanel
