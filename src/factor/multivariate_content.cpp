#include "factor/multivariate_content.h"

#include <algorithm>
#include <random>
#include <tuple>
#include <utility>

#include "factor/factor_multivariate.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel::factor_detail {
namespace {

/// Points at which a candidate's image must divide f's before the exact division.
constexpr int kContentImagePoints = 2;

/// The coefficients of f as a polynomial in the variable at v, over f's list
/// (the exponent at v cleared), zero ones left out.
std::vector<PolyQ> coefficients_in_variable(const PolyQ& f, std::size_t v) {
    std::vector<PolyQ::TermList> parts(f.degree_in(v) + 1);
    for (const auto& t : f.terms()) {
        Monomial m = t.exponents;
        m.set(v, 0);
        parts[static_cast<std::size_t>(t.exponents.get(v))].push_back({std::move(m), t.coefficient});
    }
    std::vector<PolyQ> out;
    for (auto& terms : parts)
        if (!terms.empty()) out.push_back(PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(terms)));
    return out;
}

/// Dense coefficients in the variable at t of p with every other variable set
/// to its value in `point`, lowest degree first, trailing zeros dropped.
std::vector<Rational> content_image(const PolyQ& p, std::size_t t, const std::vector<Rational>& point) {
    std::vector<std::vector<Rational>> powers(point.size(), std::vector<Rational>{Rational::one()});
    std::vector<Rational> c(p.degree_in(t) + 1, Rational::zero());
    for (const auto& term : p.terms()) {
        Rational value = term.coefficient;
        for (std::size_t j = 0; j < point.size() && !value.is_zero(); ++j) {
            const auto e = static_cast<std::uint32_t>(term.exponents.get(j));
            if (j == t || e == 0) continue;
            std::vector<Rational>& pw = powers[j];
            while (pw.size() <= e) pw.push_back(pw.back() * point[j]);
            value *= pw[e];
        }
        c[static_cast<std::size_t>(term.exponents.get(t))] += value;
    }
    while (!c.empty() && c.back().is_zero()) c.pop_back();
    return c;
}

/// Whether b divides a, both dense in one variable. Pre: b not zero.
bool dense_divides(std::vector<Rational> a, const std::vector<Rational>& b) {
    const Rational inverse = Rational::one() / b.back();
    for (std::size_t top = a.size(); top >= b.size(); --top) {
        const Rational q = a[top - 1] * inverse;
        if (q.is_zero()) continue;
        const std::size_t shift = top - b.size();
        for (std::size_t j = 0; j < b.size(); ++j) a[shift + j] -= q * b[j];
    }
    for (std::size_t i = 0; i + 1 < b.size() && i < a.size(); ++i)
        if (!a[i].is_zero()) return false;
    return true;
}

/// f / p when p divides f exactly (checked by multiplying back), else nothing.
/// A p that is not a factor mostly fails on the images in one of its
/// variables at once, before any exact division.
std::optional<PolyQ> quotient_if_divides(const PolyQ& f, const PolyQ& p, std::mt19937& rng) {
    std::size_t t = 0;
    while (t < p.num_variables() && p.degree_in(t) == 0) ++t;
    if (t < p.num_variables()) {
        std::uniform_int_distribution<int> value(-1000, 1000);
        std::vector<Rational> point(f.num_variables());
        for (int k = 0; k < kContentImagePoints; ++k) {
            check_wall_clock();
            for (auto& a : point) a = Rational(value(rng));
            const std::vector<Rational> pi = content_image(p, t, point);
            if (pi.empty()) continue;  // p vanishes there: no evidence
            if (!dense_divides(content_image(f, t, point), pi)) return std::nullopt;
        }
    }
    try {
        PolyQ q = exact_divide_multivariate(f, p);
        if (q.is_zero() || p * q != f) return std::nullopt;
        return q;
    } catch (const Error& e) {
        if (e.code() == kErrDomain || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
}

/// p over like's list, order code 0, primitive with a positive leading coefficient.
PolyQ normalized_factor(const PolyQ& p, const PolyQ& like) {
    PolyQ q = p.with_variables(like.variables()).primitive_part();
    q.set_order_code(0);
    q.set_block_size(0);
    if (q.leading_coefficient() < Rational::zero()) q = q * Rational(-1);
    return q;
}

}  // namespace

ContentSplit split_monomial_content(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    ContentSplit out{{}, f};
    if (f.is_zero()) return out;
    std::vector<int> least(n, 0);
    bool first = true;
    for (const auto& t : f.terms()) {
        for (std::size_t i = 0; i < n; ++i) least[i] = first ? t.exponents.get(i) : std::min(least[i], t.exponents.get(i));
        first = false;
    }
    if (std::all_of(least.begin(), least.end(), [](int e) { return e == 0; })) return out;
    PolyQ::TermList terms;
    terms.reserve(f.size());
    for (const auto& t : f.terms()) {
        Monomial m;
        m.resize(n, 0);
        for (std::size_t i = 0; i < n; ++i) m.set(i, t.exponents.get(i) - least[i]);
        terms.push_back({std::move(m), t.coefficient});
    }
    out.cofactor = PolyQ::from_terms(f.variables(), f.order_code(), f.parameter(), std::move(terms));
    out.cofactor.set_block_size(f.block_size());
    for (std::size_t i = 0; i < n; ++i) {
        if (least[i] == 0) continue;
        Monomial m;
        m.resize(n, 0);
        m.set(i, 1);
        PolyQ::TermList one;
        one.push_back({std::move(m), Rational::one()});
        const PolyQ variable = PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(one));
        out.factors.insert(out.factors.end(), static_cast<std::size_t>(least[i]), variable);
    }
    return out;
}

