#pragma once
// Exact matrices printed as answer text, "[1, 2; 3/4, 5]", with the text's
// size charged to the command's memory budget before it is built.
#include <string>

#include "linalg/matrix.h"

namespace orvanel {

/// "[" rows joined by "; " "]", entries joined by ", ", each the numerator or
/// numerator "/" denominator; "[]" for a matrix without rows. The text's size
/// is charged to the command's memory account first: Error 300 "memory limit
/// of <N> MB reached (text of a matrix)" when it does not fit.
std::string numeric_matrix_text(const Matrix& m);

}  // namespace orvanel
