#include "linalg/matmul.h"

#include <algorithm>
#include <vector>

#include "kernel/error.h"

namespace orvanel {

namespace {

using detail::IntMatrix;

// A window into an IntMatrix (or a plain mpz array): element (i, j) is p[i * stride + j].
struct View {
    mpz_ptr p;
    std::size_t stride;
    mpz_ptr at(std::size_t i, std::size_t j) const { return p + i * stride + j; }
    View sub(std::size_t i, std::size_t j) const { return View{p + i * stride + j, stride}; }
};

View view_of(IntMatrix& m) { return View{m.data(), m.cols()}; }

// C = A * B for A d x m, B m x e, i-k-j order. C must not alias A or B.
void naive_kernel(View c, View a, View b, std::size_t d, std::size_t m, std::size_t e) {
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = 0; j < e; ++j) mpz_set_ui(c.at(i, j), 0);
        for (std::size_t k = 0; k < m; ++k) {
            mpz_srcptr x = a.at(i, k);
            if (mpz_sgn(x) == 0) continue;
            mpz_srcptr brow = b.at(k, 0);
            mpz_ptr crow = c.at(i, 0);
            for (std::size_t j = 0; j < e; ++j)
                if (mpz_sgn(brow + j) != 0) mpz_addmul(crow + j, x, brow + j);
        }
    }
}

// C = A * B by 48 x 48 result tiles; the panel holds the tile's columns of B
// transposed so that each result entry is a dot product of two contiguous runs.
void tiled_kernel(View c, View a, View b, std::size_t d, std::size_t m, std::size_t e) {
    std::vector<mpz_srcptr> panel(m * kTileSize);
    for (std::size_t r0 = 0; r0 < d; r0 += kTileSize) {
        const std::size_t r1 = std::min(r0 + kTileSize, d);
        for (std::size_t c0 = 0; c0 < e; c0 += kTileSize) {
            const std::size_t w = std::min(c0 + kTileSize, e) - c0;
            for (std::size_t t = 0; t < w; ++t)
                for (std::size_t k = 0; k < m; ++k) panel[t * m + k] = b.at(k, c0 + t);
            for (std::size_t r = r0; r < r1; ++r) {
                mpz_srcptr arow = a.at(r, 0);
                for (std::size_t t = 0; t < w; ++t) {
                    mpz_ptr acc = c.at(r, c0 + t);
                    mpz_set_ui(acc, 0);
                    const mpz_srcptr* col = panel.data() + t * m;
                    for (std::size_t k = 0; k < m; ++k)
                        if (mpz_sgn(arow + k) != 0 && mpz_sgn(col[k]) != 0) mpz_addmul(acc, arow + k, col[k]);
                }
            }
        }
    }
}

void add_into(View dst, View x, View y, std::size_t h) {
    for (std::size_t i = 0; i < h; ++i)
        for (std::size_t j = 0; j < h; ++j) mpz_add(dst.at(i, j), x.at(i, j), y.at(i, j));
}

void sub_into(View dst, View x, View y, std::size_t h) {
    for (std::size_t i = 0; i < h; ++i)
        for (std::size_t j = 0; j < h; ++j) mpz_sub(dst.at(i, j), x.at(i, j), y.at(i, j));
}

// dst += x (sign > 0) or dst -= x (sign < 0).
void accumulate(View dst, View x, std::size_t h, int sign) {
    for (std::size_t i = 0; i < h; ++i)
        for (std::size_t j = 0; j < h; ++j) {
            if (sign > 0)
                mpz_add(dst.at(i, j), dst.at(i, j), x.at(i, j));
            else
                mpz_sub(dst.at(i, j), dst.at(i, j), x.at(i, j));
        }
}

