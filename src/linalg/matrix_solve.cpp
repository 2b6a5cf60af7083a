/*
 * Computes determinant, row reduction, rank, inverse and linear solutions of rational matrices
 * without ever dividing fractions during elimination. Rational rows are first scaled to integers,
 * the elimination runs on those integers, and quotients are formed only when results are read out.
 * Rank, inverse and solve, as well as rref, share one Gauss-Jordan core whose final pivot is the
 * common denominator of the whole reduced matrix; the determinant has its own triangular
 * elimination. The Matrix members choose a method by size, passing large inputs to the
 * multimodular routines, except for rref, which stays with the core.
 */
#include "linalg/matrix_solve.h"

#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "linalg/modular_echelon.h"
#include "linalg/multimodular.h"

namespace orvanel {

using detail::IntMatrix;

namespace detail {

// Each step replaces a row by (p * row - f * pivot row) / prev, above the pivot as well as below,
// so earlier pivots are rescaled to the current one. For [[2,1],[1,3]] the first step gives
// [[2,1],[0,5]]; the second has p = 5, prev = 2 and gives [[5,0],[0,5]] with pivot 5.
IntRref rref_fraction_free(IntMatrix& m) {
    IntRref out;
    const std::size_t rows = m.rows(), cols = m.cols();
    mpz_class prev_value(1), f_value, t_value;
    mpz_ptr prev = prev_value.get_mpz_t();
    mpz_ptr f = f_value.get_mpz_t();
    mpz_ptr t = t_value.get_mpz_t();
    std::size_t j = 0;  // next pivot row
    for (std::size_t g = 0; g < cols && j < rows; ++g) {
        std::size_t i = j;
        while (i < rows && mpz_sgn(m.at(i, g)) == 0) ++i;
        // A column without a pivot leaves j alone, so the same row is tried against the next
        // column.
        if (i == rows) continue;
        if (i != j)
            for (std::size_t l = 0; l < cols; ++l) mpz_swap(m.at(i, l), m.at(j, l));
        // A pointer is enough here because the pivot row is skipped below and keeps its value for
        // the whole step.
        mpz_srcptr p = m.at(j, g);
        const bool prev_is_one = mpz_cmp_ui(prev, 1) == 0;
        const bool p_is_prev = mpz_cmp(p, prev) == 0;
        mpz_srcptr prow = m.at(j, 0);
        for (std::size_t r = 0; r < rows; ++r) {
            if (r == j) continue;
            // Copied, since the entry at (r, g) is overwritten when l reaches g while later
            // columns still need the factor.
            mpz_set(f, m.at(r, g));
            const bool f_zero = mpz_sgn(f) == 0;
            // With f zero the update is p * x / prev, which is x itself when p equals prev. If p
            // differs, the row must still be rescaled.
            if (f_zero && p_is_prev) continue;  // row r is unchanged
            // Rows below the pivot row are zero before column g.
            const std::size_t start = r > j ? g : 0;
            // Entries are reached as row + l, which relies on a row's integers lying next to each
            // other in storage.
            mpz_ptr row = m.at(r, 0);
            for (std::size_t l = start; l < cols; ++l) {
                check_wall_clock();
                const bool pl_zero = f_zero || mpz_sgn(prow + l) == 0;
                // A zero entry needs only the -f * pivot-row term, and stays zero when that term
                // vanishes too.
                if (mpz_sgn(row + l) == 0) {
                    if (pl_zero) continue;
                    mpz_mul(t, f, prow + l);
                    mpz_neg(t, t);
                } else {
                    mpz_mul(t, p, row + l);
                    if (!pl_zero) mpz_submul(t, f, prow + l);
                }
                // Dividing by 1 is replaced by a swap, which also hands the old storage to t for
                // reuse. mpz_divexact gives correct results only for exact division, which the
                // Bareiss identity guarantees as long as prev is the preceding pivot.
                if (prev_is_one)
                    mpz_swap(row + l, t);
                else
                    mpz_divexact(row + l, t, prev);
            }
        }
        // Taken by value because later steps rescale row j, including this pivot.
        mpz_set(prev, p);
        out.pivot_columns.push_back(g);
        ++j;
    }
    mpz_set(out.pivot.get_mpz_t(), prev);
    return out;
}

}  // namespace detail

namespace {

// The integer matrix [A | extra columns left 0] with A's rows scaled to integers.
IntMatrix scaled_copy(const Matrix& a, std::size_t extra_cols, IntMatrix& scales) {
    IntMatrix m(a.rows, a.cols + extra_cols);
    scales = IntMatrix(1, a.rows);
    detail::scale_rows_to_integers(a, m, 0, scales.data());
    return m;
}

}  // namespace

// Works on the scaled matrix and divides by the product of the row scales: if the rows of
// [[1/2,1],[1,1]] are scaled by 2 and 1, the integer determinant is -1 and the result -1/2. Needs
// n >= 1, as the last corner entry is read; determinant() answers size 0 itself.
Rational detail::determinant_bareiss(const Matrix& a) {
    const std::size_t n = a.rows;
    IntMatrix scales;
    IntMatrix m = scaled_copy(a, 0, scales);
    mpz_class lcm_product(1);
    for (std::size_t i = 0; i < n; ++i)
        if (mpz_cmp_ui(scales.at(0, i), 1) != 0) mpz_mul(lcm_product.get_mpz_t(), lcm_product.get_mpz_t(), scales.at(0, i));

    mpz_class prev_value(1), t_value;
    mpz_ptr prev = prev_value.get_mpz_t();
    mpz_ptr t = t_value.get_mpz_t();
    bool negate = false;
    bool zero = false;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        std::size_t i = k;
        while (i < n && mpz_sgn(m.at(i, k)) == 0) ++i;
        // No pivot in this column among the remaining rows means the determinant is zero.
        if (i == n) {
            zero = true;
            break;
        }
        if (i != k) {
            // Columns left of k are already zero in both rows, so swapping from k on is enough.
            // Each exchange flips the sign.
            for (std::size_t l = k; l < n; ++l) mpz_swap(m.at(i, l), m.at(k, l));
            negate = !negate;
        }
        mpz_srcptr p = m.at(k, k);
        const bool prev_is_one = mpz_cmp_ui(prev, 1) == 0;
        for (std::size_t r = k + 1; r < n; ++r) {
            // No copy is needed here, unlike in the Gauss-Jordan core: the inner loop starts at k
            // + 1, and this entry is cleared only after the row is done.
            mpz_srcptr f = m.at(r, k);
            const bool f_zero = mpz_sgn(f) == 0;
            for (std::size_t l = k + 1; l < n; ++l) {
                check_wall_clock();
                mpz_ptr x = m.at(r, l);
                mpz_mul(t, p, x);
                if (!f_zero) mpz_submul(t, f, m.at(k, l));
                if (prev_is_one)
                    mpz_swap(x, t);
                else
                    mpz_divexact(x, t, prev);
            }
            mpz_set_ui(m.at(r, k), 0);
        }
        mpz_set(prev, p);
    }
    if (zero) return Rational();
    mpz_class num;
    // After n - 1 steps the bottom right entry is the determinant of the integer matrix, up to the
    // sign of the row exchanges.
    mpz_swap(num.get_mpz_t(), m.at(n - 1, n - 1));
    if (negate) num = -num;
    return Rational(std::move(num), std::move(lcm_product));
}

