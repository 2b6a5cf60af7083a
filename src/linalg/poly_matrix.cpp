#include "linalg/poly_matrix.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "linalg/poly_adjugate.h"
#include "linalg/matrix.h"
#include "poly/poly_div.h"

namespace orvanel {

namespace {

// Interpolation needs one rational determinant per point; beyond this many points
// the fraction-free elimination is the cheaper road.
constexpr std::uint64_t kMaxInterpolationPoints = 4096;
// Dimensions up to this one always take the fraction-free elimination.
constexpr std::uint64_t kBareissMaxDimension = 8;
// Many symbols: up to this order the expansion by shared minors (2^n of them).
constexpr std::uint64_t kMinorsMaxDimension = 12;

// The exact quotient a / b: long division in one variable, exact multivariate
// division otherwise.
PolyQ exact_quotient(const PolyQ& a, const PolyQ& b, bool multivariate) {
    return multivariate ? exact_divide_multivariate(a, b) : poly_div(a, b);
}

PolyQ zero_over(const std::vector<std::string>& vars) { return PolyQ(vars, 0, PolyQ::kDefaultParameter); }

// Fraction-free row echelon form of r in place; returns the number of pivots.
std::uint64_t fraction_free_echelon(PolyMatrix& r, bool multivariate) {
    const std::uint64_t rows = r.rows, cols = r.cols;
    PolyQ prev(r.variables, Rational(1));
    std::uint64_t pr = 0;
    for (std::uint64_t c = 0; pr < rows && c < cols; ++c) {
        std::uint64_t i = pr;
        while (i < rows && r.entries[i * cols + c].is_zero()) ++i;
        if (i == rows) continue;
        if (i != pr)
            for (std::uint64_t l = 0; l < cols; ++l) std::swap(r.entries[i * cols + l], r.entries[pr * cols + l]);
        const PolyQ p = r.entries[pr * cols + c];
        for (std::uint64_t k = pr + 1; k < rows; ++k) {
            check_wall_clock();
            const PolyQ h = r.entries[k * cols + c];
            for (std::uint64_t l = c + 1; l < cols; ++l) {
                PolyQ& e = r.entries[k * cols + l];
                e = exact_quotient(p * e - h * r.entries[pr * cols + l], prev, multivariate);
            }
            r.entries[k * cols + c] = zero_over(r.variables);
        }
        prev = p;
        ++pr;
    }
    return pr;
}

// Largest total degree of any term of p.
std::uint64_t degree_of(const PolyQ& p) { return p.total_degree(); }

// Bound on the degree of the determinant: the smaller of the sums of the row
// maxima and of the column maxima of the entry degrees.
std::uint64_t determinant_degree_bound(const PolyMatrix& m) {
    const std::uint64_t n = m.rows;
    std::vector<std::uint64_t> col_max(n, 0);
    std::uint64_t row_sum = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        std::uint64_t row_max = 0;
        for (std::uint64_t j = 0; j < n; ++j) {
            const std::uint64_t d = degree_of(m.entries[i * n + j]);
            row_max = std::max(row_max, d);
            col_max[j] = std::max(col_max[j], d);
        }
        row_sum += row_max;
    }
    std::uint64_t col_sum = 0;
    for (std::uint64_t d : col_max) col_sum += d;
    return std::min(row_sum, col_sum);
}

Matrix evaluated(const PolyMatrix& m, const Rational& t) {
    Matrix a(m.rows, m.cols, Rational());
    for (std::size_t k = 0; k < m.entries.size(); ++k) a.entries[k] = m.entries[k].evaluate_univariate(t);
    return a;
}

// The first variable list that names a variable: entry (0, 0)'s, the matrix's, any entry's.
const std::vector<std::string>& interpolation_variables(const PolyMatrix& m) {
    if (!m.entries.empty() && !m.entries[0].variables().empty()) return m.entries[0].variables();
    if (!m.variables.empty()) return m.variables;
    for (const auto& e : m.entries)
        if (!e.variables().empty()) return e.variables();
    return m.variables;
}

// Determinant of a univariate matrix from its values at 0 .. points-1 (Newton's
// divided differences, then the Newton form expanded by Horner's rule).
PolyQ determinant_by_interpolation(const PolyMatrix& m, std::uint64_t points) {
    std::vector<Rational> c(points);
    for (std::uint64_t t = 0; t < points; ++t) {
        check_wall_clock();
        c[t] = evaluated(m, Rational(static_cast<std::int32_t>(t))).determinant();
    }
    for (std::uint64_t j = 1; j < points; ++j) {
        const Rational step(static_cast<std::int32_t>(j));
        for (std::uint64_t i = points - 1; i >= j; --i) c[i] = (c[i] - c[i - 1]) / step;
    }
    // value = c[points-1]; value = value * (X - i) + c[i] for i = points-2 .. 0.
    std::vector<Rational> value{c[points - 1]};
    for (std::uint64_t i = points - 1; i-- > 0;) {
        const Rational shift(static_cast<std::int32_t>(i));
        value.push_back(Rational());
        for (std::size_t k = value.size() - 1; k > 0; --k) value[k] = value[k - 1] - shift * value[k];
        value[0] = c[i] - shift * value[0];
    }
    const std::vector<std::string>& vars = interpolation_variables(m);
    PolyQ::TermList terms;
    for (std::size_t k = 0; k < value.size(); ++k) {
        if (value[k].is_zero()) continue;
        Monomial mono;
        mono.resize(vars.size(), 0);
        if (k > 0) mono.set(0, static_cast<int>(k));
        terms.push_back({std::move(mono), std::move(value[k])});
    }
    return PolyQ::from_sorted_terms(vars, 0, PolyQ::kDefaultParameter, std::move(terms));
}

}  // namespace

