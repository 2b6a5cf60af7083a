#pragma once
// Characteristic polynomials det(xI - A) of exact rational matrices.
#include <gmpxx.h>

#include <cstdint>
#include <string>

#include "linalg/matrix.h"
#include "poly/poly.h"

namespace orvanel {

/// Dimensions up to this one take the exact method, larger ones the modular one.
inline constexpr std::uint64_t kCharpolyExactMaxDimension = 10;

/// An integral multiple of a matrix: matrix = scale * A, scale >= 1 the least
/// common multiple of A's denominators (1 when A is integral).
struct IntegerScaledMatrix {
    Matrix matrix;
    mpz_class scale{1};
};

/// True when every entry of a has denominator 1 (also without entries).
bool is_integral(const Matrix& a);

/// s * A with s the lcm of the denominators of a's entries. Pre: a is square.
IntegerScaledMatrix clear_denominators(const Matrix& a);

/// det(xI - B) of an integral square matrix B, x named by variable: exact traces
/// of the powers of B turned into coefficients by Newton's identities.
/// Pre: B square and integral (the division by k is then exact).
PolyQ charpoly_newton(const Matrix& b, const std::string& variable);

/// det(xI - B) of an integral square matrix B modulo primes below 2^28 (as many
/// as the coefficient bound 2 prod_i (1 + ||row_i||) needs), each by reduction to
/// upper Hessenberg form and the recurrence along its subdiagonal (O(n^3) per
/// prime), and Chinese remaindering into the symmetric range.
/// Pre: B square and integral.
PolyQ charpoly_modular(const Matrix& b, const std::string& variable);

/// det(xI - A): monic, one variable named by variable, lex order. Exact method up
/// to dimension 10, modular above; fractional entries are cleared first and the
/// coefficients scaled back. Error 200 "charpoly requires square matrix".
PolyQ charpoly(const Matrix& a, const std::string& variable);

}  // namespace orvanel
