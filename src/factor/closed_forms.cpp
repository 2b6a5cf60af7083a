/*
 * Splits quadratics, cubics and biquadratics over the rationals by exact square roots and trial of
 * root candidates. A cubic gives up one root and passes its quotient to the quadratic routine; a
 * biquadratic goes through the same routine in the square of its variable. A failed step returns
 * the input alone in the list. The divisor and candidate searches report an exceeded bound as
 * nullopt, which only their public wrappers turn into an error.
 */
#include "factor/closed_forms.h"

#include <algorithm>
#include <string>

#include "kernel/error.h"
#include "kernel/int_util.h"
#include "poly/poly_div.h"

namespace orvanel {

namespace {

/// Coefficient of total degree k: the last term in term order with that degree.
Rational coefficient_of_degree(const PolyQ& f, uint32_t k) {
    // Keeps its default when no term has degree k; the callers rely on that being zero for a
    // missing coefficient.
    Rational c;
    for (const auto& t : f.terms())
        if (t.exponents.total_degree() == k) c = t.coefficient;
    return c;
}

PolyQ constant_poly(const PolyQ& f, const Rational& c) { return PolyQ(f.variables(), c); }

PolyQ variable_x(const PolyQ& f) {
    return PolyQ::from_variable(f.variables().empty() ? default_variables() : f.variables(), 0);
}

// Divisors come in pairs d and n/d, so trying d up to isqrt(n) is enough. For n = 12 the loop
// collects 1, 2, 3 in out and 12, 6, 4 in high.
std::optional<std::vector<mpz_class>> divisors_bounded(const mpz_class& n) {
    std::vector<mpz_class> out;
    if (sgn(n) <= 0) return out;
    const mpz_class root = isqrt(n);
    if (root > kMaxDivisorSearchRoot) return std::nullopt;
    const unsigned long r = root.get_ui();
    std::vector<mpz_class> high;
    mpz_class q;
    for (unsigned long d = 1; d <= r; ++d) {
        if (!mpz_divisible_ui_p(n.get_mpz_t(), d)) continue;
        out.emplace_back(d);
        mpz_divexact_ui(q.get_mpz_t(), n.get_mpz_t(), d);
        // For a perfect square the middle divisor is its own partner and must enter only once, as
        // 3 does for n = 9.
        if (q != d) high.push_back(q);
    }
    // The partners were found in descending order, so appending them reversed keeps the whole list
    // ascending.
    out.insert(out.end(), high.rbegin(), high.rend());
    return out;
}

}  // namespace

std::optional<Rational> exact_rational_sqrt(const Rational& q) {
    if (sgn(q.num()) < 0) return std::nullopt;
    mpz_class rn, rd;
    if (!is_perfect_square(q.num(), &rn) || !is_perfect_square(q.den(), &rd)) return std::nullopt;
    return Rational(rn, rd);
}

PolyQ linear_factor(const Rational& r, const PolyQ& f) {
    const std::vector<std::string>& vars = f.variables().empty() ? default_variables() : f.variables();
    PolyQ out(vars, 0, PolyQ::kDefaultParameter);
    Monomial one;
    one.resize(vars.size(), 0);
    Monomial x = one;
    x.set(0, 1);
    if (!r.is_zero()) out.add_term(std::move(one), -r);
    out.add_term(std::move(x), Rational::one());
    return out;
}

std::vector<mpz_class> positive_divisors(const mpz_class& n) {
    auto d = divisors_bounded(n);
    if (!d) throw Error(kErrLimit, "positive_divisors: square root of n exceeds " + std::to_string(kMaxDivisorSearchRoot));
    return std::move(*d);
}

std::optional<std::vector<Rational>> rational_root_candidates_bounded(const PolyQ& f) {
    std::vector<Rational> out;
    if (f.is_zero() || f.is_constant()) return out;
    const Rational c0 = f.constant_term();
    // With a zero constant term 0 is itself a root, and a zero numerator would have no divisors to
    // list.
    if (c0.is_zero()) return std::vector<Rational>{Rational::zero()};
    const Rational lc = f.leading_coefficient();
    auto P = divisors_bounded(abs(c0.num()));
    if (!P) return std::nullopt;
    auto Q = divisors_bounded(abs(lc.num()));
    if (!Q) return std::nullopt;
    // Each pair p, q yields two signed candidates, so the pair count is held to half the limit,
    // before any memory is reserved.
    if (P->size() * Q->size() > kMaxRootCandidates / 2) return std::nullopt;
    out.reserve(2 * P->size() * Q->size());
    for (const auto& p : *P)
        for (const auto& q : *Q) {
            Rational r(p, q);
            // The negative is built first because the next line moves r away.
            out.push_back(-r);
            out.push_back(std::move(r));
        }
    std::sort(out.begin(), out.end(), [](const Rational& a, const Rational& b) { return a < b; });
    // Different pairs can give one value, such as 1/1 and 2/2; unique drops only neighbours, hence
    // the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<Rational> rational_root_candidates(const PolyQ& f) {
    auto c = rational_root_candidates_bounded(f);
    if (!c) throw Error(kErrLimit, "rational_root_candidates: too many divisors to search");
    return std::move(*c);
}

// Reads only the terms of degree 2, 1 and 0, so the caller must pass nothing of higher degree. For
// 4x^2 - 1, D = 16 gives the roots 1/2 and -1/2, and t = 2 turns the factors into 2x - 1 and 2x +
// 1.
std::vector<PolyQ> factor_quadratic(const PolyQ& f) {
    const Rational a = coefficient_of_degree(f, 2), b = coefficient_of_degree(f, 1), c = coefficient_of_degree(f, 0);
    if (a.is_zero()) return {f};
    const Rational D = b * b - (Rational(4) * a) * c;
    if (D < Rational::zero()) return {f};
    const auto s = exact_rational_sqrt(D);
    if (!s) return {f};
    const Rational two_a = Rational(2) * a;
    PolyQ f1 = linear_factor((-b + *s) / two_a, f);
    PolyQ f2 = linear_factor((-b - *s) / two_a, f);
    if (a.is_one()) return {std::move(f1), std::move(f2)};
    if (const auto t = exact_rational_sqrt(a)) return {f1 * *t, f2 * *t};
    return {std::move(f1), std::move(f2), constant_poly(f, a)};
}

// Expects degree 3 exactly, since the quotient goes to factor_quadratic. That quotient is monic,
// so no separate constant comes back and lc is carried by the first factor: 2x^3 - 2x gives 2x, x
// - 1, x + 1.
std::vector<PolyQ> factor_cubic(const PolyQ& f) {
    const Rational lc = f.leading_coefficient();
    const PolyQ e = f.monic();
    const Rational c0 = e.constant_term();
    std::vector<PolyQ> out;
    if (c0.is_zero()) {
        const PolyQ x = variable_x(f);
        out.push_back(constant_poly(f, lc) * x);
        for (auto& q : factor_quadratic(poly_div(e, x))) out.push_back(std::move(q));
        return out;
    }
    const auto candidates = rational_root_candidates_bounded(e);
    if (!candidates) return {f};
    for (const auto& r : *candidates) {
        if (!e.evaluate_univariate(r).is_zero()) continue;
        const PolyQ lin = linear_factor(r, f);
        out.push_back(constant_poly(f, lc) * lin);
        for (auto& q : factor_quadratic(poly_div(e, lin))) out.push_back(std::move(q));
        return out;
    }
    return {f};
}

// Terms of odd degree are not looked at, so the caller must ensure there are none.
std::vector<PolyQ> factor_biquadratic(const PolyQ& f) {
    const Rational a = coefficient_of_degree(f, 4), b = coefficient_of_degree(f, 2), c = coefficient_of_degree(f, 0);
    if (a.is_zero()) return {f};
    const std::vector<std::string> yvars{"y"};
    PolyQ N(yvars, 0, f.parameter());
    N.add_term(Monomial{2}, a);
    N.add_term(Monomial{1}, b);
    N.add_term(Monomial{0}, c);
    const std::vector<PolyQ> o = factor_quadratic(N);
    const PolyQ x = variable_x(f);
    if (o.size() <= 1) {
        const auto alpha = exact_rational_sqrt(a), gamma = exact_rational_sqrt(c);
        if (!alpha || !gamma) return {f};
        // The product is (alpha x^2 + gamma)^2 - (beta x)^2, so matching x^2 requires beta^2 = 2
        // alpha gamma - b. For x^4 + 4 this is 4, giving x^2 + 2x + 2 and x^2 - 2x + 2.
        const auto beta = exact_rational_sqrt(Rational(2) * *alpha * *gamma - b);
        if (!beta) return {f};
        const PolyQ x2 = x * x;
        const PolyQ base = x2 * *alpha + constant_poly(f, *gamma);
        const PolyQ bx = x * *beta;
        return {base + bx, base - bx};
    }
    std::vector<PolyQ> out;
    for (const auto& q : o) {
        // Skips the constant entry that factor_quadratic may append; a is put back at the end
        // instead.
        if (q.total_degree() != 1) continue;
        // q = u*y + v: the root y = -v/u.
        Rational u, v;
        for (const auto& t : q.terms()) (t.exponents.total_degree() == 1 ? u : v) = t.coefficient;
        // Dividing by u removes any scaling of q, so the factors pushed below are all monic in x.
        const Rational r = -v / u;
        if (const auto s = exact_rational_sqrt(r)) {
            out.push_back(linear_factor(*s, f));
            out.push_back(linear_factor(-*s, f));
        } else {
            out.push_back(x * x - constant_poly(f, r));
        }
    }
    if (out.empty()) return {f};
    // Restores the leading coefficient: 4x^4 - 5x^2 + 1 has y roots 1 and 1/4, giving x - 1, x +
    // 1, x - 1/2, x + 1/2 and then 4.
    if (!a.is_one()) out.push_back(constant_poly(f, a));
    return out;
}

}  // namespace orvanel