Rational Matrix::determinant() const {
    if (rows != cols) throw Error(kErrDomain, "determinant requires square matrix");
    const std::vector<Rational>& e = entries;
    switch (rows) {
        case 0: return Rational(1);
        case 1: return e[0];
        case 2: return e[0] * e[3] - e[1] * e[2];
        case 3:
            return (e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6])) +
                   e[2] * (e[3] * e[7] - e[4] * e[6]);
        default:
            return rows < kMultimodularMinDimension ? detail::determinant_bareiss(*this) : determinant_multimodular(*this);
    }
}

RrefResult Matrix::rref() const {
    RrefResult out;
    out.reduced.rows = rows;
    out.reduced.cols = cols;
    if (cols == 0 || rows == 0) {
        out.reduced.entries = entries;
        return out;
    }
    IntMatrix scales;
    // Scaling a row by a non-zero factor does not change the reduced form, so the scales are not
    // needed afterwards.
    IntMatrix m = scaled_copy(*this, 0, scales);
    detail::IntRref r = detail::rref_fraction_free(m);
    out.rank = r.pivot_columns.size();
    out.reduced.entries.reserve(rows * cols);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t l = 0; l < cols; ++l)
            out.reduced.entries.push_back(i < out.rank ? detail::take_rational(m.at(i, l), r.pivot.get_mpz_t())
                                                       : Rational());
    out.pivot_columns = std::move(r.pivot_columns);
    return out;
}

std::uint64_t Matrix::rank() const {
    if (cols == 0 || rows == 0) return 0;
    // The smaller side decides, because it bounds the number of pivots.
    if (std::min(rows, cols) >= kMultimodularMinDimension) return rank_multimodular(*this);
    return detail::rank_fraction_free(*this);
}

std::uint64_t detail::rank_fraction_free(const Matrix& a) {
    if (a.cols == 0 || a.rows == 0) return 0;
    IntMatrix scales;
    IntMatrix m = scaled_copy(a, 0, scales);
    return detail::rref_fraction_free(m).pivot_columns.size();
}

Matrix Matrix::inverse() const {
    if (rows != cols) throw Error(kErrDomain, "inverse requires square matrix");
    return rows < kMultimodularMinDimension ? detail::inverse_gauss_jordan(*this) : inverse_multimodular(*this);
}

