#include "poly/multivariate_gcd.h"

#include <algorithm>
#include <map>
#include <random>

#include "kernel/error.h"
#include "kernel/random_seed.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

namespace {

constexpr int kDivisibilityTrials = 3;
constexpr std::uint32_t kCheckBits = 10;
constexpr std::uint32_t kImageBits = 8;
constexpr std::uint32_t kMaxInterpolationPoints = 64;

std::mt19937_64& thread_engine() {
    thread_local std::mt19937_64 engine(fresh_random_seed());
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

// As univariate_images, but a point that lowers the degree in the first
// variable of either polynomial is drawn again (at most kMaxDraws times): at such
// a point the image gcd can lose the factors whose leading coefficient vanishes.
constexpr int kMaxDraws = 16;
std::pair<PolyQ, PolyQ> faithful_images(std::size_t n, const PolyQ& a, const PolyQ& b, std::uint32_t bits) {
    const std::uint32_t da = a.degree_in(0), db = b.degree_in(0);
    for (int draw = 1;; ++draw) {
        auto images = univariate_images(n, a, b, bits);
        if ((images.first.degree_in(0) == da && images.second.degree_in(0) == db) || draw == kMaxDraws) return images;
    }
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


// Coefficients of p as a polynomial in the variable at v, each over p's list
// with exponent v cleared; index k holds the coefficient of v^k.
std::vector<PolyQ> coefficients_in(const PolyQ& p, std::size_t v) {
    std::vector<PolyQ::TermList> groups(std::size_t{p.degree_in(v)} + 1);
    for (const auto& t : p.terms()) {
        Monomial m = t.exponents;
        const auto k = static_cast<std::size_t>(m.get(v));
        if (v < m.size()) m.set(v, 0);
        groups[k].push_back({std::move(m), t.coefficient});
    }
    std::vector<PolyQ> out;
    out.reserve(groups.size());
    for (auto& g : groups) out.push_back(PolyQ::from_terms(p.variables(), p.order_code(), p.parameter(), std::move(g)));
    return out;
}

PolyQ recursive_gcd(const PolyQ& a, const PolyQ& b);

// Pseudo-remainder of p by q in the variable at v (pre: q has positive degree
// in v): p is scaled by the leading coefficient of q (a polynomial in the other
// variables) before each cancellation of its top term in v.
PolyQ pseudo_remainder_in(PolyQ p, const PolyQ& q, std::size_t v) {
    const std::uint32_t dq = q.degree_in(v);
    const PolyQ lq = coefficients_in(q, v).back();
    while (!p.is_zero() && p.degree_in(v) >= dq) {
        check_wall_clock();
        const std::uint32_t dp = p.degree_in(v);
        PolyQ shifted = coefficients_in(p, v).back();
        if (dp > dq) {
            Monomial m;
            m.resize(p.num_variables());
            m.set(v, static_cast<int>(dp - dq));
            PolyQ power(p.variables(), p.order_code(), p.parameter());
            power.add_term(std::move(m), Rational(1));
            shifted = shifted * power;
        }
        p = lq * p - shifted * q;
    }
    return p;
}

// gcd of the coefficients of p in the variable at v.
PolyQ content_in(const PolyQ& p, std::size_t v) {
    PolyQ g(p.variables(), p.order_code(), p.parameter());
    for (const PolyQ& c : coefficients_in(p, v)) {
        if (c.is_zero()) continue;
        g = recursive_gcd(g, c);
        if (g.is_constant()) break;
    }
    return g;
}

bool divides_exactly(const PolyQ& p, const PolyQ& d) {
    try {
        return d * exact_divide_multivariate(p, d) == p;
    } catch (const Error& e) {
        if (e.code() == kErrDomain) return false;
        throw;
    }
}

PolyQ primitive_in(const PolyQ& p, std::size_t v) {
    const PolyQ c = content_in(p, v);
    return (c.is_constant() ? p : exact_divide_multivariate(p, c)).primitive_part();
}

// gcd over Q up to a constant factor by contents and primitive pseudo-remainder
// sequences in the first variable present, recursing on the contents. The
// fallback of the evaluation method for genuinely multivariate gcds.
PolyQ recursive_gcd(const PolyQ& a, const PolyQ& b) {
    if (a.is_zero()) return b.primitive_part();
    if (b.is_zero()) return a.primitive_part();
    if (a.is_constant() || b.is_constant()) return PolyQ(a.variables(), Rational(1));
    // The recursion on contents can branch into very many small gcds (a product of sums in
    // distinct variables): the time limit ends it.
    check_wall_clock();
    std::size_t v = 0;
    while (a.degree_in(v) == 0 && b.degree_in(v) == 0) ++v;
    if (a.degree_in(v) == 0) return recursive_gcd(a, content_in(b, v));
    if (b.degree_in(v) == 0) return recursive_gcd(content_in(a, v), b);
    const PolyQ ca = content_in(a, v), cb = content_in(b, v);
    PolyQ p = primitive_in(a, v), q = primitive_in(b, v);
    if (p.degree_in(v) < q.degree_in(v)) std::swap(p, q);
    while (!q.is_zero()) {
        const PolyQ r = pseudo_remainder_in(p, q, v);
        p = std::move(q);
        if (r.is_zero()) break;
        if (r.degree_in(v) == 0) {
            p = PolyQ(a.variables(), Rational(1));
            break;
        }
        q = primitive_in(r, v);
    }
    return (recursive_gcd(ca, cb) * primitive_in(p, v)).primitive_part();
}

}  // namespace

PolyQ poly_gcd_recursive(const PolyQ& A, const PolyQ& B) { return recursive_gcd(A, B); }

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
        auto [a, c] = faithful_images(n, O, N, bits);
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
    // Factors free of the first variable are invisible to images in it: they
    // are split off as contents and their gcd is taken recursively.
    const PolyQ content_O = content_in(A, 0), content_N = content_in(B, 0);
    const PolyQ O = primitive_in(A, 0), N = primitive_in(B, 0);
    const PolyQ content_gcd = recursive_gcd(content_O, content_N);

    auto finish = [&](const PolyQ& primitive_gcd) {
        return times_constant((content_gcd * primitive_gcd).monic(), c, A);
    };
    const PolyQ one(A.variables(), Rational(1));

    std::uint32_t bound_sum = 0;
    for (const std::uint32_t b : gcd_degree_bounds(O, N)) bound_sum += b;
    if (bound_sum == 0) return finish(one);

    const PolyQ u = [&] {
        auto [v, w] = faithful_images(n, O, N, kImageBits);
        return poly_gcd(std::move(v), std::move(w));
    }();
    if (u.total_degree() == 0) return finish(one);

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
    // A candidate is accepted only when it divides both primitive parts exactly;
    // the random points are a cheap first filter.
    if (!K.is_zero() && K.degree_in(0) > 0) {
        K = primitive_in(K, 0);
        if (divides_at_random_points(n, O, K) && divides_at_random_points(n, N, K) && divides_exactly(O, K) &&
            divides_exactly(N, K))
            return finish(K);
    }
    return finish(recursive_gcd(O, N));
}

}  // namespace orvanel
