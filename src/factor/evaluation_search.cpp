#include "factor/evaluation_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/factor_poly.h"
#include "factor/multivariate_util.h"
#include "kernel/error.h"
#include "poly/modular_gcd.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {
namespace {

using factor_detail::constant_poly;
using factor_detail::content_in;
using factor_detail::shared_gcd;

PolyQ leading_in_x0(const PolyQ& p) { return factor_detail::leading_in(p, 0); }

constexpr int kEvaluationPoints = 40;
constexpr std::uint32_t kMaxFactorDegreeInY = 6;
constexpr std::size_t kMinPointFactors = 2;
constexpr std::size_t kMaxPointFactors = 6;
constexpr std::size_t kMaxCandidatesPerPoint = 8;
constexpr std::size_t kMaxCombinations = 2000;

struct Point {
    Rational a;
    /// Subset products of the image's factors in x, each times the leading
    /// coefficient in x of its cofactor, over the working list; by degree in x.
    std::vector<std::vector<PolyQ>> by_degree;
};

class EvaluationSearch {
public:
    /// w: f over [x, other occurring variables..., y].
    explicit EvaluationSearch(PolyQ w) : w_(std::move(w)), iy_(w_.num_variables() - 1) {}

    std::vector<PolyQ> run();

private:
    enum class Image { unusable, usable, irreducible };

    bool bivariate() const { return w_.num_variables() == 2; }
    // gcd of the coefficients of p as a polynomial in x, over w's list; 1 when
    // the coefficients grow beyond the limits.
    PolyQ content_in_x(const PolyQ& p) const;
    Image evaluate_and_factor(int a, Point& point) const;
    std::optional<std::vector<PolyQ>> try_combinations(const std::vector<const Point*>& points, std::size_t i) const;
    std::optional<std::vector<PolyQ>> split_with(const PolyQ& g) const;

