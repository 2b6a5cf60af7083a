#pragma once
// Dense matrices of polynomials over one shared variable list.
#include <cstdint>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// rows x cols polynomials in row-major order (entry (i, j) is entries[i * cols + j]),
/// every entry over the list `variables`. One variable (or none) is the univariate
/// case, two or more the multivariate one. A value type.
class PolyMatrix {
public:
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::vector<PolyQ> entries;
    std::vector<std::string> variables;

    /// rows x cols zero polynomials over a copy of vars; the matrix keeps vars.
    PolyMatrix(std::uint64_t rows, std::uint64_t cols, std::vector<std::string> vars);

    /// Entry (i, j). Error 100 "PolyMatrix index out of range" unless i < rows, j < cols.
    PolyQ& at(std::uint64_t i, std::uint64_t j);
    const PolyQ& at(std::uint64_t i, std::uint64_t j) const;

    /// Rank over the field of rational functions in the variables. An evaluation
    /// at a random integer point certifies full rank; otherwise fraction-free
    /// elimination with exact divisions decides. 0 for an empty matrix.
    std::uint64_t rank() const;

    /// Zero polynomial over `variables` plus the diagonal entries in order.
    /// Error 200 "trace requires square matrix".
    PolyQ trace() const;
};

/// Determinant. With two or more variables, evaluation and interpolation
/// (poly_adjugate.h) where the points are few enough, else the fraction-free
/// elimination below; in one variable up to dimension 8 the elimination,
/// otherwise evaluation at the points 0, 1, ...
/// (as many as the degree bound needs) and interpolation in the first variable of
/// entry (0, 0); a degree bound too large for evaluation uses the elimination.
/// Error 200 "poly_determinant requires square matrix".
PolyQ poly_determinant(const PolyMatrix& m);

/// Determinant by cofactors up to dimension 3, fraction-free (Bareiss) elimination
/// with exact polynomial division above. Error 200 "poly_determinant_bareiss
/// requires square matrix"; errors of the exact division pass through.
PolyQ poly_determinant_bareiss(const PolyMatrix& m);

/// Fraction-free row echelon form (rows are polynomial combinations of the input
/// rows; pivots not normalised, entries above pivots untouched).
/// Error 400 "poly_rref requires univariate entries" with two or more variables.
PolyMatrix poly_rref(const PolyMatrix& m);

/// The same echelon form in any number of variables (exact multivariate
/// division with two or more).
PolyMatrix poly_echelon_form(const PolyMatrix& m);

}  // namespace orvanel
