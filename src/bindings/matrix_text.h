#pragma once
// Matrices given as text: [1, 2; 3, 4] (rows separated by ";") or
// [[1, 2], [3, 4]] (bracketed rows separated by ","), read into rows of element
// texts, expressions, exact rational matrices or polynomial matrices, and exact
// matrices printed back as "[1, 2; 3, 4]".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/expr.h"
#include "linalg/matrix.h"
#include "linalg/poly_matrix.h"

namespace orvanel {

class Context;

using TextRows = std::vector<std::vector<std::string>>;
using ExprMatrix = std::vector<std::vector<Expr>>;

/// Appends the row text's elements (cut at top-level commas, trimmed, empty ones
/// dropped) to rows as one row, when at least one element remains.
void parse_matrix_row(TextRows& rows, std::string_view row_text);

/// The element texts of a matrix text, row by row; no rows when the trimmed text
/// is not "[...]" (one character, or no brackets at the ends). Nested form when
/// the inner text starts with "[": its top-level comma pieces, each without one
/// pair of enclosing brackets, are the rows; flat form otherwise: the top-level
/// semicolon pieces are the rows. Rows may differ in length.
TextRows parse_matrix_text(std::string_view text);

/// Every element of parse_matrix_text parsed with Context::parse, keeping the
/// shape. ok is false (result empty) when there is no row. Parse errors raise.
ExprMatrix parse_expr_matrix(Context& ctx, const std::string& text, bool& ok);

/// True when the matrix has n >= 1 rows of n entries each.
bool is_square(const ExprMatrix& m);
/// True when the matrix has at least one row and all rows have the first's length.
bool is_rectangular(const ExprMatrix& m);
/// True when every entry is an Integer or Rational node.
bool all_numbers(const ExprMatrix& m);

/// The Matrix of the entries of a rectangular all-number matrix. Error 200
/// "expression is not numeric" for any other entry.
Matrix rational_matrix_from_exprs(const ExprMatrix& m);

/// The entries as polynomials over polynomial_variables of the entries
/// (poly_commands.h), or empty when m is not rectangular or some entry is not a polynomial
/// in those symbols with rational coefficients (a function call, a negative or
/// fractional power): no entry is ever read as 0.
std::optional<PolyMatrix> poly_matrix_from_exprs(const Context& ctx, const ExprMatrix& m);

/// Determinant of a square expression matrix by Laplace expansion along the
/// first row (n! products; the caller bounds n), built with the context's
/// canonical constructors and not simplified. 1 for the empty matrix.
Expr expr_determinant(Context& ctx, const ExprMatrix& a);
/// Cofactor C(r, c): (-1)^(r+c) times the determinant of a without row r and
/// column c.
Expr expr_cofactor(Context& ctx, const ExprMatrix& a, std::size_t r, std::size_t c);

/// "[" rows joined by "; " "]", entries joined by ", " (Rational::to_string);
/// "[]" for a matrix without rows.
std::string matrix_to_text(const Matrix& m);

}  // namespace orvanel
