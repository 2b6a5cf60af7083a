#pragma once
// Systems of equations: the dispatch between one equation, linear systems,
// polynomial systems (through a lexicographic Gröbner basis) and Newton's method.
#include <string>
#include <vector>

#include "poly/poly.h"
#include "solve/polynomial_system.h"
#include "solve/solve_result.h"

namespace orvanel {

class Context;

/// Solves equations (texts) in variables (names), in this order: empty lists give kind 0
/// "empty equation or variable list"; one equation in one variable is solve_univariate; otherwise
/// solve_linear_system, whose record is the answer unless its kind is 0; otherwise
/// solve_equation_system. Errors of the parser, the simplifier and the solvers pass through.
SolveResult solve_system(Context& ctx, const std::vector<std::string>& equations,
                         const std::vector<std::string>& variables);

/// A system the linear solver did not take. When every left - right (after auto_simplify) is a
/// polynomial over the variables, solve_polynomial_system decides: a positive-dimensional ideal
/// gives kind 2 "infinitely many solutions (positive-dimensional ideal)"; the unit ideal gives
/// kind 3 "no solution"; finitely many checked rows give kind 1 with those rows and an empty
/// message. Every other outcome, and any equation that is no polynomial, goes to Newton's method
/// from the origin (fsolve_newton, 256 bits, 100 iterations): kind 1 with one numeric row and
/// "numeric solution (fsolve/Newton)", or kind 0 with "unsupported or non-convergent nonlinear
/// system" followed by ": " and Newton's message. Error 300 past kMaxSystemEquations or
/// kMaxSystemUnknowns; errors of the parser, the simplifier, the Gröbner basis and of Newton's
/// evaluation (a symbol that is no variable) pass through.
SolveResult solve_equation_system(Context& ctx, const std::vector<std::string>& equations,
                                  const std::vector<std::string>& variables);

/// The finite solution set of polynomials over variables: the non-zero polynomials, rewritten
/// over the variable list in lexicographic order, go to compute_groebner_basis, and
/// solve_lex_basis reads the solutions off the basis (rows checked against the polynomials).
/// Outcomes besides those of solve_lex_basis: "empty variables or generators" (not solved) for
/// an empty list; "all generators zero (unit ideal-like)" (solved, not finite) when every
/// polynomial is zero; "Gröbner basis failed" (not solved) when no verified basis came back.
PolynomialSystemSolution solve_polynomial_system(Context& ctx, const std::vector<PolyQ>& polynomials,
                                                 const std::vector<std::string>& variables);

}  // namespace orvanel
