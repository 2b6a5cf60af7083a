// Hermite reduction and the small univariate helpers of rational integration.
#include <utility>

#include "integrate/rational_integration.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

Rational coefficient_of_degree(const PolyQ& p, std::uint32_t k) {
    for (const auto& t : p.terms()) {
        if (t.exponents.total_degree() == k) return t.coefficient;
    }
    return Rational();
}

std::vector<Rational> dense_coefficients(const PolyQ& p) {
    std::vector<Rational> c(static_cast<std::size_t>(p.total_degree()) + 1);
    for (const auto& t : p.terms()) c[t.exponents.total_degree()] += t.coefficient;
    return c;
}

PolyQ univariate_from_dense(const std::string& var, const std::vector<Rational>& c) {
    PolyQ::TermList terms;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (!c[k].is_zero()) terms.push_back({Monomial{static_cast<int>(k)}, c[k]});
    }
    return PolyQ::from_terms({var}, 0, PolyQ::kDefaultParameter, std::move(terms));
}

HermiteResult hermite_reduce(const PolyQ& A, const PolyQ& D) {
    const std::vector<std::string>& vars = D.variables();
    if (A.is_zero()) return {PolyQ(vars, Rational()), PolyQ(vars, Rational::one()), A, D, true};

    // The linear form of the reduction: with D- = gcd(D, D') and D* = D / D-, each pass
    // takes one power off every repeated factor of D- and leaves D* as it is. The rational
    // part is a sum of B_k / D-_k where each D-_k divides the first, D-_0; it is kept over
    // D-_0 alone, so its degree stays below deg D whatever the multiplicities.
    PolyQ N = A;
    PolyQ Dminus = poly_gcd(D, D.derivative());
    if (Dminus.is_constant()) return {PolyQ(vars, Rational()), PolyQ(vars, Rational::one()), A, D, true};
    const PolyQ Dstar = poly_div(D, Dminus);
    const PolyQ Q = Dminus;
    PolyQ P(vars, Rational());
    // Each pass lowers deg D- by at least one, so the loop ends; the bound is a guard only.
    const std::uint32_t max_passes = D.total_degree();
    for (std::uint32_t pass = 0; pass < max_passes && !Dminus.is_constant(); ++pass) {
        check_wall_clock();
        const PolyQ Dminus_prime = Dminus.derivative();
        const PolyQ Dminus2 = poly_gcd(Dminus, Dminus_prime);
        const PolyQ Dminus_star = poly_div(Dminus, Dminus2);
        // B*(-W) + C*D-* = N with W = D* (D-)'/D-; W and D-* are coprime.
        const PolyQ W = poly_div(Dstar * Dminus_prime, Dminus);
        const ExtendedGcdResult e = poly_extended_gcd(W * Rational(-1), Dminus_star);
        if (!e.g.is_constant()) return HermiteResult{};
        const PolyQ B = poly_divmod(e.s * N, Dminus_star).second;
        PolyQ C;
        try {
            C = poly_div(N + B * W, Dminus_star);
        } catch (const Error& err) {
            if (err.code() == kErrWallClock) throw;
            return HermiteResult{};
        }
        // N/(D* D-) - (B/D-)' = (C - B' D*/D-*) / (D* D-2)
        N = C - B.derivative() * poly_div(Dstar, Dminus_star);
        P = P + B * poly_div(Q, Dminus);
        Dminus = Dminus2;
    }
    if (!Dminus.is_constant()) return HermiteResult{};
    return {std::move(P), Q, std::move(N), Dstar, true};
}

}  // namespace orvanel
