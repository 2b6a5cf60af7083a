#include "solve/polynomial_equation.h"

#include <cstdint>
#include <optional>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"
#include "simplify/collect.h"

namespace orvanel {

namespace {

// Terms the expansion of left - right may reach.
constexpr std::uint64_t kExpandTermLimit = 10000;

PolynomialEquationSolution outcome(bool solved, std::string method) {
    PolynomialEquationSolution s;
    s.solved = solved;
    s.method = std::move(method);
    return s;
}

// Coefficient of x^k of a polynomial in one variable.
Rational coefficient_of(const PolyQ& p, int k) {
    for (const auto& t : p.terms())
        if (t.exponents.get(0) == k) return t.coefficient;
    return Rational();
}

}  // namespace

PolynomialEquationSolution solve_polynomial_equation(Context& ctx, const std::pair<Expr, Expr>& equation,
                                                     const std::string& variable) {
    const Expr difference = ctx.add({equation.first, ctx.mul({ctx.make_integer(-1), equation.second})});
    std::optional<PolyQ> poly;
    try {
        poly = expr_to_univariate_poly(ctx, expand_and_collect(ctx, difference, kExpandTermLimit), variable);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
    }
    if (!poly) return outcome(false, "not a supported polynomial equation");
    if (poly->is_zero()) {
        PolynomialEquationSolution s = outcome(true, "identity equation");
        s.every_value_solves = true;
        return s;
    }
    const std::uint32_t degree = poly->total_degree();
    if (degree == 0) return outcome(true, "constant nonzero equation");
    if (degree == 1) {
        PolynomialEquationSolution s = outcome(true, "linear equation");
        s.roots.push_back(ctx.make_number(-coefficient_of(*poly, 0) / coefficient_of(*poly, 1)));
        return s;
    }
    if (degree == 2) {
        const Rational a = coefficient_of(*poly, 2), b = coefficient_of(*poly, 1), c = coefficient_of(*poly, 0);
        const Rational disc = b * b - Rational(4) * a * c;
        const Expr root = ctx.make_function("sqrt", {ctx.make_number(disc)});
        const Expr minus_b = ctx.make_number(-b);
        const Expr inverse = ctx.pow(ctx.make_number(Rational(2) * a), ctx.make_integer(-1));
        PolynomialEquationSolution s = outcome(true, "quadratic formula");
        s.roots.push_back(ctx.mul({ctx.add({minus_b, root}), inverse}));
        s.roots.push_back(ctx.mul({ctx.add({minus_b, ctx.mul({ctx.make_integer(-1), root})}), inverse}));
        return s;
    }
    return outcome(false, "unsupported degree in this build");
}

}  // namespace orvanel
