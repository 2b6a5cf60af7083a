#include "factor/factor_poly.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "factor/closed_forms.h"
#include "factor/cyclotomic.h"
#include "factor/factor_internal.h"
#include "factor/mod_p.h"
#include "factor/poly_dense.h"
#include "factor/square_free.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

namespace {

/// Coefficient of the lex-greatest term (terms are stored in ascending lex
/// order); lex is a monomial order, so it is multiplicative.
const Rational& lex_leading(const PolyQ& f) { return f.terms().back().coefficient; }

/// Makes the product of L equal f by adjusting (or appending) a trailing
/// constant entry.
void settle_constant(const PolyQ& f, std::vector<PolyQ>& L) {
    if (f.is_zero() || L.empty()) return;
    Rational prod = Rational::one();
    for (const auto& q : L) {
        if (q.is_zero()) return;
        prod *= lex_leading(q);
    }
    const Rational k = lex_leading(f) / prod;
    if (k.is_one()) return;
    if (L.back().is_constant() && L.size() > 1) {
        Rational c = L.back().constant_term() * k;
        if (c.is_one()) L.pop_back();
        else L.back() = PolyQ(f.variables(), c);
        return;
    }
    L.push_back(PolyQ(f.variables(), k));
}

/// Appends the non-constant entries of `from` to `to`, each `times` times.
void append_factors(std::vector<PolyQ>& to, const std::vector<PolyQ>& from, int32_t times = 1) {
    for (const auto& q : from) {
        if (q.is_constant()) continue;
        for (int32_t i = 0; i < times; ++i) to.push_back(q);
    }
}

/// Variables with a positive exponent somewhere in f.
std::vector<std::size_t> occurring_variables(const PolyQ& f) {
    std::vector<std::size_t> out;
    for (std::size_t v = 0; v < f.num_variables(); ++v)
        for (const auto& t : f.terms())
            if (t.exponents.get(v) > 0) {
                out.push_back(v);
                break;
            }
    return out;
}

/// True when gcd(f, f') = 1 is proved by one word-sized prime: the gcd over Q
/// reduces to a divisor of the gcd modulo any prime not dividing lc(f) * deg f.
bool square_free_by_modular_test(const zpoly::ZCoeffs& fz) {
    static constexpr uint64_t primes[] = {2147483647u, 2147483629u, 2147483587u};
    for (uint64_t p : primes) {
        const nmod::Field F{p};
        if (F.from_mpz(fz.back()) == 0) continue;
        const nmod::Coeffs m = zpoly::to_nmod(F, fz);
        return nmod::degree(nmod::gcd(F, m, nmod::derivative(F, m))) == 0;
    }
    return false;
}

bool is_small_prime(uint64_t n) {
    if (n < 2) return false;
    for (uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

/// Usable primes whose modular factor counts are compared.
inline constexpr int kPrimesCompared = 5;
/// Primes tried after the table when fewer of it are usable.
inline constexpr int kMaxExtraPrimes = 1000;

/// The square-free primitive integer polynomial wz factored modulo the prime
/// that gives the fewest modular factors among the first usable ones (odd,
/// not dividing the leading coefficient, keeping wz square-free). Empty when
/// some prime proves wz irreducible (one modular factor).
struct ModularImage {
    uint64_t p = 0;
    std::vector<nmod::Coeffs> factors;
};

ModularImage choose_prime(const zpoly::ZCoeffs& wz) {
    uint64_t best_p = 0;
    std::vector<nmod::DegreeProduct> best_ddf;
    std::size_t best_count = 0;
    int usable = 0, extra = 0;
    std::size_t index = 0;
    uint64_t p = 0;
    while (usable < kPrimesCompared) {
        check_wall_clock();
        if (index < std::size(factor_prime_table)) {
            p = static_cast<uint64_t>(factor_prime_table[index++]);
            // Equal-degree splitting takes odd primes.
            if (p == 2) continue;
        } else {
            if (best_p != 0 || extra >= kMaxExtraPrimes) break;
            do ++p; while (!is_small_prime(p));
            ++extra;
        }
        const nmod::Field F{p};
        if (F.from_mpz(wz.back()) == 0) continue;
        const nmod::Coeffs m = nmod::make_monic(F, zpoly::to_nmod(F, wz));
        if (nmod::degree(nmod::gcd(F, m, nmod::derivative(F, m))) > 0) continue;
        ++usable;
        std::vector<nmod::DegreeProduct> ddf = nmod::distinct_degree_frobenius(F, m);
        const std::size_t count = nmod::count_factors(ddf);
        // Irreducible modulo a prime of good reduction: irreducible over Q.
        if (count <= 1) return {};
        if (best_p == 0 || count < best_count) {
            best_p = p;
            best_ddf = std::move(ddf);
            best_count = count;
        }
    }
    if (best_p == 0)
        throw Error(kErrLimit, "factor_poly: no prime up to " + std::to_string(p) +
                                   " keeps the polynomial square-free with its degree");
    const nmod::Field F{best_p};
    ModularImage out{best_p, {}};
    std::mt19937 engine(2654435769u);
    for (auto& dp : best_ddf) {
        if (nmod::degree(dp.product) == dp.degree) {
            out.factors.push_back(std::move(dp.product));
            continue;
        }
        for (auto& g : nmod::equal_degree_factor(F, dp.product, dp.degree, engine)) out.factors.push_back(std::move(g));
    }
    return out;
}

std::vector<PolyQ> modular_path(const PolyQ& f) {
    const Rational c = f.content();
    const PolyQ pp = f.primitive_part();
    const zpoly::ZCoeffs wz = factor_detail::to_zcoeffs(pp);
    const ModularImage image = choose_prime(wz);
    if (image.factors.size() <= 1) return {f};
    const factor_detail::Recombination rec =
        factor_detail::hensel_recombine(wz, image.factors, nmod::Field{image.p});
    if (rec.factors.size() <= 1) return {f};
    std::vector<PolyQ> out;
    for (const auto& z : rec.factors) {
        if (zpoly::degree(z) < 1) continue;
        out.push_back(factor_detail::from_zcoeffs(z, f.variables(), 0, f.parameter()));
    }
    if (!out.empty() && !c.is_zero() && !c.is_one()) out.front() = out.front() * c;
    return out;
}

/// Rational roots of f (degree >= 5) stripped as linear factors, the rest
/// factored again; nothing when no candidate is a root.
/// False when some small prime not dividing the leading coefficient leaves
/// the integer polynomial fz without a root modulo p: a rational root r = a/b
/// has b dividing the leading coefficient, so r mod p would be one.
bool may_have_rational_root(const zpoly::ZCoeffs& fz) {
    int usable = 0;
    // Primes above 100 rarely divide the discriminant, where roots coincide.
    for (uint64_t p : {101u, 103u, 107u, 109u, 113u, 127u, 131u, 137u}) {
        const nmod::Field F{p};
        if (F.from_mpz(fz.back()) == 0) continue;
        const nmod::Coeffs m = nmod::make_monic(F, zpoly::to_nmod(F, fz));
        if (m.size() < 2) continue;
        if (m[0] == 0) return true;  // the root 0 modulo p
        nmod::Coeffs xp = nmod::powmod_x(F, p, m);
        xp = nmod::sub(F, xp, nmod::Coeffs{0, 1});
        if (nmod::degree(nmod::gcd(F, m, xp)) == 0) return false;
        if (++usable == 4) break;
    }
    return true;
}

std::optional<std::vector<PolyQ>> strip_rational_roots(const PolyQ& f) {
    if (!f.constant_term().is_zero() && !may_have_rational_root(factor_detail::to_integer_zcoeffs(f)))
        return std::nullopt;
    const auto candidates = rational_root_candidates_bounded(f);
    if (!candidates) return std::nullopt;
    PolyQ g = f;
    zpoly::ZCoeffs gz = factor_detail::to_integer_zcoeffs(g);
    std::vector<PolyQ> L;
    for (const auto& r : *candidates) {
        while (sgn(zpoly::homogeneous_value(gz, r.num(), r.den())) == 0) {
            PolyQ lin = linear_factor(r, f);
            g = poly_div(g, lin);
            gz = factor_detail::to_integer_zcoeffs(g);
            L.push_back(std::move(lin));
            if (g.is_constant()) break;
        }
        if (g.is_constant()) break;
    }
    if (L.empty()) return std::nullopt;
    append_factors(L, factor_poly(g));
    return L;
}

/// x^n - 1 and x^n + 1 (times a constant) as their cyclotomic factors: the
/// linear ones first, x + 1 before x - 1 as the rational roots come, then by
/// increasing order. The constant is settled by the caller.
std::optional<std::vector<PolyQ>> cyclotomic_path(const PolyQ& f) {
    const auto cyclotomics = factor_detail::cyclotomic_factors(factor_detail::to_zcoeffs(f.primitive_part()));
    if (!cyclotomics) return std::nullopt;
    std::vector<PolyQ> linear, rest;
    for (const auto& z : *cyclotomics) {
        PolyQ q = factor_detail::from_zcoeffs(z, f.variables(), 0, f.parameter());
        (zpoly::degree(z) == 1 ? linear : rest).push_back(std::move(q));
    }
    std::reverse(linear.begin(), linear.end());
    linear.insert(linear.end(), rest.begin(), rest.end());
    return linear;
}

std::vector<PolyQ> factor_univariate(const PolyQ& f) {
    // Repeated factors.
    const PolyQ d = f.derivative();
    if (!d.is_zero() && !square_free_by_modular_test(factor_detail::to_integer_zcoeffs(f))) {
        const PolyQ g = poly_gcd(f, d);
        if (!g.is_constant()) {
            std::vector<PolyQ> out;
            for (const auto& pf : square_free_decomposition(f)) append_factors(out, factor_poly(pf.factor), pf.multiplicity);
            const Rational c = f.content();
            if (!c.is_zero() && !c.is_one()) out.push_back(PolyQ(f.variables(), c));
            return out;
        }
    }
    const uint32_t D = f.total_degree();
    if (D == 1) return {f};
    if (D == 2) return factor_quadratic(f);
    if (D == 3) {
        std::vector<PolyQ> L = factor_cubic(f);
        return L.size() > 1 ? L : modular_path(f);
    }
    if (D == 4) {
        bool biquadratic = true;
        for (const auto& t : f.terms()) {
            const uint32_t e = t.exponents.total_degree();
            biquadratic = biquadratic && (e == 0 || e == 2 || e == 4);
        }
        if (biquadratic) {
            std::vector<PolyQ> L = factor_biquadratic(f);
            return L.size() > 1 ? L : modular_path(f);
        }
        const auto candidates = rational_root_candidates_bounded(f);
        if (candidates) {
            const zpoly::ZCoeffs fz = factor_detail::to_integer_zcoeffs(f);
            for (const auto& r : *candidates) {
                if (sgn(zpoly::homogeneous_value(fz, r.num(), r.den())) != 0) continue;
                PolyQ lin = linear_factor(r, f);
                std::vector<PolyQ> L{lin};
                append_factors(L, factor_poly(poly_div(f, lin)));
                return L;
            }
        }
        return modular_path(f);
    }
    if (auto L = cyclotomic_path(f)) return std::move(*L);
    if (auto L = strip_rational_roots(f)) return std::move(*L);
    return modular_path(f);
}

std::vector<PolyQ> factor_poly_unsettled(const PolyQ& f) {
    if (f.is_zero() || f.is_constant()) return {f};
    if (f.leading_coefficient() < Rational::zero()) return factor_poly(f * Rational(-1));
    if (f.num_variables() >= 2) {
        const std::vector<std::size_t> occ = occurring_variables(f);
        // Two or more occurring variables are the multivariate factorizer's.
        if (occ.size() >= 2) return {f};
        const std::vector<std::string> one{f.variables()[occ.empty() ? 0 : occ.front()]};
        std::vector<PolyQ> out;
        for (const auto& q : factor_poly(f.with_variables(one))) out.push_back(q.with_variables(f.variables()));
        return out;
    }
    if (f.total_degree() > kMaxModularDegree)
        throw Error(kErrLimit, "factor_poly: the degree " + std::to_string(f.total_degree()) +
                                   " is above the limit of " + std::to_string(kMaxModularDegree) + " for factoring");
    return factor_univariate(f);
}

}  // namespace

std::vector<PolyQ> factor_poly(const PolyQ& f) {
    std::vector<PolyQ> L = factor_poly_unsettled(f);
    settle_constant(f, L);
    return L;
}

std::vector<PolyQ> factor_polynomial(const PolyQ& f, std::function<void()> callback) {
    (void)callback;
    return factor_poly(f);
}

}  // namespace orvanel
