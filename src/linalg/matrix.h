#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <gmp.h>

#include "kernel/rational.h"

namespace orvanel {

struct RrefResult;
struct LinearSolveResult;

/// Dense exact matrix over the rationals, row-major: entry (i, j) is
/// entries[i * cols + j]. Either dimension may be 0. Entries are canonical
/// Rationals. A value type; every operation except the mutable at() returns a
/// new value and leaves its operands unchanged. Errors carry the all-zero span.
class Matrix {
public:
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::vector<Rational> entries;

    /// The 0 x 0 matrix.
    Matrix() = default;
    /// rows x cols matrix with every entry a copy of fill.
    Matrix(std::uint64_t rows, std::uint64_t cols, Rational fill);

    /// Entry (i, j). Error 100 "matrix index out of range" when i >= rows or j >= cols.
    Rational& at(std::uint64_t i, std::uint64_t j);
    const Rational& at(std::uint64_t i, std::uint64_t j) const;

    /// n x n identity.
    static Matrix identity(std::uint64_t n);
    /// cols x rows matrix with entry (j, i) = entry (i, j).
    Matrix transpose() const;
    /// Sum of the diagonal (0 for 0 x 0). Error 200 "trace requires square matrix".
    Rational trace() const;

    /// Determinant: closed forms up to order 3, fraction-free Bareiss elimination
    /// on integer-scaled rows below order 8, the multimodular method from order 8
    /// on (linalg/multimodular.h). Error 200 "determinant requires square matrix".
    Rational determinant() const;
    /// Inverse: Gauss-Jordan reduction of [A | I] below order 8, adjugate and
    /// determinant by the multimodular method from order 8 on. Error 200 "inverse
    /// requires square matrix"; Error 200 "singular matrix" when A has rank below n.
    Matrix inverse() const;
    /// Reduced row echelon form with pivot columns (ascending) and rank. Pivots are
    /// the first non-zero entries of their columns; the result is the unique RREF.
    RrefResult rref() const;
    /// Rank (number of pivots of the reduced form). From 8 rows and columns on,
    /// from images modulo primes (linalg/modular_echelon.h), exactly.
    std::uint64_t rank() const;
    /// General solution of A x = b. Error 100 "rhs dimension mismatch" unless b has
    /// exactly rows entries. An inconsistent system is a result (status 1). A square
    /// system from order 8 on with det A != 0 is solved by Cramer's rule through
    /// the multimodular method; every other one by fraction-free reduction.
    LinearSolveResult solve(const std::vector<Rational>& b) const;

    friend bool operator==(const Matrix& a, const Matrix& b);
};

/// Reduced row echelon form of a Matrix.
struct RrefResult {
    Matrix reduced;                            // same shape as the input
    std::vector<std::uint64_t> pivot_columns;  // ascending; pivot i lies in row i
    std::uint64_t rank = 0;                    // pivot_columns.size()
};

/// General solution of A x = b for A m x n.
struct LinearSolveResult {
    std::int32_t status = 0;  // 0 unique, 1 inconsistent, 2 infinitely many
    std::uint64_t rank = 0;   // rank of [A | b]; equals rank A when consistent
    std::vector<std::uint64_t> pivot_columns;  // pivot columns of A, ascending
    std::vector<std::uint64_t> free_columns;   // the other columns, ascending
    std::vector<Rational> particular;          // n values, free variables 0
    std::vector<std::vector<Rational>> null_space;  // one vector per free column
};

/// Entry-wise sum; shape of a. Error 200 "matrix dimension mismatch" unless shapes agree.
Matrix operator+(const Matrix& a, const Matrix& b);
/// Entry-wise difference. Error 200 "matrix dimension mismatch" unless shapes agree.
Matrix operator-(const Matrix& a, const Matrix& b);
/// Every entry times s.
Matrix operator*(const Matrix& a, const Rational& s);
/// Exact product (dispatches naive / tiled / Strassen, see linalg/matmul.h).
/// Error 200 "matrix multiply mismatch" when a.cols != b.rows.
Matrix operator*(const Matrix& a, const Matrix& b);

namespace detail {

/// Dense matrix of GMP integers, row-major, initialised to 0; the integer
/// working form of the fraction-free kernels. Move-only; allocates once.
class IntMatrix {
public:
    IntMatrix() = default;
    IntMatrix(std::size_t rows, std::size_t cols);
    IntMatrix(IntMatrix&& other) noexcept;
    IntMatrix& operator=(IntMatrix&& other) noexcept;
    IntMatrix(const IntMatrix&) = delete;
    IntMatrix& operator=(const IntMatrix&) = delete;
    ~IntMatrix();

    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }
    mpz_ptr at(std::size_t i, std::size_t j) { return data_.get() + i * cols_ + j; }
    mpz_srcptr at(std::size_t i, std::size_t j) const { return data_.get() + i * cols_ + j; }
    mpz_ptr data() { return data_.get(); }

private:
    void release() noexcept;
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::unique_ptr<__mpz_struct[]> data_;
};

/// Writes row i of a, multiplied by the lcm K_i of its denominators, into
/// columns [col0, col0 + a.cols) of row i of out, and K_i into scale[i].
/// Pre: out has a.rows rows and at least col0 + a.cols columns; scale holds a.rows
/// initialised integers.
void scale_rows_to_integers(const Matrix& a, IntMatrix& out, std::size_t col0, mpz_ptr scale);

/// B = D A with D = diag(K_i), K_i the lcm of row i's denominators.
struct ScaledRows {
    IntMatrix b;
    IntMatrix scales;  // 1 x rows
};

/// a's rows scaled to integers (scale_rows_to_integers into a matrix of their own).
ScaledRows scale_rows(const Matrix& a);

/// Builds a Rational from num/den, taking the integers' storage (both are left 0).
Rational take_rational(mpz_ptr num, mpz_srcptr den);

}  // namespace detail

}  // namespace orvanel
