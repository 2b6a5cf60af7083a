/*
 * Carries out Matrix arithmetic on the flat row-major entries vector and manages the GMP integer
 * storage used for fraction-free work. Addition and subtraction check shapes, then append results
 * to a matrix that starts as 0 x 0. The detail part goes between the two forms: scale_rows clears
 * denominators row by row into an IntMatrix and keeps each row's multiplier, and take_rational
 * turns a pair of integers back into a Rational. IntMatrix initialises and clears its integers by
 * hand, so rows_ and cols_ must match the allocation until release() has run.
 */
#include "linalg/matrix.h"

#include <utility>

#include <gmpxx.h>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

Matrix::Matrix(std::uint64_t r, std::uint64_t c, Rational fill)
    : rows(r), cols(c), entries(static_cast<std::size_t>(r * c), fill) {}

Rational& Matrix::at(std::uint64_t i, std::uint64_t j) {
    if (i >= rows || j >= cols) throw Error(kErrInvalidArgument, "matrix index out of range");
    return entries[i * cols + j];
}

const Rational& Matrix::at(std::uint64_t i, std::uint64_t j) const {
    if (i >= rows || j >= cols) throw Error(kErrInvalidArgument, "matrix index out of range");
    return entries[i * cols + j];
}

Matrix Matrix::identity(std::uint64_t n) {
    Matrix m(n, n, Rational());
    const Rational one(1);
    for (std::uint64_t i = 0; i < n; ++i) m.entries[i * n + i] = one;
    return m;
}

Matrix Matrix::transpose() const {
    Matrix t(cols, rows, Rational());
    // t has rows columns, hence the stride in its index: in a 2 x 3 matrix, entry (0, 2) at index
    // 2 moves to index 2 * 2 + 0 = 4.
    for (std::uint64_t i = 0; i < rows; ++i)
        for (std::uint64_t j = 0; j < cols; ++j) t.entries[j * rows + i] = entries[i * cols + j];
    return t;
}

Rational Matrix::trace() const {
    if (rows != cols) throw Error(kErrDomain, "trace requires square matrix");
    Rational sum;
    for (std::uint64_t i = 0; i < rows; ++i) sum = sum + entries[i * cols + i];
    return sum;
}

bool operator==(const Matrix& a, const Matrix& b) {
    // The dimensions must be compared too: a 2 x 3 and a 3 x 2 matrix can hold equal entries, and
    // 0 x 3 and 0 x 0 both hold none.
    return a.rows == b.rows && a.cols == b.cols && a.entries == b.entries;
}

Matrix operator+(const Matrix& a, const Matrix& b) {
    if (a.rows != b.rows || a.cols != b.cols) throw Error(kErrDomain, "matrix dimension mismatch");
    Matrix c;
    c.rows = a.rows;
    c.cols = a.cols;
    c.entries.reserve(a.entries.size());
    for (std::size_t k = 0; k < a.entries.size(); ++k) c.entries.push_back(a.entries[k] + b.entries[k]);
    return c;
}

Matrix operator-(const Matrix& a, const Matrix& b) {
    if (a.rows != b.rows || a.cols != b.cols) throw Error(kErrDomain, "matrix dimension mismatch");
    Matrix c;
    c.rows = a.rows;
    c.cols = a.cols;
    c.entries.reserve(a.entries.size());
    for (std::size_t k = 0; k < a.entries.size(); ++k) c.entries.push_back(a.entries[k] - b.entries[k]);
    return c;
}

Matrix operator*(const Matrix& a, const Rational& s) {
    Matrix c;
    c.rows = a.rows;
    c.cols = a.cols;
    c.entries.reserve(a.entries.size());
    for (const Rational& x : a.entries) c.entries.push_back(x * s);
    return c;
}

namespace detail {

IntMatrix::IntMatrix(std::size_t rows, std::size_t cols)
    : rows_(rows), cols_(cols), data_(new __mpz_struct[rows * cols]) {
    const std::size_t n = rows * cols;
    // new[] leaves the structs uninitialised; mpz_init must reach each one before any other GMP
    // call, mpz_clear included.
    for (std::size_t k = 0; k < n; ++k) mpz_init(data_.get() + k);
}

IntMatrix::IntMatrix(IntMatrix&& other) noexcept
    : rows_(std::exchange(other.rows_, 0)), cols_(std::exchange(other.cols_, 0)), data_(std::move(other.data_)) {}

IntMatrix& IntMatrix::operator=(IntMatrix&& other) noexcept {
    if (this != &other) {
        // Must come before the sizes are replaced, because release() counts the integers to clear
        // from the old rows_ and cols_.
        release();
        rows_ = std::exchange(other.rows_, 0);
        cols_ = std::exchange(other.cols_, 0);
        data_ = std::move(other.data_);
    }
    return *this;
}

IntMatrix::~IntMatrix() { release(); }

void IntMatrix::release() noexcept {
    // A default-constructed or moved-from matrix has no buffer, so destroying it does nothing.
    if (!data_) return;
    const std::size_t n = rows_ * cols_;
    for (std::size_t k = 0; k < n; ++k) mpz_clear(data_.get() + k);
    data_.reset();
}

void scale_rows_to_integers(const Matrix& a, IntMatrix& out, std::size_t col0, mpz_ptr scale) {
    const std::size_t rows = a.rows, cols = a.cols;
    mpz_class g;
    for (std::size_t i = 0; i < rows; ++i) {
        check_wall_clock();
        const Rational* row = a.entries.data() + i * cols;
        mpz_ptr k = scale + i;
        mpz_set_ui(k, 1);
        for (std::size_t j = 0; j < cols; ++j) {
            mpz_srcptr d = row[j].den().get_mpz_t();
            // First pass: k grows to the lcm of the row's denominators. For 1/2, 2/3, 0 it ends at
            // 6, and the second pass writes 3, 4, 0.
            if (mpz_cmp_ui(d, 1) != 0) mpz_lcm(k, k, d);
        }
        const bool integral = mpz_cmp_ui(k, 1) == 0;
        for (std::size_t j = 0; j < cols; ++j) {
            mpz_ptr dst = out.at(i, col0 + j);
            mpz_srcptr num = row[j].num().get_mpz_t();
            if (integral || mpz_sgn(num) == 0) {
                mpz_set(dst, num);
            } else {
                // The division is exact because k is a multiple of each denominator in the row,
                // which mpz_divexact requires.
                mpz_divexact(g.get_mpz_t(), k, row[j].den().get_mpz_t());
                mpz_mul(dst, num, g.get_mpz_t());
            }
        }
    }
}

ScaledRows scale_rows(const Matrix& a) {
    ScaledRows s{IntMatrix(a.rows, a.cols), IntMatrix(1, a.rows)};
    scale_rows_to_integers(a, s.b, 0, s.scales.data());
    return s;
}

Rational take_rational(mpz_ptr num, mpz_srcptr den) {
    mpz_class n, d(den);
    // The swap takes num's limbs without copying and leaves it 0; den is copied into d and keeps
    // its value.
    mpz_swap(n.get_mpz_t(), num);
    return Rational(std::move(n), std::move(d));
}

}  // namespace detail

}  // namespace orvanel
