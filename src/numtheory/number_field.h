#pragma once
// The algebra Q[x]/(f) of a monic polynomial f, with elements as coordinate
// vectors on the power basis 1, a, ..., a^(n-1) (a the class of x).

#include <cstdint>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "poly/poly.h"

namespace orvanel::nt {

using QVec = std::vector<mpq_class>;

/// Largest degree of a defining polynomial that the field routines accept.
inline constexpr std::size_t kMaxFieldDegree = 24;
/// Largest size of a defining coefficient, in bits.
inline constexpr std::size_t kMaxCoefficientBits = 512;

struct NumberField {
    std::vector<mpq_class> f;  ///< n + 1 coefficients, constant first, f[n] = 1
    std::size_t n = 0;

    /// From a univariate polynomial. Error 100 "NumberField: defining polynomial
    /// must be monic and non-zero" or "NumberField: degree must be ≥ 1"; Error 300
    /// past kMaxFieldDegree or kMaxCoefficientBits.
    static NumberField from_poly(const PolyQ& p);
    /// From coefficients, constant first (same checks).
    static NumberField from_coefficients(std::vector<mpq_class> c);

    bool integral() const;
    QVec zero() const { return QVec(n); }
    QVec one() const;
    /// u * v reduced modulo f.
    QVec multiply(const QVec& u, const QVec& v) const;
    /// A coordinate vector of any length reduced modulo f to n coordinates.
    QVec reduce(QVec t) const;
    /// Matrix of multiplication by v: row i = coordinates of v * a^i.
    std::vector<QVec> multiplication_matrix(const QVec& v) const;
    mpq_class trace(const QVec& v) const;
    mpq_class norm(const QVec& v) const;
    /// Tr(a^k) for k = 0 .. count-1 (Newton's identities).
    std::vector<mpq_class> power_sums(std::size_t count) const;
    /// Discriminant of the power basis (det of the trace form).
    mpq_class discriminant() const;
    /// Discriminant of the list of elements (det of their trace form).
    mpq_class discriminant_of(const std::vector<QVec>& elements) const;
};

/// Determinant of a square rational matrix (fraction-free elimination).
mpq_class determinant(std::vector<QVec> m);
/// Inverse of a square rational matrix; Error 200 "singular matrix".
std::vector<QVec> inverse(std::vector<QVec> m);

/// The monic polynomial of the field as a text in x ("x^3 - 2").
std::string defining_polynomial_text(const NumberField& K);

}  // namespace orvanel::nt
