#include "factor/evaluation_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/factor_poly.h"
#include "kernel/error.h"
#include "poly/modular_gcd.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {
namespace {

constexpr int kEvaluationPoints = 40;
constexpr std::uint32_t kMaxFactorDegreeInY = 6;
constexpr std::size_t kMinPointFactors = 2;
constexpr std::size_t kMaxPointFactors = 6;
constexpr std::size_t kMaxCandidatesPerPoint = 8;
constexpr std::size_t kMaxCombinations = 2000;

struct Point {
    Rational a;
    /// Subset products of the image's factors, made monic and scaled to the
    /// leading coefficient of f at a, lifted to f's list; grouped by degree in x.
    std::vector<std::vector<PolyQ>> by_degree;
};

class EvaluationSearch {
public:
    EvaluationSearch(const PolyQ& f, std::size_t ix, std::size_t iy) : f_(f), ix_(ix), iy_(iy) {}

    std::vector<PolyQ> run();

private:
    enum class Image { unusable, usable, irreducible };

    // Coefficients of f as a polynomial in x: polynomials over {y}, indexed by the exponent of x.
    std::vector<PolyQ> coefficients_in_x(const PolyQ& p) const;
    // gcd of the coefficients in x, over {y}.
    PolyQ content_in_x(const PolyQ& p) const;
    // p over {y} (or {x}) with its exponents placed at position `at` of f's list.
    PolyQ lift(const PolyQ& p, std::size_t at) const;
    Image evaluate_and_factor(int a, Point& point) const;
    std::optional<std::vector<PolyQ>> try_combinations(const std::vector<const Point*>& points, std::size_t i) const;
    std::optional<std::vector<PolyQ>> split_with(const PolyQ& g) const;

