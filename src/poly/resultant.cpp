#include "poly/resultant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/word_mod.h"

namespace orvanel {

namespace {

Rational coefficient_at(const PolyQ& f, int k) {
    for (const auto& t : f.terms())
        if (t.exponents.get(0) == k) return t.coefficient;
    return Rational(0);
}

// Integer coefficients F[k] of x^k of f times the lcm L of its denominators.
std::vector<mpz_class> integer_coefficients(const PolyQ& f, std::uint32_t degree, mpz_class& L) {
    L = 1;
    for (const auto& t : f.terms())
        if (!t.coefficient.is_integer()) mpz_lcm(L.get_mpz_t(), L.get_mpz_t(), t.coefficient.den().get_mpz_t());
    std::vector<mpz_class> F(std::size_t{degree} + 1);
    for (const auto& t : f.terms()) {
        auto& c = F[static_cast<std::size_t>(t.exponents.get(0))];
        mpz_divexact(c.get_mpz_t(), L.get_mpz_t(), t.coefficient.den().get_mpz_t());
        c *= t.coefficient.num();
    }
    return F;
}

// log2 of the Euclidean norm of an integer vector (an upper bound, rounded up).
double log2_norm(const std::vector<mpz_class>& c) {
    double top = 0;
    for (const auto& z : c) top = std::max(top, static_cast<double>(mpz_sizeinbase(z.get_mpz_t(), 2)));
    // Every entry is below 2^top.
    return top + 0.5 * std::log2(static_cast<double>(c.size()));
}

// The resultant of integer polynomials by images modulo word primes, joined by
// Chinese remaindering until the product of the primes exceeds twice
// Hadamard's bound |res| <= |F|^m |G|^n. Primes dividing a leading
// coefficient are skipped, so every image is the resultant's residue.
mpz_class integer_resultant(const std::vector<mpz_class>& F, const std::vector<mpz_class>& G) {
    const double n = static_cast<double>(F.size() - 1), m = static_cast<double>(G.size() - 1);
    const auto bound = static_cast<std::size_t>(std::ceil(m * log2_norm(F) + n * log2_norm(G))) + 2;
    wordmod::CrtLift lift;
    lift.reset(1);
    wordmod::Coeffs a(F.size()), b(G.size());
    for (std::size_t k = 0; lift.modulus_bits() <= bound; ++k) {
        check_wall_clock();
        const wordmod::Field P(wordmod::word_prime(k));
        for (std::size_t i = 0; i < F.size(); ++i) a[i] = P.reduce(F[i].get_mpz_t());
        for (std::size_t i = 0; i < G.size(); ++i) b[i] = P.reduce(G[i].get_mpz_t());
        if (a.back() == 0 || b.back() == 0) continue;
        lift.add_image(P, {wordmod::resultant(P, a, b)});
    }
    return lift.values()[0];
}

}  // namespace

Rational poly_resultant(const PolyQ& f, const PolyQ& g, std::uint64_t max_degree_sum) {
    if (f.num_variables() != 1 || g.num_variables() != 1)
        throw Error(kErrUnsupported, "resultant requires univariate polynomials", Span{});
    if (f.is_zero() || g.is_zero()) return Rational(0);
    const std::uint32_t n = f.total_degree();
    const std::uint32_t m = g.total_degree();
    if (std::uint64_t{n} + m > max_degree_sum)
        throw Error(kErrLimit, "resultant: the degrees " + std::to_string(n) + " and " + std::to_string(m) +
                                   " add up to more than " + std::to_string(max_degree_sum), Span{});
    mpz_class Lf, Lg;
    const std::vector<mpz_class> F = integer_coefficients(f, n, Lf), G = integer_coefficients(g, m, Lg);
    // res(F / Lf, G / Lg) = res(F, G) / (Lf^m Lg^n).
    mpz_class den, t;
    mpz_pow_ui(den.get_mpz_t(), Lf.get_mpz_t(), m);
    mpz_pow_ui(t.get_mpz_t(), Lg.get_mpz_t(), n);
    den *= t;
    return Rational(integer_resultant(F, G), std::move(den));
}

Rational discriminant(const PolyQ& f, std::uint64_t max_degree_sum) {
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
    Rational r = poly_resultant(f, f.derivative(), max_degree_sum) / f.leading_coefficient();
    return pairs % 2 == 1 ? -r : r;
}

}  // namespace orvanel
