#include "solve/linear_system.h"

#include <optional>
#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "linalg/matrix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"
#include "simplify/simplifier.h"
#include "solve/univariate_solve.h"

namespace orvanel {

namespace {

SolveResult with_message(std::int32_t kind, std::string message) {
    SolveResult r;
    r.kind = kind;
    r.message = std::move(message);
    return r;
}

// A x = b holds for x = particular + sum_j t_j null_space[j], whatever the t_j.
bool solution_checks(const Matrix& a, const std::vector<Rational>& b, const LinearSolveResult& s) {
    for (std::uint64_t i = 0; i < a.rows; ++i) {
        Rational lhs;
        for (std::uint64_t k = 0; k < a.cols; ++k) lhs += a.at(i, k) * s.particular[k];
        if (lhs.compare(b[i]) != 0) return false;
        for (const auto& v : s.null_space) {
            Rational d;
            for (std::uint64_t k = 0; k < a.cols; ++k) d += a.at(i, k) * v[k];
            if (!d.is_zero()) return false;
        }
    }
    return true;
}

}  // namespace

void check_system_size(const char* routine, std::size_t equations, std::size_t unknowns) {
    if (equations > kMaxSystemEquations)
        throw Error(kErrLimit, std::string(routine) + ": number of equations exceeds maximum " +
                                   std::to_string(kMaxSystemEquations));
    if (unknowns > kMaxSystemUnknowns)
        throw Error(kErrLimit, std::string(routine) + ": number of unknowns exceeds maximum " +
                                   std::to_string(kMaxSystemUnknowns));
}

SolveResult solve_linear_system(Context& ctx, const std::vector<std::string>& equations,
                                const std::vector<std::string>& variables) {
    const std::size_t n = equations.size(), m = variables.size();
    if (n == 0 || m == 0) return with_message(0, "empty equation or variable list");
    check_system_size("solve_linear_system", n, m);
    Matrix a(n, m, Rational());
    std::vector<Rational> b(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto [left, right] = split_equation(ctx, equations[i]);
        const Expr f = auto_simplify(ctx, ctx.add({left, ctx.mul({ctx.make_integer(-1), right})}));
        const std::optional<PolyQ> p = expr_to_poly(ctx, f, variables);
        if (!p || p->total_degree() > 1) return with_message(0, "not a linear equation: " + equations[i]);
        b[i] = -p->constant_term();
        for (const auto& t : p->terms()) {
            for (std::size_t k = 0; k < m; ++k)
                if (t.exponents.get(k) == 1) a.at(i, k) = t.coefficient;
        }
    }
    const LinearSolveResult s = a.solve(b);
    if (s.status == 1) return with_message(3, "no solution");
    if (!solution_checks(a, b, s)) return with_message(0, "linear solution failed verification");
    SolveResult r;
    std::vector<Expr> row;
    if (s.status == 0) {
        r.kind = 1;
        for (std::size_t k = 0; k < m; ++k) row.push_back(ctx.make_number(s.particular[k]));
        r.solutions.push_back(std::move(row));
        return r;
    }
    r.kind = 2;
    std::vector<Expr> params;
    for (std::size_t j = 1; j <= s.null_space.size(); ++j) {
        r.parameters.push_back("t" + std::to_string(j));
        params.push_back(ctx.make_symbol(r.parameters.back()));
    }
    for (std::size_t k = 0; k < m; ++k) {
        Expr value = ctx.make_number(s.particular[k]);
        for (std::size_t j = 0; j < s.null_space.size(); ++j) {
            const Rational& c = s.null_space[j][k];
            if (!c.is_zero()) value = ctx.add({value, ctx.mul({ctx.make_number(c), params[j]})});
        }
        row.push_back(auto_simplify(ctx, value));
    }
    r.solutions.push_back(std::move(row));
    r.message = "infinitely many solutions (parametric)";
    return r;
}

}  // namespace orvanel
