/*
 * Splits a quadratic polynomial into two linear factors over the rationals. The polynomial becomes
 * a symmetric matrix in which index 0 stands for the constant 1 and index k for the k-th variable,
 * and that matrix is diagonalised into weighted squares of linear forms. One or two squares give a
 * candidate factor, and exact division by it yields the other. The matrices are built in
 * factor_quadric and consumed in place by the reduction. Whenever a step rules out a split, the
 * input comes back alone.
 */
#include "factor/quadric.h"

#include <utility>

#include "kernel/error.h"
#include "kernel/int_util.h"
#include "poly/poly_div.h"

namespace orvanel {
namespace {

using Row = std::vector<Rational>;
using Matrix = std::vector<Row>;

// The weight is a nonzero pivot, so ratios of weights are defined; the form is a row over (1, x1,
// ..., xn).
struct SquareTerm {
    Rational weight;
    Row form;
};

// coefficients[0] is the constant, coefficients[k] the factor of the k-th variable.
PolyQ linear_form_to_poly(const Row& coefficients, const PolyQ& f) {
    const std::size_t n = f.num_variables();
    PolyQ out(f.variables(), 0, f.parameter());
    for (std::size_t k = 0; k <= n; ++k) {
        if (coefficients[k].is_zero()) continue;
        Monomial m;
        m.resize(n, 0);
        if (k > 0) m.set(k - 1, 1);
        out.add_term(std::move(m), coefficients[k]);
    }
    return out;
}

Row add_scaled(const Row& a, const Row& b, const Rational& s) {
    Row out = a;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!b[i].is_zero()) out[i] += s * b[i];
    return out;
}

// Lagrange's reduction: f = sum weight * form^2 once A is exhausted.
std::vector<SquareTerm> reduce_to_squares(Matrix& A, Matrix& T) {
    // Invariant at the top of each pass: f equals the squares collected so far plus the sum of
    // A[i][j] * T[i] * T[j] over active i and j. Row T[i] writes the i-th current variable in the
    // original ones.
    const std::size_t N = A.size();
    std::vector<bool> active(N, true);
    std::vector<SquareTerm> squares;
    const Rational half(mpz_class(1), mpz_class(2));
    for (;;) {
        std::size_t p = N;
        for (std::size_t k = 0; k < N; ++k)
            if (active[k] && !A[k][k].is_zero()) {
                p = k;
                break;
            }
        if (p < N) {
            const Rational d = A[p][p];
            // L absorbs the cross terms of p. For x^2 + 4xy, d = 1 and A[j][p] = 2 give L = x +
            // 2y, and the update below leaves -4 for y^2.
            Row L = T[p];
            for (std::size_t j = 0; j < N; ++j)
                if (active[j] && j != p && !A[j][p].is_zero()) L = add_scaled(L, T[j], A[j][p] / d);
            squares.push_back({d, std::move(L)});
            for (std::size_t j = 0; j < N; ++j) {
                if (!active[j] || j == p || A[j][p].is_zero()) continue;
                for (std::size_t m = 0; m < N; ++m)
                    if (active[m] && m != p && !A[p][m].is_zero()) A[j][m] -= A[j][p] * A[p][m] / d;
            }
            for (std::size_t k = 0; k < N; ++k) A[p][k] = A[k][p] = Rational();
            active[p] = false;
            continue;
        }
        std::size_t pi = N, pj = N;
        for (std::size_t i = 0; i < N && pi == N; ++i) {
            if (!active[i]) continue;
            for (std::size_t j = i + 1; j < N; ++j)
                if (active[j] && !A[i][j].is_zero()) {
                    pi = i;
                    pj = j;
                    break;
                }
        }
        if (pi == N) break;
        // x_i = y_i + y_j, x_j = y_i - y_j.
        const Rational u = A[pi][pi], v = A[pj][pj], b = A[pi][pj];
        for (std::size_t l = 0; l < N; ++l) {
            if (!active[l] || l == pi || l == pj) continue;
            const Rational w = A[pi][l], s = A[pj][l];
            A[pi][l] = A[l][pi] = w + s;
            A[pj][l] = A[l][pj] = w - s;
        }
        // This branch runs only when the active diagonal is zero, so u = v = 0 and the new entries
        // are 2b and -2b. The next pass therefore finds a pivot.
        A[pi][pi] = u + v + Rational(2) * b;
        A[pj][pj] = u + v - Rational(2) * b;
        A[pi][pj] = A[pj][pi] = u - v;
        // T follows the substitution through y_i = (x_i + x_j)/2 and y_j = (x_i - x_j)/2. For xy
        // this gives weights 1 and -1.
        Row ti = add_scaled(T[pi], T[pj], Rational(1));
        Row tj = add_scaled(T[pi], T[pj], Rational(-1));
        for (auto& c : ti) c *= half;
        for (auto& c : tj) c *= half;
        T[pi] = std::move(ti);
        T[pj] = std::move(tj);
    }
    return squares;
}

}  // namespace

std::vector<PolyQ> factor_quadric(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    if (n < 2 || f.total_degree() != 2) return {f};
    const std::size_t N = n + 1;
    Matrix A(N, Row(N));
    Matrix T(N, Row(N));
    for (std::size_t k = 0; k < N; ++k) T[k][k] = Rational(1);
    const Rational half(mpz_class(1), mpz_class(2));
    for (const auto& t : f.terms()) {
        std::size_t pos[2] = {0, 0};
        std::size_t count = 0;
        for (std::size_t k = 0; k < n; ++k)
            for (int e = t.exponents.get(k); e > 0; --e) {
                if (count == 2) return {f};
                pos[count++] = k + 1;
            }
        if (count == 0) {
            A[0][0] += t.coefficient;
        } else if (count == 1 || pos[0] != pos[1]) {
            // A linear term pairs its variable with index 0. Half goes to each side of the
            // diagonal, so 6x is stored as 3 and 3.
            const std::size_t j = count == 1 ? 0 : pos[0], k = count == 1 ? pos[0] : pos[1];
            const Rational h = t.coefficient * half;
            A[j][k] += h;
            A[k][j] += h;
        } else {
            A[pos[0]][pos[0]] += t.coefficient;
        }
    }
    const std::vector<SquareTerm> squares = reduce_to_squares(A, T);
    // Three or more squares mean rank above two, which a product of two linear forms cannot have.
    if (squares.empty() || squares.size() >= 3) return {f};
    PolyQ o = linear_form_to_poly(squares[0].form, f);
    if (squares.size() == 2) {
        // With c = s^2, the two squares equal weight0 * (L0 - s L1) * (L0 + s L1), so s must be
        // rational.
        const Rational c = -squares[1].weight / squares[0].weight;
        if (sgn(c.num()) < 0) return {f};
        mpz_class rn, rd;
        if (!is_perfect_square(c.num(), &rn) || !is_perfect_square(c.den(), &rd)) return {f};
        o = o - linear_form_to_poly(squares[1].form, f) * Rational(rn, rd);
    }
    if (o.is_zero() || o.is_constant()) return {f};
    try {
        // The form o is not normalised; the quotient w takes up the remaining constant.
        PolyQ w = exact_divide_multivariate(f, o);
        if (w.is_constant() || !(o * w - f).is_zero()) return {f};
        return {std::move(o), std::move(w)};
    } catch (const Error&) {
        return {f};
    }
}

}  // namespace orvanel
