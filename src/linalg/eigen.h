#pragma once
// Exact eigenvalues and eigenvectors of rational matrices.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"
#include "linalg/matrix.h"

namespace orvanel {

class Context;

/// Roots of the characteristic polynomial as the equation solver lists them.
struct EigenvalueResult {
    std::vector<Expr> eigenvalues;  // solver order; a repeated root occurs repeatedly
    bool complete = false;          // solver solved it and not every value solves
    std::string method;             // the solver's method text
};

/// One eigenvalue with one (generalized) eigenvector, or none.
struct EigenvectorEntry {
    Expr eigenvalue;
    std::vector<Rational> vector;  // n components, or empty when none was computed
    bool generalized = false;      // (A - lambda I) x = v for an eigenvector v listed earlier
};

/// Eigenvalues of a square A: charpoly in variable, then solve_polynomial_equation
/// of charpoly = 0. Error 200 "charpoly requires square matrix".
EigenvalueResult eigenvalues(Context& ctx, const Matrix& a, const std::string& variable);

/// For each eigenvalue that is a number: a null-space basis of A - lambda I (first
/// non-zero component made positive), one entry per vector (one entry without a
/// vector when the basis is empty); other eigenvalues get one entry without a vector
/// per occurrence. Then, for each numeric eigenvalue listed more often than it has
/// basis vectors, one generalized vector x with (A - lambda I) x = +-w per basis
/// vector w for which that system is consistent. First-pass entries in eigenvalue
/// order, then generalized ones. Error 200 "eigenvectors requires square matrix".
std::vector<EigenvectorEntry> eigenvectors(Context& ctx, const Matrix& a, const std::string& variable);

/// The vectors of eigenvectors for a given eigenvalue list (repetitions count as
/// multiplicity). Error 200 "eigenvectors requires square matrix".
std::vector<EigenvectorEntry> eigenvectors_of(const Matrix& a, const std::vector<Expr>& eigenvalues);

}  // namespace orvanel
