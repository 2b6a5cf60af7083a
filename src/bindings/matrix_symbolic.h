#pragma once
// Determinants and inverses of matrices with symbols: exact over the
// polynomials in the entries' symbols, a part that is no polynomial (a
// function call, a fractional or negative power) standing for a fresh symbol
// while the matrix is reduced and put back in the answer, which is then
// simplified.
#include <optional>
#include <string>

#include "bindings/matrix_text.h"

namespace orvanel {

/// The determinant of a square matrix with at least one entry that is not a
/// number, printed; empty when an entry cannot be read as a polynomial even
/// with its opaque parts as symbols.
std::optional<std::string> symbolic_determinant_text(Context& ctx, const ExprMatrix& m);

/// The inverse of such a matrix, printed as rows of reduced quotients of
/// expanded polynomials; empty when the matrix is singular (or unreadable as
/// above).
std::optional<std::string> symbolic_inverse_text(Context& ctx, const ExprMatrix& m);

/// The trace of a square matrix with an entry that is not a polynomial, its
/// like terms collected (the opaque parts standing for symbols meanwhile);
/// empty when a diagonal entry cannot be read.
std::optional<std::string> symbolic_trace_text(Context& ctx, const ExprMatrix& m);

/// Error 300 (the command's memory limit) when an answer text of `bytes` does
/// not fit in the command's memory account.
void charge_answer_text(std::size_t bytes);

}  // namespace orvanel