    const PolyQ& f_;
    std::size_t ix_, iy_;
};

PolyQ constant_poly(const PolyQ& like, const Rational& c) {
    PolyQ out(like.variables(), 0, like.parameter());
    Monomial m;
    m.resize(like.num_variables(), 0);
    out.add_term(std::move(m), c);
    return out;
}

// Appends g, or the factors factor_multivariate finds in it; a constant other
// than 1 stays as its own entry so that the product is kept.
void append_refined_factors(const PolyQ& g, std::vector<PolyQ>& out) {
    if (g.is_constant()) {
        if (g != constant_poly(g, Rational(1))) out.push_back(g);
        return;
    }
    std::vector<PolyQ> parts = factor_multivariate(g);
    if (parts.size() < 2) {
        out.push_back(g);
        return;
    }
    for (auto& p : parts) out.push_back(std::move(p));
}

std::vector<PolyQ> EvaluationSearch::coefficients_in_x(const PolyQ& p) const {
    std::vector<PolyQ::TermList> parts(p.degree_in(ix_) + 1);
    for (const auto& t : p.terms()) {
        Monomial m;
        m.resize(1, t.exponents.get(iy_));
        parts[static_cast<std::size_t>(t.exponents.get(ix_))].push_back({std::move(m), t.coefficient});
    }
    std::vector<PolyQ> out;
    out.reserve(parts.size());
    for (auto& terms : parts)
        out.push_back(PolyQ::from_terms({f_.variables()[iy_]}, 0, f_.parameter(), std::move(terms)));
    return out;
}

PolyQ EvaluationSearch::content_in_x(const PolyQ& p) const {
    PolyQ c({f_.variables()[iy_]}, 0, f_.parameter());
    for (PolyQ& coefficient : coefficients_in_x(p)) {
        if (coefficient.is_zero()) continue;
        c = c.is_zero() ? coefficient.monic() : poly_gcd(std::move(c), std::move(coefficient));
        if (c.is_constant()) break;
    }
    return c;
}

PolyQ EvaluationSearch::lift(const PolyQ& p, std::size_t at) const {
    PolyQ::TermList terms;
    terms.reserve(p.size());
    for (const auto& t : p.terms()) {
        Monomial m;
        m.resize(f_.num_variables(), 0);
        m.set(at, t.exponents.get(0));
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms(f_.variables(), 0, f_.parameter(), std::move(terms));
}

EvaluationSearch::Image EvaluationSearch::evaluate_and_factor(int a, Point& point) const {
    const Rational value(a);
    std::vector<Rational> powers{Rational(1)};
    PolyQ::TermList terms;
    terms.reserve(f_.size());
    for (const auto& t : f_.terms()) {
        const auto k = static_cast<std::size_t>(t.exponents.get(iy_));
        while (powers.size() <= k) powers.push_back(powers.back() * value);
        Monomial m;
        m.resize(1, t.exponents.get(ix_));
        terms.push_back({std::move(m), t.coefficient * powers[k]});
    }
    const PolyQ u = PolyQ::from_terms({f_.variables()[ix_]}, 0, f_.parameter(), std::move(terms));
    // Images that lose degree in x cannot carry the factors' leading coefficients.
    if (u.is_constant() || u.degree_in(0) != f_.degree_in(ix_)) return Image::unusable;
    if (poly_gcd_auto(u, u.derivative()).total_degree() > 0) return Image::unusable;
    std::vector<PolyQ> factors;
    for (PolyQ& p : factor_poly(u))
        if (!p.is_constant()) factors.push_back(std::move(p));
    // f is square-free and primitive in x, so an irreducible image of full
    // degree proves f irreducible.
    if (factors.size() == 1) return Image::irreducible;
    if (factors.size() < kMinPointFactors || factors.size() > kMaxPointFactors) return Image::unusable;

    const Rational lc = u.leading_coefficient();
    const std::size_t r = factors.size();
    point.a = value;
    point.by_degree.assign(u.degree_in(0), {});
    for (std::uint32_t s = 1; s + 1 < (1u << r); ++s) {
        PolyQ product({f_.variables()[ix_]}, Rational(1));
        for (std::size_t b = 0; b < r; ++b)
            if (s & (1u << b)) product = product * factors[b];
        const std::size_t deg = product.degree_in(0);
        point.by_degree[deg].push_back(lift(product.monic() * lc, ix_));
    }
    return Image::usable;
}

std::optional<std::vector<PolyQ>> EvaluationSearch::split_with(const PolyQ& candidate) const {
    if (candidate.degree_in(ix_) == 0) return std::nullopt;
    try {
        const PolyQ c = content_in_x(candidate);
        PolyQ g = c.is_constant() ? candidate : exact_divide_multivariate(candidate, lift(c, iy_));
        g = g.primitive_part();
        PolyQ q = exact_divide_multivariate(f_, g);
        if (q.is_zero() || q.degree_in(ix_) == 0 || g * q != f_) return std::nullopt;
        std::vector<PolyQ> out;
        append_refined_factors(g, out);
        append_refined_factors(q, out);
        return out;
    } catch (const Error& e) {
        if (e.code() == kErrDomain || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
}

std::optional<std::vector<PolyQ>> EvaluationSearch::try_combinations(const std::vector<const Point*>& points,
                                                                     std::size_t i) const {
    std::size_t N = 1;
    for (const Point* p : points) {
        const auto& list = p->by_degree[i];
        if (list.empty()) return std::nullopt;
        if (list.size() > kMaxCandidatesPerPoint) return std::nullopt;
        N *= list.size();
        if (N > kMaxCombinations) return std::nullopt;
    }
    // Lagrange basis in y over the points.
    const PolyQ y = PolyQ::from_variable(f_.variables(), iy_);
    std::vector<PolyQ> basis;
    basis.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        PolyQ b = constant_poly(f_, Rational(1));
        for (std::size_t l = 0; l < points.size(); ++l) {
            if (l == k) continue;
            b = b * ((y - constant_poly(f_, points[l]->a)) * (Rational(1) / (points[k]->a - points[l]->a)));
        }
        basis.push_back(std::move(b));
    }
    for (std::size_t j = 0; j < N; ++j) {
        PolyQ g(f_.variables(), 0, f_.parameter());
        std::size_t rest = j;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const auto& list = points[k]->by_degree[i];
            g = g + list[rest % list.size()] * basis[k];
            rest /= list.size();
        }
        if (g.is_constant()) continue;
        if (auto r = split_with(g)) return r;
    }
    return std::nullopt;
}

std::vector<PolyQ> EvaluationSearch::run() {
    for (std::size_t k = 0; k < f_.num_variables(); ++k)
        if (k != ix_ && k != iy_ && f_.degree_in(k) > 0) return {f_};
    const std::uint32_t dy = f_.degree_in(iy_);
    if (dy == 0 || f_.degree_in(ix_) == 0) return {f_};

    // Factors free of x: the content of f as a polynomial in x.
    const PolyQ c = content_in_x(f_);
    if (!c.is_constant()) {
        const PolyQ cl = lift(c, iy_);
        std::vector<PolyQ> out;
        append_refined_factors(cl, out);
        append_refined_factors(exact_divide_multivariate(f_, cl), out);
        return out;
    }
    // Repeated factors.
    const PolyQ g = poly_gcd_multivariate(f_, f_.derivative(ix_));
    if (g.total_degree() > 0) {
        std::vector<PolyQ> out;
        append_refined_factors(g, out);
        append_refined_factors(exact_divide_multivariate(f_, g), out);
        return out;
    }

    std::vector<Point> points;
    int next = 0;
    const std::size_t dx = f_.degree_in(ix_);
    for (std::uint32_t m = 1; m <= dy && m <= kMaxFactorDegreeInY; ++m) {
        while (points.size() < m + 1 && next < kEvaluationPoints) {
            Point p;
            const Image image = evaluate_and_factor(next++, p);
            if (image == Image::irreducible) return {f_};
            if (image == Image::usable) points.push_back(std::move(p));
        }
        if (points.size() < m + 1) break;
        std::vector<const Point*> chosen;
        for (std::size_t k = 0; k <= m; ++k) chosen.push_back(&points[k]);
        for (std::size_t i = 1; i < dx; ++i)
            if (auto r = try_combinations(chosen, i)) return std::move(*r);
    }
    return {f_};
}

std::size_t position_of(const PolyQ& f, const std::string& name, std::size_t fallback) {
    const auto& vars = f.variables();
    const auto it = std::find(vars.begin(), vars.end(), name);
    return it == vars.end() ? fallback : static_cast<std::size_t>(it - vars.begin());
}

}  // namespace

std::vector<PolyQ> factor_by_evaluation(const PolyQ& f, const std::string& x, const std::string& y) {
    const std::size_t ix = position_of(f, x, 0), iy = position_of(f, y, 1);
    if (ix == iy || ix >= f.num_variables() || iy >= f.num_variables()) return {f};
    return EvaluationSearch(f, ix, iy).run();
}

}  // namespace orvanel
