// Hermite reduction and the small univariate helpers of rational integration.
#include <utility>

#include "integrate/rational_integration.h"
#include "kernel/error.h"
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

    PolyQ P(vars, Rational());
    PolyQ Q(vars, Rational::one());
    PolyQ N = A;
    PolyQ H = D;
    for (int pass = 0; pass < kMaxHermitePasses; ++pass) {
        const PolyQ g = poly_gcd(H, H.derivative());
        if (g.is_constant()) return {std::move(P), std::move(Q), std::move(N), std::move(H), true};
        const PolyQ S = poly_div(H, g);                        // square-free part of H
        const PolyQ gs = poly_div(g, poly_gcd(g, g.derivative()));  // distinct factors of g
        const PolyQ W = poly_div(S * g.derivative(), g);
        // B*(-W) = N modulo gs; W and gs are coprime, so the gcd is 1.
        const ExtendedGcdResult e = poly_extended_gcd(W * Rational(-1), gs);
        if (!e.g.is_constant()) return HermiteResult{};
        const PolyQ B = poly_divmod(e.s * N, gs).second;
        PolyQ C;
        try {
            C = poly_div(N + B * W, gs);
        } catch (const Error& err) {
            if (err.code() == kErrWallClock) throw;
            return HermiteResult{};
        }
        // N/H - (B/g)' = (C - B' S/gs) / (H/gs)
        N = C - B.derivative() * poly_div(S, gs);
        P = P * g + B * Q;
        Q = Q * g;
        H = poly_div(H, gs);
    }
    return HermiteResult{};
}

}  // namespace orvanel
