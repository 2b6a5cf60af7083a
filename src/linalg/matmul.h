#pragma once
#include <cstdint>

#include "linalg/matrix.h"

namespace orvanel {

/// Cut-offs of the product dispatcher (operator*(const Matrix&, const Matrix&)):
/// square operands of equal size n >= kStrassenMinSize go to Strassen; otherwise
/// any dimension <= kNaiveMaxDimension takes the naive loop, else the tiled loop
/// with result tiles of kTileSize x kTileSize. Strassen recursion stops at
/// kStrassenBaseSize.
inline constexpr std::uint64_t kStrassenMinSize = 256;
inline constexpr std::uint64_t kNaiveMaxDimension = 48;
inline constexpr std::uint64_t kStrassenBaseSize = 48;
inline constexpr std::uint64_t kTileSize = 48;

// All products below return the same exact result; they differ only in speed.
// Each scales the rows of a and the columns of b to integers (one lcm per row or
// column), multiplies GMP integers without normalising, and reduces every result
// entry once. Error 200 "matrix multiply mismatch" when a.cols != b.rows.

/// Triple loop, i-k-j order, skipping zero entries of a.
Matrix multiply_naive(const Matrix& a, const Matrix& b);
/// Blocked loop over 48 x 48 result tiles; each column block of b is held
/// transposed in one buffer allocated once per product. Zero entries are skipped.
Matrix multiply_tiled(const Matrix& a, const Matrix& b);
/// Strassen's seven-product recursion down to kStrassenBaseSize; odd sizes are
/// completed by a rank-one update and a direct last row and column.
/// Pre: a and b square of the same size, else Error 200 "matrix multiply mismatch".
Matrix strassen_multiply(const Matrix& a, const Matrix& b);

}  // namespace orvanel
