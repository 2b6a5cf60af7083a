#pragma once
// Multimodular exact linear algebra: determinant, inverse and unique solution
// of integer and rational matrices from their images modulo word-size primes,
// combined by Chinese remaindering up to the Hadamard bound (so the results
// are exact, never probable). Matrix::determinant, inverse, solve and rank
// dispatch here above kMultimodularMinDimension.
#include <cstdint>
#include <optional>
#include <vector>

#include "linalg/matrix.h"

namespace orvanel {

/// Square matrices of at least this order take the multimodular methods; below
/// it fraction-free elimination is faster.
inline constexpr std::uint64_t kMultimodularMinDimension = 8;

/// det A. Rows are scaled to integers first (det A = det B / prod K_i).
/// Pre: A square.
Rational determinant_multimodular(const Matrix& a);

/// A^-1 = adj(B) D / det B for the row-scaled B = D A. Error 200 "singular
/// matrix" when det A = 0. Pre: A square.
Matrix inverse_multimodular(const Matrix& a);

/// The unique x with A x = b, by Cramer's rule on the row-scaled system; empty
/// when det A = 0 (the caller then needs the general solution).
/// Pre: A square, b.size() == A.rows.
std::optional<std::vector<Rational>> solve_unique_multimodular(const Matrix& a, const std::vector<Rational>& b);

/// rank A when a few images modulo primes show it is min(rows, cols) (an
/// image's rank never exceeds the rank over Q); empty otherwise.
std::optional<std::uint64_t> full_rank_modular(const Matrix& a);

}  // namespace orvanel
