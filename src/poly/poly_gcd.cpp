/*
 * Computes contents, primitive parts and Euclidean gcds of polynomials with rational coefficients.
 * The content splits a polynomial into a rational scale and an integer part without common factor;
 * poly_gcd runs Euclid on those parts, so coefficients are cut back after each step, and restores
 * an integer factor at the end. The extended version keeps the plain quotients instead and
 * rebuilds the cofactors from them backwards.
 */
#include "poly/poly_gcd.h"

#include <optional>
#include <utility>
#include <vector>

#include "poly/poly_div.h"
#include "poly/univariate_division.h"

namespace orvanel {

mpz_class integer_gcd(const mpz_class& a, const mpz_class& b) {
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return g;
}

template <>
Rational Poly<Rational>::content() const {
    if (terms_.empty()) return Rational::zero();
    // The content is s / l: l is the lcm of the denominators, s the gcd of the coefficients scaled
    // by l. For 2/3*x + 4/5, l = 15, the scaled values are 10 and 12, s = 2, and the content is
    // 2/15, leaving 5*x + 6.
    mpz_class l = 1, s = 0, v;
    for (const auto& t : terms_)
        if (!t.coefficient.is_integer()) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
    bool first = true;
    for (const auto& t : terms_) {
        if (t.coefficient.is_integer()) {
            mpz_mul(v.get_mpz_t(), t.coefficient.num().get_mpz_t(), l.get_mpz_t());
        } else {
            mpz_divexact(v.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
            v *= t.coefficient.num();
        }
        // Absolute values keep the content non-negative, so the primitive part keeps the signs of
        // the original coefficients.
        mpz_abs(v.get_mpz_t(), v.get_mpz_t());
        if (first)
            s = v;
        else
            mpz_gcd(s.get_mpz_t(), s.get_mpz_t(), v.get_mpz_t());
        first = false;
    }
    if (sgn(s) == 0) return Rational::zero();
    return Rational(std::move(s), std::move(l));
}

template <>
Poly<Rational> Poly<Rational>::primitive_part() const {
    const Rational c = content();
    if (c.is_zero() || c.is_one()) return *this;
    const Rational inv = RingTraits<Rational>::inv(c);
    TermList out;
    out.reserve(terms_.size());
    for (const auto& t : terms_) out.push_back(Term<Rational>{t.exponents, t.coefficient * inv});
    return from_sorted_terms(vars_, order_, param_, std::move(out));
}

Poly<Rational> poly_gcd(Poly<Rational> a, Poly<Rational> b) {
    if (a.is_zero()) return b.is_zero() ? a : b.monic();
    if (b.is_zero()) return a.monic();
    const Rational g(integer_gcd(a.content().num(), b.content().num()), mpz_class(1));
    Poly<Rational> A = a.primitive_part();
    Poly<Rational> B = b.primitive_part();
    // Each round replaces (A, B) by (B, remainder), which keeps their gcd up to a constant factor;
    // the loop ends with that gcd in A.
    while (!B.is_zero()) {
        // Only the primitive remainders matter, up to sign (the result is made
        // monic): dense ones come from an integer pseudo-remainder.
        std::optional<Poly<Rational>> pr;
        if (A.variables() == B.variables()) pr = poly_detail::dense_primitive_remainder(A, B);
        Poly<Rational> r = pr ? std::move(*pr) : poly_divmod(A, B).second;
        A = std::move(B);
        // An optional stays engaged after its value is moved out, so pr still tells here that r
        // came from the integer path and is already primitive.
        B = r.is_zero() || pr ? std::move(r) : r.primitive_part();
    }
    Poly<Rational> G = A.monic();
    if (!g.is_one() && !g.is_zero()) G = G * Poly<Rational>(G.variables(), g);
    return G;
}

ExtendedGcdResult poly_extended_gcd(const Poly<Rational>& a, const Poly<Rational>& b) {
    // Remainder sequence r0 = a, r1 = b, ..., with quotients q_i, then the
    // cofactors of the innermost pair (r_n, 0) carried back out level by level.
    std::vector<Poly<Rational>> quotients;
    Poly<Rational> prev = a, cur = b;
    while (!cur.is_zero()) {
        auto qr = poly_divmod(prev, cur);
        quotients.push_back(std::move(qr.first));
        prev = std::move(cur);
        cur = std::move(qr.second);
    }
    // Start from g = s*prev + t*0 with s = 1, t = 0. Since r_i = q_i*r_(i+1) + r_(i+2), each step
    // outward turns (s, t) into (t, s - q_i*t). For a = x^2 + 1, b = x the quotients are x and x,
    // and (1, 0) becomes (0, 1), then (1, -x): a - x*b = 1.
    Poly<Rational> t(prev.variables(), Rational::zero());
    Poly<Rational> s(prev.variables(), Rational::one());
    Poly<Rational> g = prev;
    for (std::size_t i = quotients.size(); i-- > 0;) {
        Poly<Rational> nt = s - quotients[i] * t;
        s = std::move(t);
        t = std::move(nt);
    }
    // The innermost non-trivial level makes g monic; scaling is linear, so
    // scaling once at the end gives the same cofactors.
    if (!quotients.empty() && !g.is_zero()) {
        const Rational lc = g.leading_coefficient();
        if (!lc.is_one()) {
            const Rational u = Rational::one() / lc;
            g = g * u;
            s = s * u;
            t = t * u;
        }
    }
    // All three fields have the same type, so only this order, t before s, keeps the cofactors
    // from being swapped.
    return ExtendedGcdResult{std::move(t), std::move(s), std::move(g)};
}

}  // namespace orvanel
