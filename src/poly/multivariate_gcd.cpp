#include "poly/multivariate_gcd.h"

#include <algorithm>
#include <map>
#include <random>

#include "kernel/error.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

namespace {

constexpr int kDivisibilityTrials = 3;
constexpr std::uint32_t kCheckBits = 10;
constexpr std::uint32_t kImageBits = 8;
constexpr std::uint32_t kMaxInterpolationPoints = 64;

std::mt19937_64& thread_engine() {
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        return std::mt19937_64(static_cast<std::uint32_t>(device()));
    }();
    return engine;
}

// v^e for the exponents met while specialising, each computed once.
class PowerCache {
public:
    explicit PowerCache(const Rational& v) : v_(v) {}
    const Rational& get(std::uint32_t e) {
        auto it = powers_.find(e);
        if (it == powers_.end()) it = powers_.emplace(e, rational_pow(v_, e)).first;
        return it->second;
    }

private:
    Rational v_;
    std::map<std::uint32_t, Rational> powers_;
};

// Both polynomials with a random value put in for every variable but the first.
std::pair<PolyQ, PolyQ> univariate_images(std::size_t n, PolyQ a, PolyQ b, std::uint32_t bits) {
    for (std::size_t idx = n; idx-- > 1;) {
        const Rational r = random_rational(bits);
        a = specialize_variable(a, idx, r);
        b = specialize_variable(b, idx, r);
    }
    return {std::move(a), std::move(b)};
}

PolyQ times_constant(PolyQ f, const Rational& c, const PolyQ& like) {
    if (c.is_one() || c.is_zero()) return f;
    return f * PolyQ(like.variables(), c);
}

// Newton interpolation through (0, s_0), ..., (m-1, s_{m-1}): coefficients in
// ascending powers of the variable.
std::vector<Rational> interpolate_at_naturals(std::vector<Rational> s) {
    const std::size_t m = s.size();
    std::vector<Rational> top(m);  // top[j] = delta(j, 0)
    top[0] = s[0];
    for (std::size_t j = 1; j < m; ++j) {
        for (std::size_t k = 0; k + j < m; ++k) s[k] = (s[k + 1] - s[k]) / Rational::from_int64(static_cast<std::int64_t>(j));
        top[j] = s[0];
    }
    std::vector<Rational> d(m, Rational(0));
    std::vector<Rational> basis{Rational(1)};  // N_j in ascending powers
    for (std::size_t j = 0; j < m; ++j) {
        if (j > 0) {  // N_j = N_{j-1} * (y - (j - 1))
            const Rational shift = Rational::from_int64(static_cast<std::int64_t>(j - 1));
            std::vector<Rational> next(basis.size() + 1, Rational(0));
            for (std::size_t k = 0; k < basis.size(); ++k) {
                next[k + 1] += basis[k];
                next[k] -= basis[k] * shift;
            }
            basis = std::move(next);
        }
        if (top[j].is_zero()) continue;
        for (std::size_t k = 0; k < basis.size() && k < m; ++k) d[k] += top[j] * basis[k];
    }
    return d;
}

PolyQ interpolate_bivariate(const PolyQ& A, const PolyQ& B, const PolyQ& O, const PolyQ& N) {
    const std::uint32_t m = std::clamp<std::uint32_t>(std::min(B.degree_in(1), A.degree_in(1)) + 1, 2,
                                                      kMaxInterpolationPoints);
    std::vector<PolyQ> images;
    images.reserve(m);
    std::uint32_t top_degree = 0;
    for (std::uint32_t i = 0; i < m; ++i) {
        const Rational y = Rational::from_int64(i);
        images.push_back(poly_gcd(specialize_variable(O, 1, y), specialize_variable(N, 1, y)).monic());
        top_degree = std::max(top_degree, images.back().total_degree());
    }
    PolyQ::TermList terms;
    for (std::uint32_t e = 0; e <= top_degree; ++e) {
        std::vector<Rational> s(m, Rational(0));
        for (std::uint32_t i = 0; i < m; ++i)
            for (const auto& t : images[i].terms())
                if (static_cast<std::uint32_t>(t.exponents.get(0)) == e) {
                    s[i] = t.coefficient;
                    break;
                }
        const std::vector<Rational> d = interpolate_at_naturals(std::move(s));
        for (std::size_t j = 0; j < d.size(); ++j)
            if (!d[j].is_zero()) terms.push_back({Monomial{static_cast<int>(e), static_cast<int>(j)}, d[j]});
    }
    return PolyQ::from_terms(A.variables(), A.order_code(), A.parameter(), std::move(terms));
}

}  // namespace

