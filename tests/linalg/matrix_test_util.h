#pragma once
#include "test_seed.h"
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "linalg/matrix.h"

namespace orvanel::test {

/// Matrix from rows of rational literals, e.g. mat({{"1/2", "1"}, {"0", "-3"}}).
inline Matrix mat(std::initializer_list<std::initializer_list<const char*>> rows) {
    Matrix m;
    m.rows = rows.size();
    m.cols = rows.size() == 0 ? 0 : rows.begin()->size();
    for (const auto& row : rows)
        for (const char* x : row) m.entries.push_back(parse_rational_literal(x));
    return m;
}

inline Rational q(const char* text) { return parse_rational_literal(text); }

/// "[[a,b],[c,d]]" text of a matrix, for readable comparisons.
inline std::string text_of(const Rational& r) {
    return r.is_integer() ? r.num().get_str() : r.num().get_str() + "/" + r.den().get_str();
}

inline std::string text_of(const Matrix& m) {
    std::string s = "[";
    for (std::uint64_t i = 0; i < m.rows; ++i) {
        s += i ? ",[" : "[";
        for (std::uint64_t j = 0; j < m.cols; ++j) {
            if (j) s += ",";
            s += text_of(m.entries[i * m.cols + j]);
        }
        s += "]";
    }
    return s + "]";
}

/// Random matrix with entries in [-range, range]; with probability 1/den_every
/// (0 = never) an entry gets a denominator in 2..9.
inline Matrix random_matrix(std::mt19937_64& rng, std::uint64_t rows, std::uint64_t cols, int range,
                            int den_every = 0) {
    std::uniform_int_distribution<int> value(-range, range), den(2, 9), pick(0, den_every > 0 ? den_every - 1 : 0);
    Matrix m(rows, cols, Rational());
    for (auto& x : m.entries) {
        const int n = value(rng);
        x = (den_every > 0 && pick(rng) == 0) ? Rational(mpz_class(n), mpz_class(den(rng))) : Rational(n);
    }
    return m;
}

/// Random matrix whose entries have about `bits` bits (either sign), so that the
/// products leave the machine-integer fast path.
inline Matrix random_wide_matrix(std::mt19937_64& rng, std::uint64_t rows, std::uint64_t cols, int bits) {
    Matrix m(rows, cols, Rational());
    std::uniform_int_distribution<int> sign(0, 1);
    for (auto& x : m.entries) {
        mpz_class v;
        for (int b = 0; b < bits; b += 32) {
            const int chunk = bits - b < 32 ? bits - b : 32;
            v = (v << chunk) + static_cast<unsigned long>(rng() >> (64 - chunk));
        }
        if (sign(rng)) v = -v;
        x = Rational(v, mpz_class(1));
    }
    return m;
}

/// Plain triple loop on Rationals: the reference product.
inline Matrix reference_product(const Matrix& a, const Matrix& b) {
    Matrix c(a.rows, b.cols, Rational());
    for (std::uint64_t i = 0; i < a.rows; ++i)
        for (std::uint64_t j = 0; j < b.cols; ++j) {
            Rational s;
            for (std::uint64_t k = 0; k < a.cols; ++k) s += a.entries[i * a.cols + k] * b.entries[k * b.cols + j];
            c.entries[i * c.cols + j] = s;
        }
    return c;
}

/// Runs f and checks that it raises Error with this code and text and the all-zero span.
template <class F>
void expect_error(F&& f, int code, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error raised; expected " << code << " " << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), code) << e.what();
        EXPECT_EQ(std::string(e.what()), message);
        EXPECT_EQ(e.span(), Span{});
    }
}

}  // namespace orvanel::test