PolyMatrix::PolyMatrix(std::uint64_t r, std::uint64_t c, std::vector<std::string> vars)
    : rows(r), cols(c), variables(std::move(vars)) {
    entries.assign(r * c, zero_over(variables));
}

PolyQ& PolyMatrix::at(std::uint64_t i, std::uint64_t j) {
    if (i >= rows || j >= cols) throw Error(kErrInvalidArgument, "PolyMatrix index out of range");
    return entries[i * cols + j];
}

const PolyQ& PolyMatrix::at(std::uint64_t i, std::uint64_t j) const {
    if (i >= rows || j >= cols) throw Error(kErrInvalidArgument, "PolyMatrix index out of range");
    return entries[i * cols + j];
}

std::uint64_t PolyMatrix::rank() const {
    if (rows == 0 || cols == 0) return 0;
    // The rank at any point is at most the generic rank, so full rank at one point
    // settles it.
    thread_local std::mt19937_64 rng{0x5eed1234abcdULL};
    const std::int32_t t = static_cast<std::int32_t>(rng() % 1000003) + 2;
    const std::uint64_t at_point = evaluated(*this, Rational(t)).rank();
    if (at_point == std::min(rows, cols)) return at_point;
    PolyMatrix work = *this;
    return fraction_free_echelon(work, variables.size() >= 2);
}

PolyQ PolyMatrix::trace() const {
    if (rows != cols) throw Error(kErrDomain, "trace requires square matrix");
    PolyQ sum = zero_over(variables);
    for (std::uint64_t i = 0; i < rows; ++i) sum = sum + entries[i * cols + i];
    return sum;
}

PolyQ poly_determinant_bareiss(const PolyMatrix& m) {
    if (m.rows != m.cols) throw Error(kErrDomain, "poly_determinant_bareiss requires square matrix");
    const std::uint64_t n = m.rows;
    const auto a = [&](std::uint64_t i, std::uint64_t j) -> const PolyQ& { return m.entries[i * n + j]; };
    if (n == 0) return PolyQ(m.variables, Rational(1));
    if (n == 1) return a(0, 0);
    if (n == 2) return a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    if (n == 3)
        return (a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0))) +
               a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    const bool multivariate = m.variables.size() >= 2;
    const std::vector<std::string>& zero_vars = a(0, 0).variables();
    std::vector<PolyQ> w = m.entries;
    PolyQ prev(m.variables, Rational(1));
    bool negate = false;
    for (std::uint64_t k = 0; k + 1 < n; ++k) {
        std::uint64_t i = k;
        while (i < n && w[i * n + k].is_zero()) ++i;
        if (i == n) return zero_over(zero_vars);
        if (i != k) {
            for (std::uint64_t j = k; j < n; ++j) std::swap(w[i * n + j], w[k * n + j]);
            negate = !negate;
        }
        const PolyQ& pivot = w[k * n + k];
        for (std::uint64_t j = k + 1; j < n; ++j) {
            check_wall_clock();
            const PolyQ h = w[j * n + k];
            for (std::uint64_t l = k + 1; l < n; ++l)
                w[j * n + l] = exact_quotient(pivot * w[j * n + l] - h * w[k * n + l], prev, multivariate);
            w[j * n + k] = zero_over(zero_vars);
        }
        prev = pivot;
    }
    PolyQ det = std::move(w[n * n - 1]);
    if (negate) det = det * Rational(-1);
    return det;
}

PolyQ poly_determinant(const PolyMatrix& m) {
    if (m.rows != m.cols) throw Error(kErrDomain, "poly_determinant requires square matrix");
    if (m.variables.size() >= 2) {
        if (interpolation_suits(m)) return determinant_by_evaluation(m);
        return m.rows <= kMinorsMaxDimension ? determinant_by_minors(m) : poly_determinant_bareiss(m);
    }
    if (m.rows <= kBareissMaxDimension) return poly_determinant_bareiss(m);
    const std::uint64_t points = std::max<std::uint64_t>(determinant_degree_bound(m) + 1, 2);
    if (points > kMaxInterpolationPoints) return poly_determinant_bareiss(m);
    return determinant_by_interpolation(m, points);
}

PolyMatrix poly_echelon_form(const PolyMatrix& m) {
    PolyMatrix r = m;
    for (PolyQ& e : r.entries) e = e.with_variables(r.variables);
    fraction_free_echelon(r, r.variables.size() >= 2);
    return r;
}

PolyMatrix poly_rref(const PolyMatrix& m) {
    if (m.variables.size() >= 2) throw Error(kErrUnsupported, "poly_rref requires univariate entries");
    PolyMatrix r = m;
    fraction_free_echelon(r, false);
    return r;
}

}  // namespace orvanel
