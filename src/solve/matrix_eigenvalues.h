#pragma once
// Exact eigenvalues of rational matrices through the equation solver, and their
// eigenvectors.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "linalg/eigen.h"
#include "linalg/matrix.h"

namespace orvanel {

class Context;

/// Roots of the characteristic polynomial as the equation solver lists them.
struct EigenvalueResult {
    std::vector<Expr> eigenvalues;  // solver order; a repeated root occurs repeatedly
    bool complete = false;          // solver solved it and not every value solves
    std::string method;             // the solver's method text
};

/// Eigenvalues of a square A: charpoly in variable, then solve_polynomial_equation
/// of charpoly = 0. Error 200 "charpoly requires square matrix".
EigenvalueResult eigenvalues(Context& ctx, const Matrix& a, const std::string& variable);

/// eigenvectors_of(A, eigenvalues(ctx, A, variable).eigenvalues).
/// Error 200 "eigenvectors requires square matrix".
std::vector<EigenvectorEntry> eigenvectors(Context& ctx, const Matrix& a, const std::string& variable);

}  // namespace orvanel
