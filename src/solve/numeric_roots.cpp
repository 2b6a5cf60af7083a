#include "solve/numeric_roots.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "factor/square_free.h"
#include "kernel/error.h"
#include "poly/modular_gcd.h"
#include "poly/root_inclusion.h"

namespace orvanel {

namespace {

std::uint32_t numeric_root_degree(const PolyQ& f) {
    std::uint32_t n = 0;
    for (const auto& t : f.terms()) n = std::max(n, static_cast<std::uint32_t>(t.exponents.get(0)));
    return n;
}

// True when gcd(f, f') is 1 modulo a prime that does not divide the leading coefficient, which
// proves f square-free (reduction can only raise the degree of the gcd). Cheap beside the gcd
// over the rationals, so square-free input skips the decomposition.
bool square_free_modulo_primes(const PolyQ& f) {
    const PolyQ g = f.primitive_part();
    const PolyQ d = g.derivative();
    const std::uint32_t n = g.total_degree();
    for (const std::int64_t p : {2147483647LL, 2147483629LL, 2147483587LL}) {
        SparseModPoly a, b;
        if (!reduce_mod_p(g, mpz_class(static_cast<long>(p)), a) || !reduce_mod_p(d, mpz_class(static_cast<long>(p)), b))
            return false;
        if (a.empty() || a.front().residue == 0 || static_cast<std::uint32_t>(a.front().degree) != n) continue;
        const SparseModPoly h = sparse_gcd_mod_p(a, b, p);
        if (h.size() == 1 && h.front().degree == 0) return true;
    }
    return false;
}

// log2 |q|, within a bit or two (q non-zero).
double rough_log2(const Rational& q) {
    return static_cast<double>(mpz_sizeinbase(q.num().get_mpz_t(), 2)) -
           static_cast<double>(mpz_sizeinbase(q.den().get_mpz_t(), 2));
}

// Moduli of roots the isolation carries: about 2^-900 .. 2^900. Past them the roots are found
// for g(2^s y), whose roots are those of g divided by 2^s; the proof carries over unchanged.
constexpr double kIsolationRangeLog2 = 880.0;
// Most bits the scaling may add to one coefficient (s times the degree).
constexpr double kMaxScalingBits = 100000.0;

// The roots of g (square-free, g(0) != 0), moved into the range of the isolation first when
// the bounds of the root moduli leave it.
std::optional<std::vector<std::complex<double>>> isolated_roots_in_range(const PolyQ& g) {
    std::optional<std::vector<std::complex<double>>> roots = isolated_roots(g);
    if (roots) return roots;
    // Bounds of log2 |root| from the coefficients: below 1 + max (log2|a_k/a_n|)/(n-k) and
    // above -1 - max (log2|a_k/a_0|)/k.
    std::uint32_t n = 0;
    Rational lead, constant;
    for (const auto& t : g.terms()) {
        const auto k = static_cast<std::uint32_t>(t.exponents.get(0));
        if (k >= n) n = k, lead = t.coefficient;
        if (k == 0) constant = t.coefficient;
    }
    if (n < 1 || constant.is_zero()) return std::nullopt;
    const double log_lead = rough_log2(lead), log_constant = rough_log2(constant);
    double high = -1e9, low = 1e9;
    for (const auto& t : g.terms()) {
        const auto k = static_cast<std::uint32_t>(t.exponents.get(0));
        const double a = rough_log2(t.coefficient);
        if (k < n) high = std::max(high, (a - log_lead + 2.0) / static_cast<double>(n - k) + 1.0);
        if (k > 0) low = std::min(low, -(a - log_constant + 2.0) / static_cast<double>(k) - 1.0);
    }
    if (high < kIsolationRangeLog2 && low > -kIsolationRangeLog2) return std::nullopt;
    if (high - low > 2.0 * kIsolationRangeLog2) return std::nullopt;
    const double shift = std::floor((high + low) / 2.0);
    if (std::fabs(shift) * static_cast<double>(n) > kMaxScalingBits) return std::nullopt;
    const auto s = static_cast<long>(shift);
    PolyQ scaled(g.variables(), g.order_code(), g.parameter());
    for (const auto& t : g.terms()) {
        const long e = s * static_cast<long>(t.exponents.get(0));
        mpz_class num = t.coefficient.num(), den = t.coefficient.den();
        if (e >= 0)
            num <<= static_cast<mp_bitcnt_t>(e);
        else
            den <<= static_cast<mp_bitcnt_t>(-e);
        scaled.add_term(t.exponents, Rational(std::move(num), std::move(den)));
    }
    roots = isolated_roots(scaled);
    if (!roots) return std::nullopt;
    for (std::complex<double>& z : *roots) {
        const double re = std::ldexp(z.real(), static_cast<int>(s)), im = std::ldexp(z.imag(), static_cast<int>(s));
        // Beyond the range of doubles, or into their subnormals: no value to give.
        if (!std::isfinite(re) || !std::isfinite(im) || (re != 0.0 && std::fabs(re) < std::numeric_limits<double>::min()) ||
            (im != 0.0 && std::fabs(im) < std::numeric_limits<double>::min()))
            return std::nullopt;
        z = std::complex<double>(re, im);
    }
    return roots;
}

}  // namespace

std::optional<std::vector<std::complex<double>>> certified_polynomial_roots(const PolyQ& f) {
    const std::uint32_t n = numeric_root_degree(f);
    if (n > kMaxNumericRootDegree)
        throw Error(kErrLimit, "numeric roots: degree " + std::to_string(n) + " exceeds maximum " +
                                   std::to_string(kMaxNumericRootDegree));
    // The root 0 exactly, as often as x divides f.
    const auto [h, zeros] = strip_zero_roots(f);
    std::vector<std::complex<double>> out(zeros, std::complex<double>(0.0, 0.0));
    std::vector<PolyFactor> parts;
    if (h.total_degree() > 0 && square_free_modulo_primes(h))
        parts.push_back({h, 1});
    else
        parts = square_free_decomposition(h);
    for (const PolyFactor& part : parts) {
        if (part.factor.total_degree() == 0) continue;
        const std::optional<std::vector<std::complex<double>>> roots = isolated_roots_in_range(part.factor);
        if (!roots) return std::nullopt;
        for (const std::complex<double>& z : *roots) out.insert(out.end(), static_cast<std::size_t>(part.multiplicity), z);
    }
    return out;
}

std::optional<std::vector<std::pair<double, double>>> refined_polynomial_roots(const PolyQ& f) {
    std::vector<std::pair<double, double>> roots;
    if (numeric_root_degree(f) == 0) return roots;
    const std::optional<std::vector<std::complex<double>>> z = certified_polynomial_roots(f);
    if (!z) return std::nullopt;
    roots.reserve(z->size());
    for (const std::complex<double>& c : *z) roots.emplace_back(c.real(), c.imag());
    std::sort(roots.begin(), roots.end());
    return roots;
}

}  // namespace orvanel
