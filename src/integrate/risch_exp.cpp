// The Risch differential equation U' + a U = N/D of an integrand (N/D) e^(a x), solved for
// the polynomial numerator of U = Y/D exactly over Q.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "integrate/engine_methods.h"
#include "kernel/wall_clock.h"

namespace orvanel {

RischPolynomialResult risch_exp_polynomial(const Rational& a, const PolyQ& N, const PolyQ& D, const std::string& var) {
    if (a.is_zero() || D.is_zero()) return RischPolynomialResult{};
    const std::vector<std::string> vars{var};
    if (N.is_zero()) return {PolyQ(vars, Rational()), true};
    // D Y' + (a D - D') Y = N D. The a D Y term alone reaches degree deg D + deg Y, so deg Y =
    // deg N, and the coefficient of x^(deg D + l) holds y_l (times a lc(D)) and y_j for j > l
    // only: the top rows are triangular. Solve them downwards, then check the whole equation.
    const std::uint32_t n = D.total_degree();
    const std::uint32_t m = N.total_degree();
    if (m > kMaxRischDegree) return RischPolynomialResult{};
    const PolyQ T = D * a - D.derivative();
    const PolyQ P = N * D;
    std::vector<Rational> d(n + 1), t(n + 1), p(static_cast<std::size_t>(n) + m + 1), y(m + 1);
    for (const auto& term : D.terms()) d[term.exponents.total_degree()] = term.coefficient;
    for (const auto& term : T.terms()) t[term.exponents.total_degree()] = term.coefficient;
    for (const auto& term : P.terms()) p[term.exponents.total_degree()] = term.coefficient;
    const Rational diagonal = a * d[n];
    for (std::uint32_t l = m + 1; l-- > 0;) {
        const std::int64_t i = std::int64_t{n} + l;
        Rational rhs = p[static_cast<std::size_t>(i)];
        // D Y' gives d[i + 1 - j] * j * y_j, (a D - D') Y gives t[i - j] * y_j; only j with
        // those indices inside 0..n take part.
        const std::int64_t top = std::min<std::int64_t>(m, i + 1);
        for (std::int64_t j = l + 1; j <= top; ++j) {
            Rational c;
            if (i + 1 - j <= n) c += d[static_cast<std::size_t>(i + 1 - j)] * Rational(static_cast<std::int32_t>(j));
            if (i - j >= 0 && i - j <= n) c += t[static_cast<std::size_t>(i - j)];
            if (!c.is_zero()) rhs -= c * y[static_cast<std::size_t>(j)];
        }
        y[l] = rhs / diagonal;
        if ((l & 63) == 0) check_wall_clock();
    }
    PolyQ::TermList terms;
    for (std::uint32_t l = 0; l <= m; ++l) {
        if (!y[l].is_zero()) terms.push_back({Monomial{static_cast<int>(l)}, y[l]});
    }
    PolyQ Y = PolyQ::from_terms(vars, 0, D.parameter(), std::move(terms));
    if (D * Y.derivative() + T * Y != P) return RischPolynomialResult{};
    return {std::move(Y), true};
}

}  // namespace orvanel