// C = A * B for n x n operands by Strassen's scheme. C must not alias A or B.
void strassen_kernel(View c, View a, View b, std::size_t n) {
    if (n <= kStrassenBaseSize) {
        naive_kernel(c, a, b, n, n, n);
        return;
    }
    const std::size_t h = n / 2;
    const View a11 = a, a12 = a.sub(0, h), a21 = a.sub(h, 0), a22 = a.sub(h, h);
    const View b11 = b, b12 = b.sub(0, h), b21 = b.sub(h, 0), b22 = b.sub(h, h);
    const View c11 = c, c12 = c.sub(0, h), c21 = c.sub(h, 0), c22 = c.sub(h, h);
    IntMatrix ta_store(h, h), tb_store(h, h), m_store(h, h);
    const View ta = view_of(ta_store), tb = view_of(tb_store), mm = view_of(m_store);

    for (std::size_t i = 0; i < 2 * h; ++i)
        for (std::size_t j = 0; j < 2 * h; ++j) mpz_set_ui(c.at(i, j), 0);

    // M1 = (A11 + A22)(B11 + B22): C11 += M1, C22 += M1
    add_into(ta, a11, a22, h);
    add_into(tb, b11, b22, h);
    strassen_kernel(mm, ta, tb, h);
    accumulate(c11, mm, h, 1);
    accumulate(c22, mm, h, 1);
    // M2 = (A21 + A22) B11: C21 += M2, C22 -= M2
    add_into(ta, a21, a22, h);
    strassen_kernel(mm, ta, b11, h);
    accumulate(c21, mm, h, 1);
    accumulate(c22, mm, h, -1);
    // M3 = A11 (B12 - B22): C12 += M3, C22 += M3
    sub_into(tb, b12, b22, h);
    strassen_kernel(mm, a11, tb, h);
    accumulate(c12, mm, h, 1);
    accumulate(c22, mm, h, 1);
    // M4 = A22 (B21 - B11): C11 += M4, C21 += M4
    sub_into(tb, b21, b11, h);
    strassen_kernel(mm, a22, tb, h);
    accumulate(c11, mm, h, 1);
    accumulate(c21, mm, h, 1);
    // M5 = (A11 + A12) B22: C11 -= M5, C12 += M5
    add_into(ta, a11, a12, h);
    strassen_kernel(mm, ta, b22, h);
    accumulate(c11, mm, h, -1);
    accumulate(c12, mm, h, 1);
    // M6 = (A21 - A11)(B11 + B12): C22 += M6
    sub_into(ta, a21, a11, h);
    add_into(tb, b11, b12, h);
    strassen_kernel(mm, ta, tb, h);
    accumulate(c22, mm, h, 1);
    // M7 = (A12 - A22)(B21 + B22): C11 += M7
    sub_into(ta, a12, a22, h);
    add_into(tb, b21, b22, h);
    strassen_kernel(mm, ta, tb, h);
    accumulate(c11, mm, h, 1);

    if (n == 2 * h) return;
    // Odd n: the split covered indices below 2h. Add the missing inner term
    // a(i, n-1) b(n-1, j) to the leading block, then compute the last row and
    // column directly.
    const std::size_t last = n - 1;
    for (std::size_t i = 0; i < last; ++i) {
        mpz_srcptr x = a.at(i, last);
        if (mpz_sgn(x) == 0) continue;
        mpz_srcptr brow = b.at(last, 0);
        mpz_ptr crow = c.at(i, 0);
        for (std::size_t j = 0; j < last; ++j)
            if (mpz_sgn(brow + j) != 0) mpz_addmul(crow + j, x, brow + j);
    }
    for (std::size_t i = 0; i < n; ++i) {
        mpz_ptr acc = c.at(i, last);
        mpz_set_ui(acc, 0);
        for (std::size_t k = 0; k < n; ++k) mpz_addmul(acc, a.at(i, k), b.at(k, last));
    }
    for (std::size_t j = 0; j < last; ++j) {
        mpz_ptr acc = c.at(last, j);
        mpz_set_ui(acc, 0);
        for (std::size_t k = 0; k < n; ++k) mpz_addmul(acc, a.at(last, k), b.at(k, j));
    }
}