bool may_have_content(const PolyQ& f, std::size_t v) {
    const std::vector<PolyQ> coefficients = coefficients_in_variable(f, v);
    if (coefficients.size() == 1) return !coefficients.front().is_constant();
    for (std::size_t t = 0; t < f.num_variables(); ++t) {
        if (t == v || f.degree_in(t) == 0) continue;
        bool decided = false;
        for (int attempt = 0; attempt < 4 && !decided; ++attempt) {
            check_wall_clock();
            PolyQ g;
            bool degrees_kept = true;
            for (const PolyQ& c : coefficients) {
                PolyQ image = c;
                for (std::size_t j = f.num_variables(); j-- > 0;)
                    if (j != t) image = image.substitute_variable(j, Rational(int(j) * 3 + attempt * 7 + 2));
                if (image.total_degree() != c.degree_in(t)) {
                    degrees_kept = false;
                    break;
                }
                g = g.is_zero() ? image : poly_gcd(g, image);
                if (g.total_degree() == 0) break;
            }
            if (!degrees_kept) continue;
            if (g.total_degree() > 0) return true;
            decided = true;
        }
        if (!decided) return true;
    }
    return false;
}

std::optional<ContentSplit> split_content(const PolyQ& f, std::size_t v) {
    ContentSplit out{{}, f};
    const std::vector<PolyQ> coefficients = coefficients_in_variable(f, v);
    if (coefficients.empty()) return out;
    // The content divides the smallest coefficient, whose factorization is cheap
    // next to a gcd of all of them.
    const auto smallest = std::min_element(coefficients.begin(), coefficients.end(), [](const PolyQ& a, const PolyQ& b) {
        return std::make_tuple(a.size(), a.total_degree()) < std::make_tuple(b.size(), b.total_degree());
    });
    if (smallest->is_constant()) return out;
    // Candidates: the variables dividing that coefficient, then the factors of
    // the rest of it, each once.
    const ContentSplit monomial = split_monomial_content(*smallest);
    std::vector<PolyQ> candidates;
    const auto add_candidate = [&](const PolyQ& q) {
        if (q.is_constant()) return;
        PolyQ p = normalized_factor(q, f);
        if (std::find(candidates.begin(), candidates.end(), p) == candidates.end()) candidates.push_back(std::move(p));
    };
    for (const PolyQ& q : monomial.factors) add_candidate(q);
    if (!monomial.cofactor.is_constant()) {
        std::vector<PolyQ> parts;
        try {
            parts = factor_dispatch(monomial.cofactor);
        } catch (const Error& e) {
            if (e.code() == kErrLimit) return std::nullopt;
            throw;
        }
        for (const PolyQ& q : parts) add_candidate(q);
    }
    std::mt19937 rng(20261217u);
    for (const PolyQ& p : candidates)
        while (auto q = quotient_if_divides(out.cofactor, p, rng)) {
            out.factors.push_back(p);
            out.cofactor = std::move(*q);
        }
    return out;
}

}  // namespace orvanel::factor_detail
