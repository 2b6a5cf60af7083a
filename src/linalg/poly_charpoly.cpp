/*
 * Computes the coefficients by n rounds of matrix product and trace, about n^4 polynomial
 * multiplications in all, with no division by a polynomial.
 */
#include "linalg/poly_charpoly.h"

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

std::vector<PolyQ> charpoly_coefficients(const PolyMatrix& a) {
    if (a.rows != a.cols) throw Error(kErrDomain, "charpoly requires square matrix");
    const std::uint64_t n = a.rows;
    const PolyQ zero(a.variables, Rational());
    PolyMatrix m(n, n, a.variables);
    for (std::uint64_t i = 0; i < n; ++i) m.at(i, i) = PolyQ(a.variables, Rational(1));
    std::vector<PolyQ> c;
    for (std::uint64_t k = 1; k <= n; ++k) {
        // The product needs its own matrix because every entry still reads a whole column of m.
        PolyMatrix am(n, n, a.variables);
        for (std::uint64_t i = 0; i < n; ++i)
            for (std::uint64_t j = 0; j < n; ++j) {
                check_wall_clock();
                PolyQ s = zero;
                for (std::uint64_t l = 0; l < n; ++l) s = s + a.at(i, l) * m.at(l, j);
                am.at(i, j) = std::move(s);
            }
        PolyQ trace = zero;
        for (std::uint64_t i = 0; i < n; ++i) trace = trace + am.at(i, i);
        // For rows (1, 2) and (3, 4), the traces 5 and 4 give c1 = -5 and c2 = 4 / -2 = -2, the
        // determinant.
        c.push_back(trace / Rational(-static_cast<std::int32_t>(k)));
        // After the last round this leaves the zero matrix, by Cayley-Hamilton.
        for (std::uint64_t i = 0; i < n; ++i) am.at(i, i) = am.at(i, i) + c.back();
        m = std::move(am);
    }
    return c;
}

}  // namespace orvanel
