#pragma once
// Numeric evaluation of an expression to a double.
#include <string>
#include <unordered_map>

#include "kernel/expr.h"

namespace orvanel {

/// Values for the symbols of an expression, by exact name.
using NumericBindings = std::unordered_map<std::string, double>;

/// Value of e in double arithmetic, evaluated exactly as given (no simplification). The
/// constants pi, Pi, PI, e, E, EulerGamma, Catalan (also Pi(), EulerGamma(), Catalan()) are
/// taken before the bindings. Sums use compensated summation. Functions of one argument: sin
/// cos tan asin acos atan sinh cosh tanh asinh acosh atanh exp log sqrt abs Zeta AiryAi AiryBi
/// Erf Erfc Erfi Gamma factorial; of two: atan2 pow BesselJ (order, argument); of four:
/// Hypergeometric2F1; Zeta, AiryAi, AiryBi and Erfi are those of special_double.h (real Zeta
/// arguments, asymptotic expansions for large |x|). Domain problems give NaN or infinities,
/// never an error. Errors: 100
/// "missing numeric value for symbol <name>"; 400 "numeric evaluation unsupported for
/// expression" for anything else; 300 from Rational::to_double for numbers beyond 1020 bits.
/// Arguments are evaluated before the function name is looked at. Keeps no state.
double evaluate_numeric(const Expr& e, const NumericBindings& bindings);

}  // namespace orvanel
