#pragma once
// Finite solution sets of polynomial systems read off a lexicographic Gröbner
// basis: shape bases and decoupled bases, solved in closed form and checked by
// substitution into the system.
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;

/// The message of solve_lex_basis for a basis holding a non-zero constant.
inline constexpr const char* kUnitIdealMessage = "inconsistent system (unit ideal)";

/// Outcome of solve_polynomial_system and solve_lex_basis.
struct PolynomialSystemSolution {
    bool solved = false;  // the system was handled and the other fields are meaningful
    bool finite = false;  // the solution set is finite
    std::vector<std::vector<Expr>> solutions;  // one row per solution, one entry per variable
    std::string message;  // outcome text; empty for a solved system of two or more variables
};

/// A lexicographic basis of shape form: the monic element in the last variable alone, and for
/// every other variable x_i the polynomial x_i - (its expression in the later variables).
struct ShapeBasis {
    PolyQ univariate;               // zero when there is none
    std::vector<PolyQ> coordinates; // entry i = x_i - g_i(x_(i+1), ...); the last entry stays zero
    bool is_shape = false;          // every variable but the last has its element
};

/// The shape of a lexicographic basis over `variables` (x_0 ranked highest). univariate: the
/// first element with a term, free of x_0 .. x_(n-2) and of positive degree, made monic. For
/// i < n - 1: the first element free of x_0 .. x_(i-1) in which x_i occurs only in one term
/// c x_i; coordinates[i] = x_i - element / c. is_shape when all are found.
ShapeBasis find_shape_basis(const std::vector<PolyQ>& basis, const std::vector<std::string>& variables);

/// For each variable in order, the first element with a term in which that variable occurs and
/// no other one, made monic; empty when some variable has none.
std::vector<PolyQ> find_decoupled_polynomials(const std::vector<PolyQ>& basis, const std::vector<std::string>& variables);

/// Removes repeated rows (equal printed entries), keeping first occurrences in place.
void dedupe_solutions(PolynomialSystemSolution& solution);

/// The solutions of the system `equations` (polynomials over `variables`) from a lexicographic
/// Gröbner basis of its ideal over the same list:
///  - a non-zero constant in the basis: solved, finite, no rows, "inconsistent system (unit
///    ideal)";
///  - not zero-dimensional: solved, not finite, "positive-dimensional ideal (infinitely many
///    solutions)";
///  - one variable: the roots of the basis element of greatest degree (solve_polynomial_equation),
///    solved as that solver says, its method text;
///  - a shape basis: the roots of the univariate element, each extended by back substitution;
///    "f₁ root-finding unsupported (degree > 4 or degenerate)" (not solved) without closed forms;
///  - otherwise a decoupled basis: every combination of the roots of the per-variable elements,
///    first variable slowest; "decoupled fᵢ root-finding unsupported" without closed forms,
///    "decoupled basis has too many root combinations" (not solved) beyond 4096 of them;
///  - otherwise back substitution: from the last variable on, each partial solution is put into
///    the elements that start with the next variable and the gcd of the results is solved in
///    closed form (partial values must be rational except for the first variable, at most 4096
///    partial solutions); "non-shape lex GB (requires separating element)" (not solved) when
///    that does not apply.
/// Every row is substituted into every equation (exactly for numbers, numerically with
/// principal branches at rising precision otherwise) and kept only when all vanish; a row that
/// cannot be evaluated leaves the system unsolved ("solution rows could not be checked"). The
/// kept rows are deduplicated. Errors of the simplifier and the equation solver pass through.
PolynomialSystemSolution solve_lex_basis(Context& ctx, const std::vector<PolyQ>& basis,
                                         const std::vector<PolyQ>& equations, const std::vector<std::string>& variables);

}  // namespace orvanel
