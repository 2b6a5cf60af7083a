/*
 * Moves an equation to one side, reads the difference as a rational polynomial in the chosen
 * variable and picks a solver by its degree. Zero and constant differences are settled at once,
 * degrees 1 to 4 go to closed_form_roots, and higher ones to refined_polynomial_roots, which
 * yields pairs of doubles. Each returned result starts from outcome, so flags that a branch does
 * not set keep their defaults.
 */
#include "solve/polynomial_equation.h"

#include <optional>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"
#include "simplify/collect.h"
#include "solve/closed_form_roots.h"
#include "solve/numeric_roots.h"

namespace orvanel {

namespace {

// Terms the expansion of left - right may reach (merged terms, for a polynomial).
constexpr std::uint64_t kExpandTermLimit = 10000;

// A degree accepted here must also pass certified_polynomial_roots, which throws above its own
// maximum; raising only kMaxEquationDegree too far stops the build instead.
static_assert(kMaxEquationDegree <= kMaxNumericRootDegree);

PolynomialEquationSolution outcome(bool solved, std::string method) {
    PolynomialEquationSolution s;
    s.solved = solved;
    s.method = std::move(method);
    return s;
}

}  // namespace

PolynomialEquationSolution solve_polynomial_equation(Context& ctx, const std::pair<Expr, Expr>& equation,
                                                     const std::string& variable) {
    const Expr difference = ctx.add({equation.first, ctx.mul({ctx.make_integer(-1), equation.second})});
    std::optional<PolyQ> poly;
    try {
        poly = expr_to_univariate_poly(ctx, expand_merging_and_collect(ctx, difference, kExpandTermLimit), variable);
    } catch (const Error& e) {
        // Only a limit error is turned into an unsupported equation, by leaving poly empty; other
        // codes go on to the caller.
        if (e.code() != kErrLimit) throw;
    }
    if (!poly) return outcome(false, "not a supported polynomial equation");
    if (poly->is_zero()) {
        PolynomialEquationSolution s = outcome(true, "identity equation");
        s.every_value_solves = true;
        return s;
    }
    const std::uint32_t degree = poly->total_degree();
    // For example, x + 1 = x leaves the constant 1: a conclusion is reached, with no roots.
    if (degree == 0) return outcome(true, "constant nonzero equation");
    if (degree > kMaxEquationDegree)
        throw Error(kErrLimit, "solve_polynomial_equation: degree " + std::to_string(degree) + " exceeds maximum " +
                                   std::to_string(kMaxEquationDegree));
    if (degree <= 4) {
        ClosedFormRoots r = closed_form_roots(ctx, *poly);
        PolynomialEquationSolution s = outcome(r.ok, std::move(r.method));
        s.roots = std::move(r.roots);
        return s;
    }
    std::optional<std::vector<std::pair<double, double>>> roots = refined_polynomial_roots(*poly);
    if (!roots) {
        PolynomialEquationSolution s = outcome(false, "the roots of the polynomial of degree " + std::to_string(degree) +
                                                          " are not proven within the precision bound, or lie beyond "
                                                          "the range of doubles");
        s.unproven = true;
        return s;
    }
    PolynomialEquationSolution s = outcome(true, "numeric (Aberth), degree > 4");
    s.numeric = true;
    s.numeric_roots = std::move(*roots);
    return s;
}

}  // namespace orvanel
