#pragma once
// Determinants and adjugates of square polynomial matrices in any number of
// variables: by evaluation at integer points and Newton interpolation one
// variable at a time (a determinant of rationals per point), or, where the
// points would be too many, by fraction-free Gauss-Jordan elimination with
// exact polynomial division.
#include <cstdint>
#include <optional>
#include <vector>

#include "linalg/poly_matrix.h"

namespace orvanel {

/// det(m) and the adjugate adj(m) = det(m) * m^-1, n x n row-major.
struct PolyAdjugate {
    PolyQ determinant;
    std::vector<PolyQ> adjugate;
};

/// Per variable of m.variables, a bound on the degree in it of det(m) and of
/// every cofactor: the smaller of the sums over the rows and over the columns
/// of the largest degree there. Pre: m square.
std::vector<std::uint32_t> determinant_degree_bounds(const PolyMatrix& m);

/// Product over the variables of (bound + 1): the points the interpolation
/// evaluates at (as a double; saturates to infinity harmlessly).
double interpolation_points(const PolyMatrix& m);

/// True when the interpolation is the cheaper road for m: few enough points
/// for the order. Pre: m square.
bool interpolation_suits(const PolyMatrix& m);

/// det(m) by evaluation and interpolation. Pre: m square. Polls the clock
/// (Error 304).
PolyQ determinant_by_evaluation(const PolyMatrix& m);

/// det(m) by expansion along the rows with every minor of the leading rows
/// computed once (2^n minors, n products each): cheap where the entries have
/// few terms in many symbols (a matrix of distinct symbols). Error 200 unless
/// m is square of order at most 16.
PolyQ determinant_by_minors(const PolyMatrix& m);

/// det(m) and adj(m) by evaluation and interpolation (points where the matrix
/// is singular are skipped); empty when det(m) is the zero polynomial.
std::optional<PolyAdjugate> adjugate_by_evaluation(const PolyMatrix& m);

/// The same by fraction-free Gauss-Jordan elimination of [m | I].
std::optional<PolyAdjugate> adjugate_by_elimination(const PolyMatrix& m);

/// adjugate_by_evaluation in one variable where interpolation_suits, else by
/// elimination (faster in several variables: 8 x 8 linear in three, 0.1 s
/// against 0.22 s).
/// Error 200 "poly_adjugate requires square matrix".
std::optional<PolyAdjugate> poly_adjugate(const PolyMatrix& m);

}  // namespace orvanel
