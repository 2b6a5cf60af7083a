#include "factor/power_root.h"

#include <gmpxx.h>

#include <numeric>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/multivariate_util.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"

namespace orvanel {
namespace {

/// p^k by repeated products (k >= 1).
PolyQ root_power(const PolyQ& p, std::uint32_t k) {
    PolyQ out = p;
    for (std::uint32_t i = 1; i < k; ++i) {
        check_wall_clock();
        out = out * p;
    }
    return out;
}

/// The coefficient of x^e of p, x the variable at v, over p's list.
PolyQ coefficient_of_power(const PolyQ& p, std::size_t v, std::uint32_t e) {
    PolyQ::TermList terms;
    for (const auto& t : p.terms()) {
        if (static_cast<std::uint32_t>(t.exponents.get(v)) != e) continue;
        Monomial m = t.exponents;
        m.set(v, 0);
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms(p.variables(), 0, p.parameter(), std::move(terms));
}

/// x^e over p's list times p.
PolyQ times_power_of(const PolyQ& p, std::size_t v, std::uint32_t e) {
    PolyQ::TermList terms;
    for (const auto& t : p.terms()) {
        Monomial m = t.exponents;
        m.set(v, m.get(v) + static_cast<int>(e));
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms(p.variables(), 0, p.parameter(), std::move(terms));
}

/// a / b exactly, or nothing.
std::optional<PolyQ> root_quotient(const PolyQ& a, const PolyQ& b) {
    if (a.is_zero()) return a;
    try {
        return exact_divide_multivariate(a, b);
    } catch (const Error& e) {
        if (e.code() == kErrDomain || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
}

std::optional<PolyQ> root_of(const PolyQ& f, std::uint32_t k, bool verify) {
    if (f.is_zero()) return f;
    if (f.is_constant()) {
        const Rational c = f.constant_term();
        if (!c.is_integer() || (k % 2 == 0 && c < Rational::zero())) return std::nullopt;
        mpz_class r;
        if (mpz_root(r.get_mpz_t(), c.num().get_mpz_t(), k) == 0) return std::nullopt;
        return factor_detail::constant_poly(f, Rational(r, mpz_class(1)));
    }
    std::size_t x = f.num_variables();
    for (std::size_t v = 0; v < f.num_variables(); ++v)
        if (f.degree_in(v) > 0 && (x == f.num_variables() || f.degree_in(v) < f.degree_in(x))) x = v;
    const std::uint32_t D = f.degree_in(x);
    if (D % k != 0) return std::nullopt;
    const std::uint32_t d = D / k;
    // The lowest power of x in f is k times q's.
    std::uint32_t low = D;
    for (const auto& t : f.terms()) low = std::min<std::uint32_t>(low, t.exponents.get(x));
    if (low % k != 0) return std::nullopt;
    const auto top = root_of(coefficient_of_power(f, x, D), k, false);
    if (!top || top->is_zero()) return std::nullopt;
    // f's coefficient of x^(D-j) = k top^(k-1) q_(d-j) + that of (the part of q found)^k.
    const PolyQ divisor = root_power(*top, k - 1) * Rational(static_cast<std::int32_t>(k));
    PolyQ q = times_power_of(*top, x, d);
    for (std::uint32_t j = 1; j <= d - low / k; ++j) {
        check_wall_clock();
        const PolyQ residual = coefficient_of_power(f, x, D - j) - coefficient_of_power(root_power(q, k), x, D - j);
        const auto next = root_quotient(residual, divisor);
        if (!next) return std::nullopt;
        if (!next->is_zero()) q = q + times_power_of(*next, x, d - j);
    }
    if (verify && !(root_power(q, k) == f)) return std::nullopt;
    return q;
}

}  // namespace

std::optional<PolyQ> exact_power_root(const PolyQ& f, std::uint32_t k) {
    if (k < 2) return std::nullopt;
    return root_of(f, k, true);
}

std::optional<std::vector<PolyQ>> factor_perfect_power(const PolyQ& f) {
    if (f.is_zero() || f.is_constant()) return std::nullopt;
    // k divides every variable's degree and its lowest exponent.
    std::uint32_t g = 0;
    for (std::size_t v = 0; v < f.num_variables(); ++v) {
        if (f.degree_in(v) == 0) continue;
        std::uint32_t low = f.degree_in(v);
        for (const auto& t : f.terms()) low = std::min<std::uint32_t>(low, t.exponents.get(v));
        g = std::gcd(g, std::gcd(f.degree_in(v), low));
    }
    if (g < 2) return std::nullopt;
    // The primitive integer multiple with a positive leading coefficient.
    PolyQ h = f.primitive_part();
    std::size_t x = f.num_variables();
    for (std::size_t v = 0; v < f.num_variables(); ++v)
        if (f.degree_in(v) > 0 && (x == f.num_variables() || f.degree_in(v) < f.degree_in(x))) x = v;
    if (factor_detail::leading_in(h, x).leading_coefficient() < Rational::zero()) h = h * Rational(-1);
    // The largest k: each prime of g as often as it divides.
    std::uint32_t k = 1;
    PolyQ q = h;
    std::vector<std::uint32_t> primes;
    for (std::uint32_t p = 2, rest = g; rest > 1; ++p) {
        if (std::uint64_t{p} * p > rest) p = rest;
        if (rest % p != 0) continue;
        primes.push_back(p);
        while (rest % p == 0) rest /= p;
    }
    for (const std::uint32_t p : primes) {
        for (std::uint32_t rest = g / k; rest % p == 0; rest /= p) {
            const auto root = exact_power_root(q, p);
            if (!root) break;
            q = *root;
            k *= p;
            if (factor_detail::leading_in(q, x).leading_coefficient() < Rational::zero()) q = q * Rational(-1);
        }
    }
    if (k < 2) return std::nullopt;
    std::vector<PolyQ> out;
    for (const PolyQ& r : factor_dispatch(q))
        if (!r.is_constant()) out.insert(out.end(), k, r);
    PolyQ all = factor_detail::constant_poly(f, Rational::one());
    for (const PolyQ& r : out) {
        check_wall_clock();
        all = all * r;
    }
    const Rational at = all.coefficient(f.terms().front().exponents);
    if (out.empty() || at.is_zero()) return std::nullopt;
    const Rational ratio = f.terms().front().coefficient / at;
    if (!(all * ratio == f)) return std::nullopt;
    if (!ratio.is_one()) out.push_back(factor_detail::constant_poly(f, ratio));
    return out;
}

}  // namespace orvanel
