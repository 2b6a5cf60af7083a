/*
 * Finds the exact eigenvalues of a matrix by giving its characteristic polynomial, set equal to
 * zero, to the equation solver, and feeds those roots to the eigenvector computation.
 */
#include "solve/matrix_eigenvalues.h"

#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "linalg/charpoly.h"
#include "poly/poly_to_expr.h"
#include "solve/polynomial_equation.h"

namespace orvanel {

EigenvalueResult eigenvalues(Context& ctx, const Matrix& a, const std::string& variable) {
    const PolyQ p = charpoly(a, variable);
    const Expr e = poly_to_expr(ctx, p);
    PolynomialEquationSolution s = solve_polynomial_equation(ctx, {e, ctx.make_integer(0)}, variable);
    EigenvalueResult r;
    r.eigenvalues = std::move(s.roots);
    r.complete = s.solved && !s.every_value_solves;
    r.method = std::move(s.method);
    return r;
}

std::vector<EigenvectorEntry> eigenvectors(Context& ctx, const Matrix& a, const std::string& variable) {
    // Tested before charpoly runs, so that the error names this routine.
    if (a.rows != a.cols) throw Error(kErrDomain, "eigenvectors requires square matrix");
    // Only the roots are passed on; the complete flag does not reach the caller.
    return eigenvectors_of(a, eigenvalues(ctx, a, variable).eigenvalues);
}

}  // namespace orvanel
