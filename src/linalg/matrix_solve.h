#pragma once
// Determinant, inverse, row reduction, rank and linear solve are members of
// Matrix (linalg/matrix.h); this header exposes the integer elimination core
// they share, for callers that already hold an integer matrix, and the
// fraction-free forms of the members.
#include <cstdint>
#include <vector>

#include "linalg/matrix.h"

namespace orvanel::detail {

/// Fraction-free Gauss-Jordan reduction of an integer matrix in place. Pivots are
/// the first non-zero entries of their columns (first row at or below the
/// current pivot row). On return rows 0 .. rank-1 hold the pivot rows, every
/// pivot entry equals the returned `pivot` value (a minor of the input, 1 when the
/// rank is 0), other entries of pivot columns are 0, rows from rank on are 0, and
/// entry / pivot is the reduced row echelon form. All divisions are exact.
struct IntRref {
    std::vector<std::uint64_t> pivot_columns;
    mpz_class pivot{1};
};
IntRref rref_fraction_free(IntMatrix& m);

// The fraction-free methods the members use for small matrices, and against
// which the multimodular ones are tested. Same contracts as the members.

/// Determinant by Bareiss elimination on integer-scaled rows. Pre: a square.
Rational determinant_bareiss(const Matrix& a);
/// Inverse by fraction-free Gauss-Jordan reduction of [A | I].
Matrix inverse_gauss_jordan(const Matrix& a);
/// General solution of A x = b by fraction-free reduction of [A | b].
LinearSolveResult solve_fraction_free(const Matrix& a, const std::vector<Rational>& b);
/// Rank by fraction-free reduction.
std::uint64_t rank_fraction_free(const Matrix& a);

}  // namespace orvanel::detail
