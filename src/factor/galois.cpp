#include "factor/galois.h"

#include <algorithm>
#include <optional>

#include "factor/factor_integer.h"
#include "factor/factor_mod_p.h"
#include "factor/factor_poly.h"
#include "factor/square_free.h"
#include "kernel/int_util.h"
#include "poly/poly_div.h"
#include "poly/resultant.h"

namespace orvanel {

namespace {

using Pattern = std::vector<int32_t>;

constexpr int64_t kPatternPrimeBound = 300;

bool is_rational_square(const Rational& q) {
    return q >= Rational::zero() && is_perfect_square(q.num()) && is_perfect_square(q.den());
}

int32_t degree_of(const PolyQ& f) { return static_cast<int32_t>(f.total_degree()); }

// Ascending degrees of the irreducible factors of f over Q (each listed once
// per multiplicity); constant entries are left out.
Pattern factor_degrees_over_q(const PolyQ& f) {
    Pattern out;
    for (const PolyQ& q : factor_polynomial(f))
        if (!q.is_constant()) out.push_back(degree_of(q));
    std::sort(out.begin(), out.end());
    return out;
}

// Primes below kPatternPrimeBound for which g reduces to a square-free
// polynomial of full degree: p divides no coefficient denominator and not the
// discriminant's numerator.
std::vector<int64_t> good_primes(const PolyQ& g, const Rational& disc) {
    std::vector<int64_t> out;
    for (int64_t p = 2; p <= kPatternPrimeBound; ++p) {
        if (!is_probable_prime(mpz_class(static_cast<unsigned long>(p)))) continue;
        if (mpz_divisible_ui_p(disc.num().get_mpz_t(), static_cast<unsigned long>(p))) continue;
        bool bad = false;
        for (const auto& t : g.terms())
            if (mpz_divisible_ui_p(t.coefficient.den().get_mpz_t(), static_cast<unsigned long>(p))) bad = true;
        if (!bad) out.push_back(p);
    }
    return out;
}

// Coefficients c[0..n] of the univariate g (c[k] of x^k).
std::vector<Rational> dense_coefficients(const PolyQ& g) {
    std::vector<Rational> c(g.total_degree() + 1, Rational::zero());
    for (const auto& t : g.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
    return c;
}

PolyQ from_dense(const std::vector<std::string>& vars, const std::vector<Rational>& c) {
    PolyQ out(vars, 0, PolyQ::kDefaultParameter);
    for (std::size_t k = 0; k < c.size(); ++k) {
        Monomial m;
        m.resize(vars.size(), 0);
        m.set(0, static_cast<int>(k));
        out.add_term(std::move(m), c[k]);
    }
    return out;
}

// The polynomial of degree n(n-1) whose roots are a_i + t a_j, i != j, over the
// roots a_i of the monic g of degree n: prod_i h(x - a_i) with h(z) =
// t^n g(z / t), by a resultant at n^2 + 1 points and interpolation, divided
// by the diagonal part prod_i (x - (1 + t) a_i).
std::optional<PolyQ> ordered_pair_polynomial(const PolyQ& g, int64_t t) {
    const std::vector<Rational> a = dense_coefficients(g);
    const std::size_t n = a.size() - 1;
    const auto& vars = g.variables();
    const Rational tq = Rational::from_int64(t);
    std::vector<Rational> h(n + 1), diag(n + 1);
    Rational tp = Rational::one(), sp = Rational::one();
    for (std::size_t k = n + 1; k-- > 0;) {
        h[k] = a[k] * tp;
        diag[k] = a[k] * sp;
        tp *= tq;
        sp *= tq + Rational::one();
    }
    const PolyQ y = PolyQ::from_variable(vars, 0);
    const std::size_t points = n * n + 1;
    std::vector<Rational> xs(points), dd(points);
    for (std::size_t i = 0; i < points; ++i) {
        xs[i] = Rational::from_int64(static_cast<int64_t>(i));
        const PolyQ shift = PolyQ(vars, xs[i]) - y;  // x0 - y
        PolyQ value(vars, Rational::zero());
        for (std::size_t k = n + 1; k-- > 0;) value = value * shift + PolyQ(vars, h[k]);
        dd[i] = poly_resultant(g, value);
    }
    // Newton divided differences, then the Newton form expanded.
    for (std::size_t j = 1; j < points; ++j)
        for (std::size_t i = points - 1; i >= j; --i) dd[i] = (dd[i] - dd[i - 1]) / (xs[i] - xs[i - j]);
    PolyQ r(vars, dd[points - 1]);
    for (std::size_t i = points - 1; i-- > 0;) r = r * (y - PolyQ(vars, xs[i])) + PolyQ(vars, dd[i]);
    auto [quotient, rem] = poly_divmod(r, from_dense(vars, diag));
    if (!rem.is_zero()) return std::nullopt;
    return quotient;
}

// Norm of h from Q(sqrt c) to Q after the shift x -> x + sqrt c:
// h(x + u) h(x - u) with u^2 = c, from the Taylor expansion of h.
PolyQ shifted_norm(const PolyQ& h, const Rational& c) {
    PolyQ even(h.variables(), Rational::zero()), odd(h.variables(), Rational::zero());
    PolyQ term = h;  // h^(k) / k!
    Rational power = Rational::one();  // c^floor(k/2)
    for (uint32_t k = 0; !term.is_zero(); ++k) {
        if (k % 2 == 0) {
            even = even + term * power;
        } else {
            odd = odd + term * power;
            power *= c;
        }
        term = term.derivative() / Rational(static_cast<int32_t>(k + 1));
    }
    return even * even - odd * odd * c;
}

GaloisGroupId degree4(const PolyQ& g) {
    const Rational a3 = coefficient_of_degree(g, 3), a2 = coefficient_of_degree(g, 2),
                   a1 = coefficient_of_degree(g, 1), a0 = coefficient_of_degree(g, 0);
    const Rational disc = discriminant(g);
    const bool sq = is_rational_square(disc);
    const Rational four(4);
    const std::vector<std::string> vars{"x"};
    const PolyQ resolvent =
        from_dense(vars, {four * a2 * a0 - a3 * a3 * a0 - a1 * a1, a3 * a1 - four * a0, -a2, Rational::one()});
    std::optional<Rational> root;
    int32_t linear = 0;
    for (const PolyQ& q : factor_polynomial(resolvent)) {
        if (q.total_degree() != 1) continue;
        ++linear;
        if (!root) root = -coefficient_of_degree(q, 0) / coefficient_of_degree(q, 1);
    }
    if (sq) return linear == 3 ? kGaloisV4 : linear == 0 ? kGaloisA4 : kGaloisUnknown;
    if (linear == 0) return kGaloisS4;
    if (linear != 1) return kGaloisUnknown;
    // The two quadratics x^2 - r x + a0 and x^2 + a3 x + (a2 - r) split over
    // Q(sqrt disc) exactly for the cyclic group.
    const Rational& r = *root;
    const bool cyclic = is_rational_square((r * r - four * a0) * disc) &&
                        is_rational_square((a3 * a3 - four * (a2 - r)) * disc);
    return cyclic ? kGaloisC4 : kGaloisD4;
}

}  // namespace

const char* galois_group_name(int32_t id) {
    static const char* const names[] = {"C1", "C2", "A3", "V4", "C4", "S3", "D4", "A4",
                                        "S4", "C5", "D5", "F20", "A5", "S5", "A6", "S6"};
    return id >= 0 && id < 16 ? names[id] : "Unknown";
}

bool discriminant_is_square(const PolyQ& g) { return is_rational_square(discriminant(g)); }

Rational coefficient_of_degree(const PolyQ& g, int32_t k) {
    for (const auto& t : g.terms())
        if (t.exponents.get(0) == k) return t.coefficient;
    return Rational::zero();
}

std::vector<int32_t> factor_degree_pattern(const PolyQ& g, int64_t p) {
    PolyQ reduced(g.variables(), g.order_code(), g.parameter());
    const auto up = static_cast<unsigned long>(p);
    for (const auto& t : g.terms()) {
        const auto den = static_cast<int64_t>(mpz_fdiv_ui(t.coefficient.den().get_mpz_t(), up));
        if (den == 0) return {};
        const auto num = static_cast<int64_t>(mpz_fdiv_ui(t.coefficient.num().get_mpz_t(), up));
        const int64_t value = static_cast<int64_t>((static_cast<__int128>(num) * inverse_mod_prime(den, p)) % p);
        if (value != 0) reduced.add_term(t.exponents, Rational::from_int64(value));
    }
    Pattern out;
    for (const PolyQ& q : factor_mod_p(reduced, p))
        if (!q.is_constant()) out.push_back(degree_of(q));
    std::sort(out.begin(), out.end());
    return out;
}

GaloisGroupId galois_group_degree5(const PolyQ& g) {
    const Rational disc = discriminant(g);
    const bool sq = is_rational_square(disc);
    bool three_cycle = false, odd_proof = false;
    for (int64_t p : good_primes(g, disc)) {
        const Pattern pat = factor_degree_pattern(g, p);
        if (pat == Pattern{1, 1, 3}) three_cycle = true;
        if (pat == Pattern{1, 1, 1, 2} || pat == Pattern{2, 3}) odd_proof = true;
        if (three_cycle || odd_proof) break;
    }
    if (sq && three_cycle) return kGaloisA5;
    if (!sq && (three_cycle || odd_proof)) return kGaloisS5;

    std::optional<PolyQ> pairs;
    for (int64_t t : {-1, 2, 3, -2, 5, -3}) {
        pairs = ordered_pair_polynomial(g, t);
        if (pairs && is_square_free(*pairs)) break;
        pairs.reset();
    }
    if (!pairs) return kGaloisUnknown;
    const Pattern orbits = factor_degrees_over_q(*pairs);
    if (sq) {
        if (orbits == Pattern{5, 5, 5, 5}) return kGaloisC5;
        if (orbits == Pattern{10, 10}) return kGaloisD5;
        if (orbits == Pattern{20}) return kGaloisA5;
        return kGaloisUnknown;
    }
    if (orbits != Pattern{20}) return kGaloisUnknown;
    // Over Q(sqrt disc) the group shrinks to its even part: D5 (two orbits on
    // ordered pairs) for F20, A5 (one) for S5.
    for (int32_t s = 1; s <= 5; ++s) {
        const PolyQ norm = shifted_norm(*pairs, Rational(s * s) * disc);
        if (!is_square_free(norm)) continue;
        const Pattern split = factor_degrees_over_q(norm);
        if (split == Pattern{20, 20}) return kGaloisF20;
        if (split == Pattern{40}) return kGaloisS5;
        return kGaloisUnknown;
    }
    return kGaloisUnknown;
}

GaloisGroupId galois_group_degree6(const PolyQ& g) {
    const Rational disc = discriminant(g);
    const bool sq = is_rational_square(disc);
    bool primitive = false, three_cycle = false, transposition = false;
    for (int64_t p : good_primes(g, disc)) {
        const Pattern pat = factor_degree_pattern(g, p);
        if (pat == Pattern{1, 5}) primitive = true;
        if (pat == Pattern{1, 1, 1, 3} || pat == Pattern{1, 2, 3}) three_cycle = true;
        if (pat == Pattern{1, 1, 1, 1, 2} || pat == Pattern{1, 2, 3}) transposition = true;
        if (primitive && (three_cycle || transposition)) return sq ? kGaloisA6 : kGaloisS6;
    }
    return kGaloisUnknown;
}

GaloisGroupId galois_group(const PolyQ& f) {
    if (f.is_zero()) return kGaloisC1;
    const int32_t n = degree_of(f);
    if (n < 2) return kGaloisC1;
    if (n > 6) return kGaloisUnknown;
    const PolyQ g = f.monic();
    discriminant(g);  // Error 400 unless g has exactly one variable
    if (factor_degrees_over_q(g) != Pattern{n}) return kGaloisUnknown;
    switch (n) {
        case 2: return kGaloisC2;
        case 3: return discriminant_is_square(g) ? kGaloisA3 : kGaloisS3;
        case 4: return degree4(g);
        case 5: return galois_group_degree5(g);
        default: return galois_group_degree6(g);
    }
}

}  // namespace orvanel
