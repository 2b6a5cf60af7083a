/*
 * Turns equation texts into a matrix A and a right side b, solves A x = b over the rationals and
 * substitutes the result back before it is returned as expressions. Each equation is first offered
 * to a quick reader of simplified sums and converted to a polynomial only if that reader declines.
 * Both readers fill row i, with column k standing for variables[k], and negate the constant,
 * because left - right = 0 has to become A x = b. The first equation that neither accepts ends the
 * run with kind 0.
 */
#include "solve/linear_system.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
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

/// Row i of A and entry i of b straight from a simplified sum of numbers, unknowns and
/// numbers times unknowns (each unknown once), as a long linear equation is written;
/// false, with the row untouched, for any other form (the polynomial reader takes it).
bool read_linear_terms(const Expr& f, const std::unordered_map<std::string, std::size_t>& index, Matrix& a,
                       std::size_t i, Rational& b) {
    // A lone term is treated as a sum of one, so that x = 0 passes through the same loop.
    const bool sum = f.kind() == ExprKind::Add;
    const std::size_t count = sum ? f.children().size() : 1;
    // Entries are collected here and written to A only once the whole equation is accepted, since
    // the caller fills the same row by the other route after a refusal.
    std::vector<std::pair<std::size_t, Rational>> row;
    row.reserve(count);
    Rational constant;
    for (std::size_t t = 0; t < count; ++t) {
        const Expr& term = sum ? f.children()[t] : f;
        if (term.is_number()) {
            constant += term.to_rational();
            continue;
        }
        const Expr* symbol = &term;
        Rational c(1);
        if (term.kind() == ExprKind::Mul) {
            // A product of three factors, such as 2*x*y, is refused here, and x*y fails below
            // because neither factor is a number.
            if (term.children().size() != 2) return false;
            const Expr& x = term.children()[0];
            const Expr& y = term.children()[1];
            if (x.is_number()) {
                c = x.to_rational();
                symbol = &y;
            } else if (y.is_number()) {
                c = y.to_rational();
                symbol = &x;
            } else {
                return false;
            }
        }
        if (symbol->kind() != ExprKind::Symbol) return false;
        const auto at = index.find(symbol->name());
        if (at == index.end()) return false;
        row.emplace_back(at->second, std::move(c));
    }
    // A repeated unknown is refused, because the assignments below would overwrite its first
    // coefficient instead of adding to it.
    std::vector<bool> seen(a.cols, false);
    for (const auto& [k, c] : row) {
        if (seen[k]) return false;
        seen[k] = true;
    }
    for (auto& [k, c] : row) a.at(i, k) = std::move(c);
    // The constant moves to the right side: 2*x - 6 gives the entry 2 and b = 6.
    b = -constant;
    return true;
}

/// v as an integer vector y over one common denominator d (v = y / d).
std::pair<std::vector<mpz_class>, mpz_class> over_common_denominator(const std::vector<Rational>& v) {
    // d grows to the least common multiple of the denominators: 1/2, 1/3 and 5 give d = 6 and y =
    // 3, 2, 30. An empty vector leaves d = 1.
    mpz_class d = 1;
    for (const Rational& x : v) {
        if (!mpz_divisible_p(d.get_mpz_t(), x.den().get_mpz_t())) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), x.den().get_mpz_t());
    }
    std::vector<mpz_class> y(v.size());
    mpz_class scale;
    for (std::size_t k = 0; k < v.size(); ++k) {
        // The exact division is valid because d is by now a multiple of each denominator.
        mpz_divexact(scale.get_mpz_t(), d.get_mpz_t(), v[k].den().get_mpz_t());
        y[k] = v[k].num() * scale;
    }
    return {std::move(y), std::move(d)};
}

// A x = b holds for x = particular + sum_j t_j null_space[j], whatever the t_j. Checked
// exactly in integers: each row of A over its common denominator, each vector over its
// own, so that no sum of fractions is reduced on the way.
bool solution_checks(const Matrix& a, const std::vector<Rational>& b, const LinearSolveResult& s) {
    // Entry 0 is the particular solution and the later ones are null space vectors; the index j
    // below depends on this order.
    std::vector<std::pair<std::vector<mpz_class>, mpz_class>> vectors;
    vectors.push_back(over_common_denominator(s.particular));
    for (const auto& v : s.null_space) vectors.push_back(over_common_denominator(v));
    std::vector<Rational> row(a.cols);
    mpz_class sum;
    for (std::uint64_t i = 0; i < a.rows; ++i) {
        check_wall_clock();
        for (std::uint64_t k = 0; k < a.cols; ++k) row[k] = a.at(i, k);
        // For the row 1/2, 1/3 the integers are 3, 2 with l = 6. With x = 1, 3/2, that is y = 2, 3
        // and d = 2, sum is 12. For b_i = 1 the test compares 12 * 1 with 1 * 6 * 2, and the row
        // holds.
        const auto [ints, l] = over_common_denominator(row);
        for (std::size_t j = 0; j < vectors.size(); ++j) {
            const auto& [y, d] = vectors[j];
            sum = 0;
            for (std::uint64_t k = 0; k < a.cols; ++k) {
                if (sgn(ints[k]) != 0) mpz_addmul(sum.get_mpz_t(), ints[k].get_mpz_t(), y[k].get_mpz_t());
            }
            // A null space vector must give exactly zero, and the denominators cannot change
            // whether a sum is zero, so they are left out.
            if (j > 0) {
                if (sgn(sum) != 0) return false;
                continue;
            }
            // sum / (l d) = b_i, that is sum * den(b_i) = num(b_i) * l * d.
            if (sum * b[i].den() != b[i].num() * l * d) return false;
        }
    }
    return true;
}

}  // namespace

// The bounds are inclusive: 500 passes and 501 throws. The equations are tested first, so their
// message wins when both counts are too large.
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
    // The zero fill matters, as both readers write only the unknowns that occur in an equation.
    Matrix a(n, m, Rational());
    std::vector<Rational> b(n);
    std::unordered_map<std::string, std::size_t> index;
    // A name listed twice keeps its first column, because emplace does not replace an entry.
    for (std::size_t k = 0; k < m; ++k) index.emplace(variables[k], k);
    for (std::size_t i = 0; i < n; ++i) {
        check_wall_clock();
        const auto [left, right] = split_equation(ctx, equations[i]);
        const Expr f = auto_simplify(ctx, ctx.add({left, ctx.mul({ctx.make_integer(-1), right})}));
        if (read_linear_terms(f, index, a, i, b[i])) continue;
        const std::optional<PolyQ> p = expr_to_poly(ctx, f, variables);
        // The total degree is tested, not the degree in each unknown: x*y has exponents of 1 but
        // degree 2 and is refused.
        if (!p || p->total_degree() > 1) return with_message(0, "not a linear equation: " + equations[i]);
        b[i] = -p->constant_term();
        // With total degree at most 1, a term has at most one exponent equal to 1, so its
        // coefficient lands in one column. The constant term matches none and was already moved to
        // b.
        for (const auto& t : p->terms()) {
            for (std::size_t k = 0; k < m; ++k)
                if (t.exponents.get(k) == 1) a.at(i, k) = t.coefficient;
        }
    }
    const LinearSolveResult s = a.solve(b);
    // An inconsistent system leaves before the check, since there is no solution to substitute.
    if (s.status == 1) return with_message(3, "no solution");
    // Kind 0 makes solve_system try its next stage instead of returning an unconfirmed row.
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
    // Each entry is the particular value plus its share of each parameter. A particular solution
    // 3, 0 with the null space vector -1, 1 gives the row 3 - t1, t1.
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
