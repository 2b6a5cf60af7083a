#pragma once
// The entry of equation solving: splitting an equation text into its sides and
// solving one equation in one variable.
#include <string>
#include <utility>

#include "kernel/expr.h"
#include "solve/solve_result.h"

namespace orvanel {

class Context;

/// The two sides of an equation text, parsed without simplification: split at the first "=="
/// when there is one, else at the first "=", else the whole text is the left side and the right
/// side is 0. Error 101 from the parser.
std::pair<Expr, Expr> split_equation(Context& ctx, const std::string& text);

/// Solves one equation in one variable.
///  - A polynomial equation (solve_polynomial_equation) with closed-form roots: kind 1, one row
///    per root after simplify_root (expanded and collected), in the solver's order, empty
///    message.
///  - Degree 5 and above: kind 1 with the real roots as numeric rows, ascending; message
///    "numeric roots (Aberth), degree > 4", or "numeric roots (Aberth); <n> complex root(s)
///    omitted" when some roots are not real. Every root is proven (certified_polynomial_roots);
///    when some root is not, Error 300 with the reason, never a partial list.
///  - A nonzero constant equation: kind 3 with "constant nonzero equation"; an identity: kind 2
///    with "identity equation" and no rows.
///  - Anything else: f = left - right is sampled at -10, -9.5, ..., 10 (64 bits; a sample that
///    cannot be evaluated counts as missing); each sign change between neighbouring samples is
///    refined by fzero_brent (256 bits, 200 iterations; a pole or a jump is no root there), and a
///    sample point is a root itself when f vanishes there
///    exactly or its value is rounding noise (shrinking by 2^-64 from 256 to 512 bits). Roots
///    closer than 1e-9 collapse to the smaller. Kind 1 with numeric rows and "numeric roots (fzero), non-polynomial equation", or
///    kind 0 with "no real root found in [-10, 10] (non-polynomial equation)".
/// Errors of the parser, the simplifier, the polynomial solver and Brent's refinement pass
/// through (Error 304 from the wall-clock check included).
SolveResult solve_univariate(Context& ctx, const std::string& equation, const std::string& variable);

}  // namespace orvanel
