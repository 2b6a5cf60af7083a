#include "poly/resultant.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/error.h"
#include "linalg/matrix.h"

namespace orvanel {

namespace {

// Largest order of the Sylvester matrix: its dense storage and elimination grow
// quadratically and cubically with the degrees.
constexpr std::uint64_t kMaxSylvesterOrder = 512;

// Dense coefficients of the single variable: F[k] is the coefficient of x^k.
std::vector<Rational> dense_coefficients(const PolyQ& f, std::uint32_t degree) {
    std::vector<Rational> F(std::size_t{degree} + 1, Rational(0));
    for (const auto& t : f.terms()) {
        const auto k = static_cast<std::uint32_t>(t.exponents.get(0));
        if (k <= degree) F[k] = t.coefficient;
    }
    return F;
}

Rational coefficient_at(const PolyQ& f, int k) {
    for (const auto& t : f.terms())
        if (t.exponents.get(0) == k) return t.coefficient;
    return Rational(0);
}

}  // namespace

Rational poly_resultant(const PolyQ& f, const PolyQ& g) {
    if (f.num_variables() != 1 || g.num_variables() != 1)
        throw Error(kErrUnsupported, "resultant requires univariate polynomials", Span{});
    if (f.is_zero() || g.is_zero()) return Rational(0);
    const std::uint32_t n = f.total_degree();
    const std::uint32_t m = g.total_degree();
    if (std::uint64_t{n} + m > kMaxSylvesterOrder)
        throw Error(kErrLimit, "resultant: degree sum exceeds " + std::to_string(kMaxSylvesterOrder), Span{});
    const std::vector<Rational> F = dense_coefficients(f, n);
    const std::vector<Rational> G = dense_coefficients(g, m);
    const std::uint64_t order = std::uint64_t{n} + m;
    Matrix S(order, order, Rational(0));
    for (std::uint64_t i = 0; i < m; ++i)
        for (std::uint64_t j = 0; j <= n; ++j) S.entries[i * order + i + j] = F[n - j];
    for (std::uint64_t i = 0; i < n; ++i)
        for (std::uint64_t j = 0; j <= m; ++j) S.entries[(m + i) * order + i + j] = G[m - j];
    return S.determinant();
}

Rational discriminant(const PolyQ& f) {
    if (f.num_variables() != 1)
        throw Error(kErrUnsupported, "discriminant requires univariate polynomial", Span{});
    std::uint32_t n = 0;
    for (const auto& t : f.terms()) n = std::max(n, t.exponents.total_degree());
    if (n <= 1) return Rational(0);
    if (n == 2) {
        const Rational a = coefficient_at(f, 2), b = coefficient_at(f, 1), c = coefficient_at(f, 0);
        return b * b - Rational(4) * a * c;
    }
    if (n == 3) {
        const Rational a = coefficient_at(f, 3), b = coefficient_at(f, 2), c = coefficient_at(f, 1),
                       d = coefficient_at(f, 0);
        const Rational b2 = b * b, c2 = c * c;
        return b2 * c2 - Rational(4) * a * c2 * c - Rational(4) * b2 * b * d - Rational(27) * a * a * d * d +
               Rational(18) * a * b * c * d;
    }
    const std::uint64_t pairs = std::uint64_t{n} * (n - 1) / 2;
    Rational r = poly_resultant(f, f.derivative()) / f.leading_coefficient();
    return pairs % 2 == 1 ? -r : r;
}

}  // namespace orvanel