    PolyQ w_;
    std::size_t iy_;
};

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

PolyQ EvaluationSearch::content_in_x(const PolyQ& p) const {
    try {
        return content_in(p, 0);
    } catch (const Error& e) {
        if (e.code() == kErrCoefficientExplosion || e.code() == kErrLimit || e.code() == kErrDomain)
            return constant_poly(p, Rational(1));
        throw;
    }
}

EvaluationSearch::Image EvaluationSearch::evaluate_and_factor(int a, Point& point) const {
    const Rational value(a);
    const PolyQ u = w_.substitute_variable(iy_, value);
    // Images that lose degree in x cannot carry the factors' leading coefficients.
    if (u.is_constant() || u.degree_in(0) != w_.degree_in(0)) return Image::unusable;
    const PolyQ repeated = bivariate() ? poly_gcd_auto(u, u.derivative()) : shared_gcd(u, u.derivative());
    if (repeated.total_degree() > 0) return Image::unusable;
    // Factors free of x are absorbed by the scaling to the leading coefficient below.
    std::vector<PolyQ> factors;
    for (PolyQ& p : bivariate() ? factor_poly(u) : factor_multivariate(u))
        if (p.degree_in(0) > 0) factors.push_back(std::move(p));
    // f is square-free and primitive in x, so an image of full degree that
    // factor_poly proves irreducible proves f irreducible.
    if (factors.size() == 1 && bivariate()) return Image::irreducible;
    if (factors.size() < kMinPointFactors || factors.size() > kMaxPointFactors) return Image::unusable;

    const PolyQ lc = leading_in_x0(u);
    const std::size_t r = factors.size();
    point.a = value;
    point.by_degree.assign(u.degree_in(0), {});
    for (std::uint32_t s = 1; s + 1 < (1u << r); ++s) {
        PolyQ product = constant_poly(u, Rational(1));
        for (std::size_t b = 0; b < r; ++b)
            if (s & (1u << b)) product = product * factors[b];
        const std::size_t deg = product.degree_in(0);
        // The candidate times the leading coefficient of its cofactor.
        PolyQ scaled = product * exact_divide_multivariate(lc, leading_in_x0(product));
        point.by_degree[deg].push_back(scaled.with_variables(w_.variables()));
    }
    return Image::usable;
}

std::optional<std::vector<PolyQ>> EvaluationSearch::split_with(const PolyQ& candidate) const {
    if (candidate.degree_in(0) == 0) return std::nullopt;
    try {
        const PolyQ c = content_in_x(candidate);
        PolyQ g = c.is_constant() ? candidate : exact_divide_multivariate(candidate, c);
        g = g.primitive_part();
        PolyQ q = exact_divide_multivariate(w_, g);
        if (q.is_zero() || q.degree_in(0) == 0 || g * q != w_) return std::nullopt;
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
    const PolyQ y = PolyQ::from_variable(w_.variables(), iy_);
    std::vector<PolyQ> basis;
    basis.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        PolyQ b = constant_poly(w_, Rational(1));
        for (std::size_t l = 0; l < points.size(); ++l) {
            if (l == k) continue;
            b = b * ((y - constant_poly(w_, points[l]->a)) * (Rational(1) / (points[k]->a - points[l]->a)));
        }
        basis.push_back(std::move(b));
    }
    for (std::size_t j = 0; j < N; ++j) {
        PolyQ g(w_.variables(), 0, w_.parameter());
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
    const std::uint32_t dy = w_.degree_in(iy_);
    if (dy == 0 || w_.degree_in(0) == 0) return {w_};

    // w = d * (w / d) for a divisor d found by a gcd; nothing when the
    // division does not come out exact.
    auto split_off = [&](const PolyQ& d) -> std::optional<std::vector<PolyQ>> {
        PolyQ q;
        try {
            q = exact_divide_multivariate(w_, d);
        } catch (const Error& e) {
            if (e.code() == kErrDomain || e.code() == kErrCoefficientExplosion) return std::nullopt;
            throw;
        }
        if (d * q != w_) return std::nullopt;
        std::vector<PolyQ> out;
        append_refined_factors(d, out);
        append_refined_factors(q, out);
        return out;
    };
    // Factors free of x: the content of f as a polynomial in x.
    if (const PolyQ c = content_in_x(w_); !c.is_constant())
        if (auto r = split_off(c)) return std::move(*r);
    // Repeated factors.
    if (const PolyQ g = shared_gcd(w_, w_.derivative(0)); g.total_degree() > 0)
        if (auto r = split_off(g)) return std::move(*r);

    std::vector<Point> points;
    int next = 0;
    const std::size_t dx = w_.degree_in(0);
    for (std::uint32_t m = 1; m <= dy && m <= kMaxFactorDegreeInY; ++m) {
        while (points.size() < m + 1 && next < kEvaluationPoints) {
            Point p;
            const Image image = evaluate_and_factor(next++, p);
            if (image == Image::irreducible) return {w_};
            if (image == Image::usable) points.push_back(std::move(p));
        }
        if (points.size() < m + 1) break;
        std::vector<const Point*> chosen;
        for (std::size_t k = 0; k <= m; ++k) chosen.push_back(&points[k]);
        for (std::size_t i = 1; i < dx; ++i)
            if (auto r = try_combinations(chosen, i)) return std::move(*r);
    }
    return {w_};
}

std::size_t position_of(const PolyQ& f, const std::string& name, std::size_t fallback) {
    const auto& vars = f.variables();
    const auto it = std::find(vars.begin(), vars.end(), name);
    return it == vars.end() ? fallback : static_cast<std::size_t>(it - vars.begin());
}

}  // namespace

std::vector<PolyQ> factor_by_evaluation(const PolyQ& f, const std::string& x, const std::string& y) {
    const std::size_t ix = position_of(f, x, 0), iy = position_of(f, y, 1);
    const std::size_t n = f.num_variables();
    if (ix == iy || ix >= n || iy >= n) return {f};
    // Work over [x, the other occurring variables, y].
    std::vector<std::string> vars{f.variables()[ix]};
    for (std::size_t k = 0; k < n; ++k)
        if (k != ix && k != iy && f.degree_in(k) > 0) vars.push_back(f.variables()[k]);
    vars.push_back(f.variables()[iy]);
    PolyQ w = f.with_variables(vars);
    w.set_order_code(0);
    w.set_block_size(0);
    std::vector<PolyQ> found = EvaluationSearch(std::move(w)).run();
    if (found.size() < 2) return {f};
    for (PolyQ& g : found) {
        g = g.with_variables(f.variables());
        g.set_order_code(0);
        g.set_block_size(0);
    }
    return found;
}

}  // namespace orvanel