// Writes column j of b times the lcm K_j of its denominators into out, K_j into scale[j].
void scale_cols_to_integers(const Matrix& b, IntMatrix& out, mpz_ptr scale) {
    const std::size_t rows = b.rows, cols = b.cols;
    for (std::size_t j = 0; j < cols; ++j) mpz_set_ui(scale + j, 1);
    for (std::size_t k = 0; k < rows; ++k)
        for (std::size_t j = 0; j < cols; ++j) {
            mpz_srcptr den = b.entries[k * cols + j].den().get_mpz_t();
            if (mpz_cmp_ui(den, 1) != 0) mpz_lcm(scale + j, scale + j, den);
        }
    mpz_t g;
    mpz_init(g);
    for (std::size_t k = 0; k < rows; ++k)
        for (std::size_t j = 0; j < cols; ++j) {
            const Rational& x = b.entries[k * cols + j];
            mpz_srcptr num = x.num().get_mpz_t();
            if (mpz_cmp_ui(scale + j, 1) == 0 || mpz_sgn(num) == 0) {
                mpz_set(out.at(k, j), num);
            } else {
                mpz_divexact(g, scale + j, x.den().get_mpz_t());
                mpz_mul(out.at(k, j), num, g);
            }
        }
    mpz_clear(g);
}

enum class Method { kNaive, kTiled, kStrassen };

// Scales a's rows and b's columns to integers, multiplies with the chosen
// kernel and divides every result entry once by its row and column scales.
Matrix multiply_scaled(const Matrix& a, const Matrix& b, Method method) {
    const std::size_t d = a.rows, m = a.cols, e = b.cols;
    Matrix result;
    result.rows = d;
    result.cols = e;
    if (d == 0 || e == 0) return result;
    if (m == 0) return Matrix(d, e, Rational());

    IntMatrix ai(d, m), bi(m, e), ci(d, e), scales(1, d + e);
    mpz_ptr row_scale = scales.data();
    mpz_ptr col_scale = scales.data() + d;
    detail::scale_rows_to_integers(a, ai, 0, row_scale);
    scale_cols_to_integers(b, bi, col_scale);

    switch (method) {
        case Method::kNaive: naive_kernel(view_of(ci), view_of(ai), view_of(bi), d, m, e); break;
        case Method::kTiled: tiled_kernel(view_of(ci), view_of(ai), view_of(bi), d, m, e); break;
        case Method::kStrassen: strassen_kernel(view_of(ci), view_of(ai), view_of(bi), d); break;
    }

    result.entries.reserve(d * e);
    mpz_t den;
    mpz_init(den);
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = 0; j < e; ++j) {
            mpz_mul(den, row_scale + i, col_scale + j);
            result.entries.push_back(detail::take_rational(ci.at(i, j), den));
        }
    }
    mpz_clear(den);
    return result;
}

void check_shapes(const Matrix& a, const Matrix& b) {
    if (a.cols != b.rows) throw Error(kErrDomain, "matrix multiply mismatch");
}

}  // namespace

Matrix multiply_naive(const Matrix& a, const Matrix& b) {
    check_shapes(a, b);
    return multiply_scaled(a, b, Method::kNaive);
}

Matrix multiply_tiled(const Matrix& a, const Matrix& b) {
    check_shapes(a, b);
    return multiply_scaled(a, b, Method::kTiled);
}

Matrix strassen_multiply(const Matrix& a, const Matrix& b) {
    if (a.rows != a.cols || b.rows != b.cols || a.rows != b.rows)
        throw Error(kErrDomain, "matrix multiply mismatch");
    return multiply_scaled(a, b, Method::kStrassen);
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    check_shapes(a, b);
    const std::uint64_t d = a.rows, m = a.cols, e = b.cols;
    if (d == m && b.rows == e && d == e && d >= kStrassenMinSize) return multiply_scaled(a, b, Method::kStrassen);
    if (d <= kNaiveMaxDimension || e <= kNaiveMaxDimension || m <= kNaiveMaxDimension)
        return multiply_scaled(a, b, Method::kNaive);
    return multiply_scaled(a, b, Method::kTiled);
}

}  // namespace orvanel
