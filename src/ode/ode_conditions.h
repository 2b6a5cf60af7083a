#pragma once
// Conditions of an ODE: reading condition texts such as y(0)=1 or y'(1)-2*y(0)=3, and fitting
// the free constants of a general solution to them.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "ode/ode_records.h"

namespace orvanel {

class Context;

/// One signed summand of a condition's left side.
struct SignedTerm {
    std::int32_t sign = 1;  ///< +1 or -1
    std::string text;       ///< spaces removed
};

/// Cuts text at every "+" and "-" outside parentheses; each piece takes the sign of the
/// operator before it (of several signs in a row the last counts); spaces are removed and empty
/// pieces dropped. Parentheses stay in the pieces.
std::vector<SignedTerm> split_signed_terms(const std::string& text);

/// Reads one condition: spaces removed, split at the first "=", the value parsed, the left side
/// cut by split_signed_terms; each summand is [coefficient[*]]y<apostrophes>(point). False (and
/// a partly filled condition) for anything else, for an order beyond kMaxOdeOrder, or for a
/// part that does not parse. Never throws for bad text.
bool parse_ode_condition(Context& ctx, const std::string& text, const std::string& y, OdeCondition& condition);

/// Symbols of e named "C" or "C" followed by a decimal digit (C1, C12, C3a), each once, in
/// the order of a walk that visits children in order.
std::vector<std::string> collect_free_constants(const Expr& e);

/// Solves the square system rows * values = rhs by Gauss-Jordan elimination over expressions,
/// every entry simplified (all steps on, 100000 terms, repeat). The pivot of a column is the
/// first remaining row whose entry is not the number 0 (a symbolic entry counts as non-zero).
/// False with message "conditions do not uniquely determine the constants (singular system)"
/// when a column has no pivot; values is then unchanged. Errors of the simplifier pass through.
bool solve_free_constants(Context& ctx, const std::vector<std::vector<Expr>>& rows, const std::vector<Expr>& rhs,
                          std::vector<Expr>& values, std::string& message);

/// The particular solution that satisfies the conditions, method "particular solution via
/// initial/boundary conditions". Free constants (collect_free_constants) ordered by name length,
/// then first occurrence; one linear row per condition (the solution is affine in its
/// constants). A count of conditions other than the count of constants gives ok false with
/// "insufficient"/"too many" " conditions: <k> free constant(s) but <m> condition(s) given".
/// The fitted solution (or a solution without constants) is returned only when every condition
/// holds for it (checked exactly or numerically); otherwise ok false. A solution holding an
/// unevaluated integral has no value at a point: ok false, "conditions cannot be fitted to a
/// solution with unevaluated integrals". Errors of differentiation and simplification pass
/// through.
OdeResult apply_ode_conditions(Context& ctx, const Expr& general, const std::vector<OdeCondition>& conditions,
                               const std::string& x);

}  // namespace orvanel
