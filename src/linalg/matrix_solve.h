#pragma once
// Determinant, inverse, row reduction, rank and linear solve are members of
// Matrix (linalg/matrix.h); this header exposes the integer elimination core
// they share, for callers that already hold an integer matrix.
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

}  // namespace orvanel::detail
