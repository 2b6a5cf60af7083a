#include "linalg/matmul.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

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

int bit_length(std::uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }

// Largest bit length of |x| over a rows x cols window, or 64 when an entry has
// more than one limb.
int max_bits(View v, std::size_t rows, std::size_t cols) {
    std::uint64_t acc = 0;
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j) {
            mpz_srcptr x = v.at(i, j);
            const std::size_t limbs = mpz_size(x);
            if (limbs > 1 || (limbs == 1 && sizeof(mp_limb_t) < 8)) return 64;
            if (limbs == 1) acc |= static_cast<std::uint64_t>(mpz_getlimbn(x, 0));
        }
    return bit_length(acc);
}

// C = A * B in machine integers when every dot product provably fits in 63 bits
// (|sum| < m * 2^bits(A) * 2^bits(B)); false when the operands are too large.
bool small_kernel(View c, View a, View b, std::size_t d, std::size_t m, std::size_t e) {
    const int bits_a = max_bits(a, d, m);
    if (bits_a + bit_length(m) > 62) return false;
    const int bits_b = max_bits(b, m, e);
    if (bits_a + bits_b + bit_length(m) > 62) return false;
    std::vector<std::int64_t> bs(m * e), row(e);
    for (std::size_t k = 0; k < m; ++k)
        for (std::size_t j = 0; j < e; ++j) bs[k * e + j] = mpz_get_si(b.at(k, j));
    for (std::size_t i = 0; i < d; ++i) {
        std::fill(row.begin(), row.end(), 0);
        for (std::size_t k = 0; k < m; ++k) {
            const std::int64_t x = mpz_get_si(a.at(i, k));
            if (x == 0) continue;
            const std::int64_t* brow = bs.data() + k * e;
            for (std::size_t j = 0; j < e; ++j) row[j] += x * brow[j];
        }
        for (std::size_t j = 0; j < e; ++j) mpz_set_si(c.at(i, j), row[j]);
    }
    return true;
}

// A signed 192-bit accumulator: value = hi * 2^128 + lo (two's complement).
struct Acc192 {
    unsigned __int128 lo = 0;
    std::int64_t hi = 0;
    void add(__int128 p) {
        const unsigned __int128 next = lo + static_cast<unsigned __int128>(p);
        hi += (next < lo ? 1 : 0) - (p < 0 ? 1 : 0);
        lo = next;
    }
    void store(mpz_ptr z) const {
        unsigned __int128 l = lo;
        std::uint64_t h = static_cast<std::uint64_t>(hi);
        const bool negative = hi < 0;
        if (negative) {  // magnitude of the 192-bit value
            l = ~l + 1;
            h = ~h + (l == 0 ? 1 : 0);
        }
        const mp_limb_t limbs[3] = {static_cast<mp_limb_t>(l), static_cast<mp_limb_t>(l >> 64),
                                    static_cast<mp_limb_t>(h)};
        std::size_t n = 3;
        while (n > 0 && limbs[n - 1] == 0) --n;
        mpz_import(z, n, -1, sizeof(mp_limb_t), 0, 0, limbs);
        if (negative) mpz_neg(z, z);
    }
};

// C = A * B when every entry fits in a signed 64-bit word: exact 128-bit
// products summed in 192-bit accumulators (m < 2^64 terms cannot overflow).
bool word_kernel(View c, View a, View b, std::size_t d, std::size_t m, std::size_t e) {
    if (sizeof(mp_limb_t) != 8 || max_bits(a, d, m) > 63 || max_bits(b, m, e) > 63) return false;
    std::vector<std::int64_t> bs(m * e);
    std::vector<Acc192> row(e);
    for (std::size_t k = 0; k < m; ++k)
        for (std::size_t j = 0; j < e; ++j) bs[k * e + j] = mpz_get_si(b.at(k, j));
    for (std::size_t i = 0; i < d; ++i) {
        std::fill(row.begin(), row.end(), Acc192{});
        for (std::size_t k = 0; k < m; ++k) {
            const std::int64_t x = mpz_get_si(a.at(i, k));
            if (x == 0) continue;
            const std::int64_t* brow = bs.data() + k * e;
            for (std::size_t j = 0; j < e; ++j)
                if (brow[j] != 0) row[j].add(static_cast<__int128>(x) * brow[j]);
        }
        for (std::size_t j = 0; j < e; ++j) row[j].store(c.at(i, j));
    }
    return true;
}