Rational random_rational(std::uint32_t b) {
    const std::int64_t half = std::int64_t{1} << (b - 1);
    std::uniform_int_distribution<std::int64_t> pick(-half, half - 1);
    return Rational::from_int64(static_cast<std::int64_t>(pick(thread_engine())));
}

PolyQ specialize_variable(const PolyQ& p, std::size_t i, const Rational& v) {
    if (p.is_zero()) return p;
    PowerCache power(v);
    if (p.num_variables() >= 2) {
        std::vector<std::string> vars = p.variables();
        if (i < vars.size()) vars.erase(vars.begin() + static_cast<std::ptrdiff_t>(i));
        PolyQ::TermList terms;
        terms.reserve(p.size());
        for (const auto& t : p.terms()) {
            const auto e = static_cast<std::uint32_t>(t.exponents.get(i));
            Rational c = e == 0 ? t.coefficient : t.coefficient * power.get(e);
            if (c.is_zero()) continue;
            Monomial m;
            m.resize(vars.size());
            for (std::size_t k = 0, out = 0; k < t.exponents.size(); ++k)
                if (k != i && out < vars.size()) m.set(out++, t.exponents[k]);
            terms.push_back({std::move(m), std::move(c)});
        }
        return PolyQ::from_terms(std::move(vars), p.order_code(), p.parameter(), std::move(terms));
    }
    Rational s(0);
    for (const auto& t : p.terms()) {
        const auto e = static_cast<std::uint32_t>(t.exponents.get(i));
        s += e == 0 ? t.coefficient : t.coefficient * power.get(e);
    }
    PolyQ out(p.variables(), p.order_code(), p.parameter());
    if (!s.is_zero()) {
        Monomial m;
        m.resize(p.num_variables());
        out.add_term(std::move(m), std::move(s));
    }
    return out;
}

bool divides_at_random_points(std::size_t n, const PolyQ& P, const PolyQ& D) {
    for (int trial = 0; trial < kDivisibilityTrials; ++trial) {
        auto [a, d] = univariate_images(n, P, D, kCheckBits);
        if (!poly_divmod(a, d).second.is_zero()) return false;
    }
    return true;
}

std::vector<std::uint32_t> gcd_degree_bounds(const PolyQ& O, const PolyQ& N) {
    const std::size_t n = O.num_variables();
    std::vector<std::uint32_t> bounds(n, 0);
    for (const std::uint32_t bits : {6u, 8u, 10u}) {
        auto [a, c] = univariate_images(n, O, N, bits);
        const PolyQ g = poly_gcd(std::move(a), std::move(c));
        for (std::size_t j = 0; j < n; ++j)
            for (const auto& t : g.terms())
                bounds[j] = std::max(bounds[j], static_cast<std::uint32_t>(t.exponents.get(j)));
    }
    return bounds;
}

PolyQ poly_gcd_multivariate(PolyQ A, PolyQ B) {
    if (A.is_zero()) return B.is_zero() ? A : B.monic();
    if (B.is_zero() || A == B) return A.monic();
    if (A.num_variables() <= 1) return poly_gcd(std::move(A), std::move(B));
    if (A.variables() != B.variables()) throw Error(kErrIncompatible, "Poly: incompatible variables", Span{});
    const std::size_t n = A.num_variables();
    const Rational c(integer_gcd(A.content().num(), B.content().num()), mpz_class(1));
    const PolyQ O = A.primitive_part();
    const PolyQ N = B.primitive_part();

    auto constant_result = [&] {
        if (c.is_one()) {
            PolyQ one(A.variables(), A.order_code(), A.parameter());
            Monomial m;
            m.resize(n);
            one.add_term(std::move(m), Rational(1));
            return one;
        }
        return PolyQ(A.variables(), c);
    };

    std::uint32_t bound_sum = 0;
    for (const std::uint32_t b : gcd_degree_bounds(O, N)) bound_sum += b;
    if (bound_sum == 0) return constant_result();

    const PolyQ u = [&] {
        auto [v, w] = univariate_images(n, O, N, kImageBits);
        return poly_gcd(std::move(v), std::move(w));
    }();
    if (u.total_degree() == 0) return constant_result();

    PolyQ K;
    if (n == 2) {
        K = interpolate_bivariate(A, B, O, N);
    } else {
        K = PolyQ(A.variables(), A.order_code(), A.parameter());
        for (const auto& t : u.terms()) {
            Monomial m;
            m.resize(n);
            m.set(0, t.exponents.get(0));
            K.add_term(std::move(m), t.coefficient);
        }
    }
    if (!K.is_zero()) {
        K = times_constant(K.monic(), c, A);
        if (divides_at_random_points(n, O, K) && divides_at_random_points(n, N, K)) return K;
    }
    return times_constant(poly_gcd(O, N).monic(), c, A);
}

}  // namespace orvanel
