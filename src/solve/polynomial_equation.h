#pragma once
// Solution of one polynomial equation in one variable: closed forms up to degree
// four, numeric roots beyond.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Largest degree solve_polynomial_equation accepts (Error 300 beyond).
inline constexpr std::uint32_t kMaxEquationDegree = 2000;

/// Outcome of solve_polynomial_equation. Failures are reported here, never raised.
struct PolynomialEquationSolution {
    bool solved = false;             // the solver reached a conclusion
    bool every_value_solves = false; // the equation reduces to 0 = 0
    std::vector<Expr> roots;         // exact roots, in the solver's order
    std::string method;              // how the equation was treated
    bool numeric = false;            // the roots are in numeric_roots instead
    std::vector<std::pair<double, double>> numeric_roots;  // (re, im), imaginary part exactly 0 for real roots
    bool unproven = false;           // a polynomial whose roots were not proven: method says why
};

/// Solves equation.first = equation.second for the named variable. The difference is expanded
/// and collected (expand_merging_and_collect, at most 10000 terms) and read as a polynomial in
/// the variable alone; anything else, expansion beyond the term limit included, is "not a
/// supported polynomial equation".
/// Zero polynomial: "identity equation" (every value solves); degree 0: "constant nonzero
/// equation" without roots; degrees 1 to 4: closed_form_roots (closed_form_roots.h), whose
/// roots are each checked by substitution (a failed check leaves solved false); degree 5 to
/// kMaxEquationDegree: every complex root numerically (certified_polynomial_roots), once per
/// multiplicity, real roots with imaginary part exactly 0 and only they ("numeric (Aberth),
/// degree > 4"); solved false and unproven set, with the reason in method, when some root is
/// not proven. Error 300 above kMaxEquationDegree;
/// other kernel and simplifier errors pass through.
PolynomialEquationSolution solve_polynomial_equation(Context& ctx, const std::pair<Expr, Expr>& equation,
                                                     const std::string& variable);

}  // namespace orvanel
