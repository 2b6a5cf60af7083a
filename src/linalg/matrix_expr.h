#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "kernel/rational.h"
#include "linalg/matrix.h"

namespace orvanel {

/// A rational scalar (alternative 0) or a Matrix (alternative 1); value semantics.
using MatrixValue = std::variant<Rational, Matrix>;

/// Named values read by the matrix-expression language (owned by the caller).
using MatrixValueTable = std::unordered_map<std::string, MatrixValue>;

/// Largest number of rows or columns of a matrix literal the language accepts;
/// beyond it Error 300 "matrix literal exceeds maximum dimension (256)". Products,
/// transposes and the matrix functions never yield a larger side.
inline constexpr std::uint64_t kMaxMatrixLiteralDimension = 256;

/// Largest memory footprint of a value the language produces (32 MiB, counted by
/// matrix_value_bytes); beyond it Error 300 "matrix expression value exceeds
/// maximum size".
inline constexpr std::uint64_t kMaxMatrixValueBytes = std::uint64_t{32} << 20;

/// Approximate memory footprint of a value: the Rational objects plus the limbs
/// of their numerators and denominators.
std::uint64_t matrix_value_bytes(const MatrixValue& v);

/// Evaluates a matrix expression against `names` (read only) while reading it:
/// sums, differences and products of rationals and matrices, unary minus (binding
/// tighter than "*"), matrix literals [[1,2],[3,4]], names, and the functions
/// transpose, rref, inverse, det, trace, rank applied to a matrix.
/// Errors: 101 for syntax ("empty matrix expression", "trailing matrix-expression
/// input", "expected ...", "matrix rows have different lengths", rational literal
/// texts); 100 "unknown matrix variable: <name>"; 400 "unknown matrix function:
/// <name>" (also for a function of a scalar); 200 for mismatched operand kinds;
/// the matrix operations' own errors; 300 when parentheses, calls and minus signs
/// nest deeper than ResourceLimits::max_recursion_depth ("matrix expression nesting
/// exceeds maximum (<n>)"), a literal is too large or a value grows beyond
/// kMaxMatrixValueBytes (see above).
MatrixValue parse_matrix_expression(std::string_view text, const MatrixValueTable& names);

/// Reads a text that is exactly one matrix literal. Errors as above, and 101
/// "trailing matrix literal input" when anything but blanks follows it.
Matrix parse_matrix_literal(std::string_view text);

/// Scalar + scalar, or matrix + matrix. Error 200 "invalid matrix-expression addition".
MatrixValue matrix_value_add(const MatrixValue& a, const MatrixValue& b);
/// Scalar - scalar, or matrix - matrix. Error 200 "invalid matrix-expression subtraction".
MatrixValue matrix_value_subtract(const MatrixValue& a, const MatrixValue& b);
/// Product of any two values (a scalar scales every entry; two matrices multiply).
MatrixValue matrix_value_multiply(const MatrixValue& a, const MatrixValue& b);

}  // namespace orvanel