// C = A * B for A d x m, B m x e, i-k-j order. C must not alias A or B.
void naive_kernel(View c, View a, View b, std::size_t d, std::size_t m, std::size_t e) {
    if (small_kernel(c, a, b, d, m, e) || word_kernel(c, a, b, d, m, e)) return;
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = 0; j < e; ++j) mpz_set_ui(c.at(i, j), 0);
        for (std::size_t k = 0; k < m; ++k) {
            check_wall_clock();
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
    if (small_kernel(c, a, b, d, m, e) || word_kernel(c, a, b, d, m, e)) return;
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
                    check_wall_clock();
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

// Temporaries of one recursion level: two operand sums and one product. The
// seven products of a level run one after another, so each level needs one set,
// allocated once per top-level product and reused by every call at that level.
struct StrassenLevel {
    IntMatrix ta, tb, m;
};

std::vector<StrassenLevel> strassen_scratch(std::size_t n) {
    std::vector<StrassenLevel> levels;
    while (n > kStrassenBaseSize) {
        n /= 2;
        levels.push_back({IntMatrix(n, n), IntMatrix(n, n), IntMatrix(n, n)});
    }
    return levels;
}

// C = A * B for n x n operands by Strassen's scheme. C must not alias A or B.
void strassen_kernel(View c, View a, View b, std::size_t n, StrassenLevel* level) {
    if (n <= kStrassenBaseSize) {
        naive_kernel(c, a, b, n, n, n);
        return;
    }
    // Entries small enough for machine integers: the direct loop beats the
    // recursion's GMP sums.
    if (small_kernel(c, a, b, n, n, n)) return;
    const std::size_t h = n / 2;
    const View a11 = a, a12 = a.sub(0, h), a21 = a.sub(h, 0), a22 = a.sub(h, h);
    const View b11 = b, b12 = b.sub(0, h), b21 = b.sub(h, 0), b22 = b.sub(h, h);
    const View c11 = c, c12 = c.sub(0, h), c21 = c.sub(h, 0), c22 = c.sub(h, h);
    const View ta = view_of(level->ta), tb = view_of(level->tb), mm = view_of(level->m);
    StrassenLevel* next = level + 1;

    for (std::size_t i = 0; i < 2 * h; ++i)
        for (std::size_t j = 0; j < 2 * h; ++j) mpz_set_ui(c.at(i, j), 0);

    // M1 = (A11 + A22)(B11 + B22): C11 += M1, C22 += M1
    add_into(ta, a11, a22, h);
    add_into(tb, b11, b22, h);
    strassen_kernel(mm, ta, tb, h, next);
    accumulate(c11, mm, h, 1);
    accumulate(c22, mm, h, 1);
    // M2 = (A21 + A22) B11: C21 += M2, C22 -= M2
    add_into(ta, a21, a22, h);
    strassen_kernel(mm, ta, b11, h, next);
    accumulate(c21, mm, h, 1);
    accumulate(c22, mm, h, -1);
    // M3 = A11 (B12 - B22): C12 += M3, C22 += M3
    sub_into(tb, b12, b22, h);
    strassen_kernel(mm, a11, tb, h, next);
    accumulate(c12, mm, h, 1);
    accumulate(c22, mm, h, 1);
    // M4 = A22 (B21 - B11): C11 += M4, C21 += M4
    sub_into(tb, b21, b11, h);
    strassen_kernel(mm, a22, tb, h, next);
    accumulate(c11, mm, h, 1);
    accumulate(c21, mm, h, 1);
    // M5 = (A11 + A12) B22: C11 -= M5, C12 += M5
    add_into(ta, a11, a12, h);
    strassen_kernel(mm, ta, b22, h, next);
    accumulate(c11, mm, h, -1);
    accumulate(c12, mm, h, 1);
    // M6 = (A21 - A11)(B11 + B12): C22 += M6
    sub_into(ta, a21, a11, h);
    add_into(tb, b11, b12, h);
    strassen_kernel(mm, ta, tb, h, next);
    accumulate(c22, mm, h, 1);
    // M7 = (A12 - A22)(B21 + B22): C11 += M7
    sub_into(ta, a12, a22, h);
    add_into(tb, b21, b22, h);
    strassen_kernel(mm, ta, tb, h, next);
    accumulate(c11, mm, h, 1);

    if (n == 2 * h) return;
    // Odd n: the split covered indices below 2h. Add the missing inner term
    // a(i, n-1) b(n-1, j) to the leading block, then compute the last row and
    // column directly.
    const std::size_t last = n - 1;
    for (std::size_t i = 0; i < last; ++i) {
        check_wall_clock();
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
    mpz_class g;
    for (std::size_t k = 0; k < rows; ++k) {
        check_wall_clock();
        for (std::size_t j = 0; j < cols; ++j) {
            const Rational& x = b.entries[k * cols + j];
            mpz_srcptr num = x.num().get_mpz_t();
            if (mpz_cmp_ui(scale + j, 1) == 0 || mpz_sgn(num) == 0) {
                mpz_set(out.at(k, j), num);
            } else {
                mpz_divexact(g.get_mpz_t(), scale + j, x.den().get_mpz_t());
                mpz_mul(out.at(k, j), num, g.get_mpz_t());
            }
        }
    }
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
        case Method::kStrassen: {
            std::vector<StrassenLevel> levels = strassen_scratch(d);
            strassen_kernel(view_of(ci), view_of(ai), view_of(bi), d, levels.data());
            break;
        }
    }

    result.entries.reserve(d * e);
    mpz_class den;
    for (std::size_t i = 0; i < d; ++i) {
        check_wall_clock();
        for (std::size_t j = 0; j < e; ++j) {
            mpz_mul(den.get_mpz_t(), row_scale + i, col_scale + j);
            result.entries.push_back(detail::take_rational(ci.at(i, j), den.get_mpz_t()));
        }
    }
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
