/*
 * Passes a system of equation texts through solvers of growing generality: one equation in one
 * unknown, then the linear solver, then a lexicographic Gröbner basis, and last Newton's method in
 * BigFloat arithmetic. A record of kind 0 from the linear stage is the signal to go on; its other
 * kinds are final. The polynomial and Newton stages both work on the simplified residuals left -
 * right, which Newton's branch builds again from the texts.
 */
#include "solve/equation_system.h"

#include <optional>
#include <utility>

#include "groebner/groebner.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"
#include "simplify/simplifier.h"
#include "solve/linear_system.h"
#include "solve/root_finders.h"
#include "solve/univariate_solve.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kNewtonBits = 256;
constexpr std::uint64_t kNewtonIterations = 100;

SolveResult with_message(std::int32_t kind, std::string message) {
    SolveResult r;
    r.kind = kind;
    r.message = std::move(message);
    return r;
}

// left - right of every equation, simplified.
std::vector<Expr> residuals(Context& ctx, const std::vector<std::string>& equations) {
    std::vector<Expr> out;
    for (const std::string& e : equations) {
        const auto [left, right] = split_equation(ctx, e);
        out.push_back(auto_simplify(ctx, ctx.add({left, ctx.mul({ctx.make_integer(-1), right})})));
    }
    return out;
}

// Reports at most one root, the one reached from the all-zero start, so kind 1 here does not mean
// that the solution is unique. The row follows the order of variables.
SolveResult newton_from_origin(Context& ctx, const std::vector<std::string>& equations,
                               const std::vector<std::string>& variables) {
    const std::vector<BigFloat> origin(variables.size(), BigFloat());
    const FsolveResult f = fsolve_newton(residuals(ctx, equations), variables, origin, kNewtonBits, kNewtonIterations);
    if (f.converged && f.x.size() == variables.size()) {
        SolveResult r = with_message(1, "numeric solution (fsolve/Newton)");
        r.numeric = true;
        std::vector<double> row;
        // The iteration runs at kNewtonBits, but the reported values are narrowed to double.
        for (const BigFloat& v : f.x) row.push_back(v.to_double());
        r.numeric_solutions.push_back(std::move(row));
        return r;
    }
    std::string message = "unsupported or non-convergent nonlinear system";
    if (!f.message.empty()) message += ": " + f.message;
    return with_message(0, std::move(message));
}

}  // namespace

PolynomialSystemSolution solve_polynomial_system(Context& ctx, const std::vector<PolyQ>& polynomials,
                                                 const std::vector<std::string>& variables) {
    PolynomialSystemSolution s;
    if (variables.empty() || polynomials.empty()) {
        s.message = "empty variables or generators";
        return s;
    }
    std::vector<PolyQ> generators;
    for (const PolyQ& p : polynomials) {
        // A zero polynomial constrains nothing. Dropping it lets the test below recognise a system
        // such as x - x = 0, which would otherwise reach the basis computation without a real
        // generator.
        if (p.is_zero()) continue;
        PolyQ g = p.with_variables(variables);
        // The generators carry the same order code that compute_groebner_basis receives below, as
        // solve_lex_basis relies on a lexicographic basis.
        g.set_order_code(0);
        g.set_block_size(0);
        generators.push_back(std::move(g));
    }
    if (generators.empty()) {
        // finite is not set, so solve_equation_system turns this into kind 2: when all polynomials
        // vanish, every point is a solution.
        s.solved = true;
        s.message = "all generators zero (unit ideal-like)";
        return s;
    }
    const std::vector<PolyQ> basis = compute_groebner_basis(generators, 0);
    if (basis.empty()) {
        s.message = "Gr\u00f6bner basis failed";
        return s;
    }
    return solve_lex_basis(ctx, basis, generators, variables);
}

SolveResult solve_equation_system(Context& ctx, const std::vector<std::string>& equations,
                                  const std::vector<std::string>& variables) {
    // The limit applies only from here on: 600 linear equations are answered by the earlier stage,
    // while 600 nonlinear ones throw.
    check_system_size("solve_equation_system", equations.size(), variables.size());
    std::vector<PolyQ> polys;
    for (const Expr& f : residuals(ctx, equations)) {
        std::optional<PolyQ> p = expr_to_poly(ctx, f, variables);
        // One residual that is no polynomial sends the whole system to Newton, and the polynomials
        // collected so far are dropped.
        if (!p) return newton_from_origin(ctx, equations, variables);
        polys.push_back(p->with_variables(variables));
    }
    PolynomialSystemSolution s = solve_polynomial_system(ctx, polys, variables);
    if (s.solved && !s.finite) return with_message(2, "infinitely many solutions (positive-dimensional ideal)");
    // An empty solution list alone does not prove that there is no solution. It falls through, and
    // only the unit ideal message below yields kind 3.
    if (s.solved && s.finite && !s.solutions.empty()) {
        SolveResult r = with_message(1, "");
        r.solutions = std::move(s.solutions);
        return r;
    }
    // A unit ideal: the basis proves that nothing solves the system, whatever Newton's method
    // might get near.
    if (s.solved && s.message == kUnitIdealMessage) return with_message(3, "no solution");
    return newton_from_origin(ctx, equations, variables);
}

SolveResult solve_system(Context& ctx, const std::vector<std::string>& equations,
                         const std::vector<std::string>& variables) {
    if (equations.empty() || variables.empty()) return with_message(0, "empty equation or variable list");
    if (equations.size() == 1 && variables.size() == 1) return solve_univariate(ctx, equations.front(), variables.front());
    SolveResult linear = solve_linear_system(ctx, equations, variables);
    // Kind 0 covers a nonlinear equation as well as a solution that failed its check, so both go
    // on to the polynomial stage.
    if (linear.kind != 0) return linear;
    return solve_equation_system(ctx, equations, variables);
}

}  // namespace orvanel
