#pragma once
// Eigenvalues of matrices with symbolic entries, written by radicals.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Largest order of a symbolic matrix whose eigenvalues are written by radicals.
inline constexpr std::size_t kMaxRadicalEigenOrder = 4;

/// Eigenvalues of a square matrix of expressions in closed form: the symbols of the entries
/// (row-major, first occurrence first), every entry read as a polynomial in them, the
/// characteristic polynomial lambda^n + c1 lambda^(n-1) + ... + cn by charpoly_coefficients,
/// split over Q[symbols] by factor_dispatch, and the roots of each factor in the order of the
/// factorization by quadratic_roots_poly (degree 2 in lambda), cubic_roots_poly (degree 3) or
/// quartic_roots_poly (degree 4), every root once per multiplicity;
/// order 1 gives its entry. Each root goes through the parse-and-simplify driver as printed text
/// (the bottom-up pass alone when the driver's expansion limit is reached) and is then checked by substitution into the characteristic polynomial, numerically with
/// principal branches, at three points of rational values of the symbols. Empty when the
/// matrix has no symbol, is not square, is larger than kMaxRadicalEigenOrder, has an entry that
/// is not a polynomial in the symbols (a function call, sqrt(2)), or when a check fails.
/// Kernel and simplifier errors pass through.
std::optional<std::vector<Expr>> symbolic_eigenvalues(Context& ctx, const std::vector<std::vector<Expr>>& matrix);

}  // namespace orvanel
