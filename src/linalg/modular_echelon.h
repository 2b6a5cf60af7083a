#pragma once
// Rank and fraction-free row echelon form of rational matrices from their
// images modulo word-size primes. Both are exact: an image's rank never
// exceeds the rank over Q, and a non-zero minor of the row-scaled integer
// matrix is bounded by the Hadamard bound of that order, so it survives
// modulo at least one prime of any set whose product exceeds the bound.
#include <cstdint>

#include "linalg/matrix.h"

namespace orvanel {

/// rank A. Rows are scaled to integers; full rank is settled by the first
/// image that shows it; a rank r a few columns short of full by solving for
/// the other columns in terms of the first image's pivot columns and checking
/// the solutions exactly; otherwise r when the primes tried (the largest image
/// rank being r) have a product above the Hadamard bound of the minors of
/// order r + 1.
std::uint64_t rank_multimodular(const Matrix& a);

/// The fraction-free row echelon form of A, as the fraction-free (Bareiss)
/// elimination over Q makes it: column by column, the pivot is the first row at
/// or below the pivot row with a non-zero entry in the column (rows exchanged
/// whole); every row below is replaced by (p * row - f * pivot row) / previous
/// pivot; rows above and pivots are left as they are. Row r of the result is
/// the vector of minors of order r + 1 on the first r + 1 pivot rows and the
/// first r pivot columns together with each column; the rows past the rank are
/// zero. Computed modulo primes whose elimination pattern (pivot columns and
/// row exchanges) agrees and whose product exceeds the Hadamard bound of the
/// minors of order rank + 1, so that every zero the pattern relies on is a zero
/// over Q, then by Chinese remaindering.
Matrix fraction_free_echelon(const Matrix& a);

}  // namespace orvanel