Matrix detail::inverse_gauss_jordan(const Matrix& a) {
    if (a.rows != a.cols) throw Error(kErrDomain, "inverse requires square matrix");
    const std::size_t n = a.rows;
    Matrix inv;
    inv.rows = inv.cols = n;
    if (n == 0) return inv;
    IntMatrix scales;
    IntMatrix m = scaled_copy(a, n, scales);
    // Row i of [A | I] was scaled by K_i, so its identity part is K_i e_i.
    for (std::size_t i = 0; i < n; ++i) mpz_set(m.at(i, n + i), scales.at(0, i));
    // [A | I] has rank n whatever A is, so a singular A shows up as a pivot in the right half:
    // [[1,1],[1,1]] gives pivot columns 0 and 2, and 2 >= n.
    detail::IntRref r = detail::rref_fraction_free(m);
    // Singular exactly when fewer than n pivots fall in the left half.
    if (r.pivot_columns.size() < n || r.pivot_columns[n - 1] >= n) throw Error(kErrDomain, "singular matrix");
    inv.entries.reserve(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) inv.entries.push_back(detail::take_rational(m.at(i, n + j), r.pivot.get_mpz_t()));
    return inv;
}

LinearSolveResult Matrix::solve(const std::vector<Rational>& b) const {
    if (b.size() != rows) throw Error(kErrInvalidArgument, "rhs dimension mismatch");
    if (rows == cols && rows >= kMultimodularMinDimension) {
        // An empty result is not an error; control falls through to the general method, which also
        // handles singular systems.
        if (auto x = solve_unique_multimodular(*this, b)) {
            LinearSolveResult out;
            out.rank = rows;
            for (std::uint64_t j = 0; j < cols; ++j) out.pivot_columns.push_back(j);
            out.particular = std::move(*x);
            return out;
        }
    }
    return detail::solve_fraction_free(*this, b);
}

// Status is 0 for a unique solution, 1 for none and 2 for infinitely many. For x + 2y = 3 the
// particular solution is (3, 0), the null space vector is (-2, 1) and the status is 2.
LinearSolveResult detail::solve_fraction_free(const Matrix& a, const std::vector<Rational>& b) {
    if (b.size() != a.rows) throw Error(kErrInvalidArgument, "rhs dimension mismatch");
    const std::size_t m_rows = a.rows, n = a.cols;
    const std::vector<Rational>& entries = a.entries;
    LinearSolveResult out;
    std::vector<std::uint64_t> pivots;
    IntMatrix m(m_rows, n + 1);
    mpz_class pivot(1);
    // Without equations there are no pivots, so every unknown ends up free and the particular
    // solution is zero.
    if (m_rows > 0) {
        // [A | b] with each row scaled to integers as a whole.
        Matrix aug(m_rows, n + 1, Rational());
        for (std::size_t i = 0; i < m_rows; ++i) {
            for (std::size_t l = 0; l < n; ++l) aug.entries[i * (n + 1) + l] = entries[i * n + l];
            aug.entries[i * (n + 1) + n] = b[i];
        }
        IntMatrix scales(1, m_rows);
        detail::scale_rows_to_integers(aug, m, 0, scales.data());
        detail::IntRref r = detail::rref_fraction_free(m);
        pivots = std::move(r.pivot_columns);
        pivot = std::move(r.pivot);
    }
    // A pivot in the b column stands for an equation 0 = non-zero. The rank reported then counts
    // that pivot too: x = 1 and x = 2 give rank 2.
    if (!pivots.empty() && pivots.back() == n) {
        out.status = 1;
        out.rank = pivots.size();
        return out;
    }
    out.pivot_columns = pivots;
    out.rank = pivots.size();
    std::vector<char> is_pivot(n, 0);
    for (std::uint64_t p : pivots) is_pivot[p] = 1;
    for (std::size_t l = 0; l < n; ++l)
        if (!is_pivot[l]) out.free_columns.push_back(l);
    // Free unknowns stay zero, so each pivot unknown is simply its row's b entry over the common
    // pivot.
    out.particular.assign(n, Rational());
    for (std::size_t i = 0; i < pivots.size(); ++i)
        out.particular[pivots[i]] = detail::take_rational(m.at(i, n), pivot.get_mpz_t());
    mpz_class neg;
    // One basis vector per free column: that unknown is 1, the other free ones 0, and each pivot
    // unknown cancels its row's entry in column f, hence the negation.
    for (std::uint64_t f : out.free_columns) {
        std::vector<Rational> v(n, Rational());
        v[f] = Rational(1);
        for (std::size_t k = 0; k < pivots.size(); ++k) {
            mpz_neg(neg.get_mpz_t(), m.at(k, f));
            v[pivots[k]] = detail::take_rational(neg.get_mpz_t(), pivot.get_mpz_t());
        }
        out.null_space.push_back(std::move(v));
    }
    out.status = out.free_columns.empty() ? 0 : 2;
    return out;
}

}  // namespace orvanel
