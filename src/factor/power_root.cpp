#include "factor/power_root.h"

#include <gmpxx.h>

#include <numeric>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/multivariate_util.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/poly_power.h"

namespace orvanel {
namespace {

/// The coefficients of p in the variable at v, indexed by its exponent, over p's list (the
/// variable's exponent set to 0).
std::vector<PolyQ> coefficients_in(const PolyQ& p, std::size_t v) {
    std::vector<PolyQ::TermList> parts(std::size_t{p.degree_in(v)} + 1);
    for (const auto& t : p.terms()) {
        Monomial m = t.exponents;
        const auto e = static_cast<std::size_t>(m.get(v));
        m.set(v, 0);
        parts[e].push_back({std::move(m), t.coefficient});
    }
    std::vector<PolyQ> out;
    out.reserve(parts.size());
    for (auto& part : parts) out.push_back(PolyQ::from_terms(p.variables(), 0, p.parameter(), std::move(part)));
    return out;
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

// The k-th root q of f, read off as a power series in the variable x of least degree. With
// f = sum b_n x^(low + n) and q = sum a_n x^(low/k + n), comparing coefficients in q f' = k q' f
// gives a_0 = b_0^(1/k) and, for n >= 1,
//     k n b_0 a_n = n a_0 b_n + sum_{i=1}^{n-1} (n - (k+1) i) a_i b_(n-i),
// each a_n from one exact division by b_0: no power of the partial root is formed on the way.
// Only the lowest (D - low)/k + 1 coefficients of f are read, so f = q^k is checked at the end
// (verify), or by the caller.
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
    std::uint32_t low = D;
    for (const auto& t : f.terms()) low = std::min<std::uint32_t>(low, t.exponents.get(x));
    if (D % k != 0 || low % k != 0) return std::nullopt;
    const std::vector<PolyQ> all = coefficients_in(f, x);
    const std::vector<PolyQ> b(all.begin() + low, all.end());
    const std::uint32_t d = (D - low) / k;
    std::vector<PolyQ> a;
    a.reserve(std::size_t{d} + 1);
    {
        auto a0 = root_of(b[0], k, false);
        if (!a0 || a0->is_zero()) return std::nullopt;
        a.push_back(std::move(*a0));
    }
    for (std::uint32_t n = 1; n <= d; ++n) {
        check_wall_clock();
        PolyQ sum = a[0] * b[n] * Rational::from_int64(n);
        for (std::uint32_t i = 1; i < n; ++i) {
            if (a[i].is_zero() || b[n - i].is_zero()) continue;
            const std::int64_t w = std::int64_t{n} - (std::int64_t{k} + 1) * i;
            if (w != 0) sum = sum + a[i] * b[n - i] * Rational::from_int64(w);
        }
        auto next = root_quotient(sum, b[0]);
        if (!next) return std::nullopt;
        a.push_back(*next * (Rational::one() / Rational::from_int64(std::int64_t{k} * n)));
    }
    PolyQ::TermList terms;
    for (std::uint32_t n = 0; n <= d; ++n) {
        PolyQ shifted = times_power_of(a[n], x, low / k + n);
        PolyQ::TermList part = shifted.release_terms();
        terms.insert(terms.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    PolyQ q = PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(terms));
    if (verify && !(power_of_poly(q, k) == f)) return std::nullopt;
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
    // The factors of q multiplied back once, then raised to the k-th power: f must be a
    // constant times that power (k copies multiplied one by one cost k products).
    PolyQ once = factor_detail::constant_poly(f, Rational::one());
    for (const PolyQ& r : factor_dispatch(q)) {
        if (r.is_constant()) continue;
        check_wall_clock();
        out.insert(out.end(), k, r);
        once = once * r;
    }
    if (out.empty()) return std::nullopt;
    const PolyQ all = power_of_poly(once, k);
    const Rational at = all.coefficient(f.terms().front().exponents);
    if (at.is_zero()) return std::nullopt;
    const Rational ratio = f.terms().front().coefficient / at;
    if (!(all * ratio == f)) return std::nullopt;
    if (!ratio.is_one()) out.push_back(factor_detail::constant_poly(f, ratio));
    return out;
}

}  // namespace orvanel
