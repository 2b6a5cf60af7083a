#pragma once
// Eigenvectors of rational matrices for a given list of eigenvalues. The eigenvalues
// themselves come from the equation solver (solve/matrix_eigenvalues.h).
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"
#include "linalg/matrix.h"

namespace orvanel {

/// One eigenvalue with one (generalized) eigenvector, or none.
struct EigenvectorEntry {
    Expr eigenvalue;
    std::vector<Rational> vector;  // n components, or empty when none was computed
    bool generalized = false;      // (A - lambda I) x = v for an eigenvector v listed earlier
};

/// Eigenvectors for a given eigenvalue list (repetitions count as multiplicity).
/// For each eigenvalue that is a number: a null-space basis of A - lambda I (first
/// non-zero component made positive), one entry per vector (one entry without a
/// vector when the basis is empty); other eigenvalues get one entry without a vector
/// per occurrence. Then, for each numeric eigenvalue listed more often than it has
/// basis vectors, one generalized vector x with (A - lambda I) x = +-w per basis
/// vector w for which that system is consistent. First-pass entries in eigenvalue
/// order, then generalized ones. Error 200 "eigenvectors requires square matrix".
std::vector<EigenvectorEntry> eigenvectors_of(const Matrix& a, const std::vector<Expr>& eigenvalues);

}  // namespace orvanel
