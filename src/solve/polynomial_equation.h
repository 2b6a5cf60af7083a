#pragma once
// Closed-form solution of one polynomial equation in one variable.
#include <string>
#include <utility>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Outcome of solve_polynomial_equation. Failures are reported here, never raised.
struct PolynomialEquationSolution {
    bool solved = false;             // the solver reached a conclusion
    bool every_value_solves = false; // the equation reduces to 0 = 0
    std::vector<Expr> roots;         // exact roots, in the solver's order
    std::string method;              // how the equation was treated
    bool numeric = false;            // roots are numeric approximations (none in this build)
    std::vector<std::pair<double, double>> numeric_roots;  // (re, im) of numeric roots
};

/// Solves equation.first = equation.second for the named variable. The difference
/// is expanded and collected (at most 10000 terms) and read as a polynomial in the
/// variable alone. Zero polynomial: identity; degree 0: no solution; degree 1: the
/// number -c0/c1; degree 2: the two quadratic-formula roots
/// (-b + sqrt(D))*(2a)^-1 and (-b + (-1)*sqrt(D))*(2a)^-1 with sqrt(D) an unevaluated
/// call. Degrees 3 and above are not solved in this build ("unsupported degree in
/// this build"). Errors of the expansion (Error 300, term limit) are reported as
/// "not a supported polynomial equation"; other kernel errors pass through.
PolynomialEquationSolution solve_polynomial_equation(Context& ctx, const std::pair<Expr, Expr>& equation,
                                                     const std::string& variable);

}  // namespace orvanel
