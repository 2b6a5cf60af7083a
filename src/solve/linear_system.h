#pragma once
// Systems of equations linear in the unknowns, solved exactly over Q.
#include <cstddef>
#include <string>
#include <vector>

#include "solve/solve_result.h"

namespace orvanel {

class Context;

/// Largest number of equations, and of unknowns, of a system that is not linear (Error 300
/// beyond): the Gröbner and Newton methods are hopeless far below it. A linear system has
/// no such bound: its size is bounded by the time and memory limits.
inline constexpr std::size_t kMaxSystemEquations = 500;
inline constexpr std::size_t kMaxSystemUnknowns = 500;

/// Solves equations (texts split by split_equation) that are linear in `variables` with
/// rational coefficients: row i of A and entry i of b come from left - right after auto_simplify,
/// read as a polynomial over the variables, and Matrix::solve gives the general solution.
///  - Unique: kind 1, one row of numbers, empty message.
///  - Inconsistent: kind 3, "no solution".
///  - Underdetermined: kind 2, the parameters t1 .. tN (one per free column, ascending), one
///    row whose entries are particular value + sum of null-space entries times parameters,
///    after auto_simplify; "infinitely many solutions (parametric)".
///  - An equation that is not linear in the variables (a further symbol, a function, degree
///    above 1): kind 0, "not a linear equation: " and that equation's text; later equations are
///    not read. Empty lists: kind 0, "empty equation or variable list".
/// The row is substituted back into every equation (exactly, parameters included) before it is
/// returned. Errors of the parser, the simplifier and the conversion pass through.
SolveResult solve_linear_system(Context& ctx, const std::vector<std::string>& equations,
                                const std::vector<std::string>& variables);

/// Error 300 when a system exceeds kMaxSystemEquations equations or kMaxSystemUnknowns
/// unknowns; `routine` names the caller in the message.
void check_system_size(const char* routine, std::size_t equations, std::size_t unknowns);

}  // namespace orvanel
