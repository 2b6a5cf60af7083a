#include "poly/univariate_division.h"

#include <cstdint>
#include <vector>

#include "kernel/error.h"
#include "poly/dense_quotient.h"
#include "poly/kronecker.h"

namespace orvanel::poly_detail {

namespace {

std::uint64_t degree_of(const Term<Rational>& t) { return static_cast<std::uint32_t>(t.exponents[0]); }

// One exponent per term, dense enough for an array over all degrees, and not
// too small to pay for it.
bool dense_enough(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t min_b) {
    for (const auto* f : {&a, &b})
        for (const auto& t : f->terms())
            if (t.exponents.size() != 1) return false;
    const std::uint64_t da = degree_of(a.terms().back());
    return b.size() >= min_b && da + 1 <= 4 * (a.size() + b.size()) + 64;
}

mpz_class denominator_lcm(const Poly<Rational>& p) {
    mpz_class l = 1;
    for (const auto& t : p.terms())
        if (!t.coefficient.is_integer()) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
    return l;
}

// Dense integer coefficients of p times l (l a multiple of every denominator).
std::vector<mpz_class> scaled_dense(const Poly<Rational>& p, const mpz_class& l) {
    std::vector<mpz_class> c(static_cast<std::size_t>(degree_of(p.terms().back())) + 1);
    for (const auto& t : p.terms()) {
        mpz_class& x = c[static_cast<std::size_t>(degree_of(t))];
        mpz_divexact(x.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
        x *= t.coefficient.num();
    }
    return c;
}

// quo(a, b) and rem(a, b) in Q[x] when the quotient has integer coefficients
// (dense, lowest degree first; a.size() >= b.size() > 1), else empty.
std::optional<std::pair<std::vector<mpz_class>, std::vector<mpz_class>>> integer_divmod(const std::vector<mpz_class>& a,
                                                                                       const std::vector<mpz_class>& b) {
    std::vector<std::uint64_t> sa, sb;
    std::vector<mpz_srcptr> va, vb;
    std::pair<std::vector<mpz_class>, std::vector<mpz_class>> qr;
    if (kronecker::divide_with_remainder(kronecker::view_of(a, sa, va), kronecker::view_of(b, sb, vb), qr.first, qr.second))
        return qr;
    auto q = integer_quotient(a, b);
    if (!q) return std::nullopt;
    qr.second = low_remainder(a, *q, b, b.size() - 1);
    qr.first = std::move(*q);
    return qr;
}

}  // namespace

bool leads_with_top_degree(const MonomialOrder& o) noexcept {
    if (o.code == MonomialOrder::reversed_lex || o.code == MonomialOrder::reversed_graded_lex) return false;
    return !(o.code == MonomialOrder::block && o.block_size == 0);
}

std::optional<Poly<Rational>> kronecker_exact_divide(const Poly<Rational>& a, const Poly<Rational>& d,
                                                     const ResourceLimits& limits) {
    if (a.num_variables() != 1 || !leads_with_top_degree(a.order()) || !leads_with_top_degree(d.order()) ||
        !dense_enough(a, d, 8))
        return std::nullopt;
    const auto deg = degree_of;
    const std::uint64_t da = deg(a.terms().back()), db = deg(d.terms().back());
    // Dense enough, and large enough to pay for packing.
    if (da < db) return std::nullopt;
    mpz_class la = 1;
    for (const auto& t : a.terms())
        if (!t.coefficient.is_integer()) mpz_lcm(la.get_mpz_t(), la.get_mpz_t(), t.coefficient.den().get_mpz_t());
    const Rational content = d.content();
    std::vector<mpz_class> A(a.size()), B(d.size());
    std::vector<std::uint64_t> sa(a.size()), sb(d.size());
    std::vector<mpz_srcptr> va(a.size()), vb(d.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Rational& c = a.terms()[i].coefficient;
        mpz_divexact(A[i].get_mpz_t(), la.get_mpz_t(), c.den().get_mpz_t());
        A[i] *= c.num();
        sa[i] = deg(a.terms()[i]);
        va[i] = A[i].get_mpz_t();
    }
    for (std::size_t j = 0; j < d.size(); ++j) {
        B[j] = (d.terms()[j].coefficient / content).num();
        sb[j] = deg(d.terms()[j]);
        vb[j] = B[j].get_mpz_t();
    }
    std::vector<mpz_class> Q;
    if (kronecker::divide_exact({sa.data(), va.data(), sa.size()}, {sb.data(), vb.data(), sb.size()}, Q) !=
        kronecker::Division::exact)
        return std::nullopt;
    // a / d = (A / B) / (la * content).
    const Rational scale = Rational::one() / (Rational(la, mpz_class(1)) * content);
    Poly<Rational>::TermList terms;
    for (std::size_t i = 0; i < Q.size(); ++i)
        if (sgn(Q[i]) != 0) terms.push_back(Term<Rational>{Monomial{static_cast<int>(i)}, Rational(std::move(Q[i]), mpz_class(1)) * scale});
    // Step k (0-based, highest degree first) checks the size of its coefficient;
    // a quotient with more terms than steps allowed ends in Error 200.
    const std::uint64_t max_steps = 1000 * limits.max_reduction_steps;
    if (terms.size() > max_steps || limits.coefficient_limit_level != 0) {
        std::uint64_t step = 0;
        for (std::size_t k = terms.size(); k-- > 0; ++step) {
            if (step == max_steps) throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
            if (limits.coefficient_too_large(terms[k].coefficient.num().get_mpz_t()))
                throw Error(kErrCoefficientExplosion, "exact_divide_multivariate: coefficient explosion");
        }
    }
    return Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}


std::optional<std::pair<Poly<Rational>, Poly<Rational>>> dense_divmod(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (a.num_variables() != 1 || !leads_with_top_degree(a.order()) || !leads_with_top_degree(b.order()) ||
        !dense_enough(a, b, 1))
        return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(degree_of(a.terms().back()));
    const std::size_t m = static_cast<std::size_t>(degree_of(b.terms().back()));
    Poly<Rational> q(a.variables(), a.order_code(), a.parameter());
    if (n < m) return std::pair{std::move(q), Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), a.terms())};
    // a = A / la and b = B / lb with integer A, B: quo(a, b) = quo(A, B) lb / la
    // and rem(a, b) = rem(A, B) / la.
    const mpz_class la = denominator_lcm(a), lb = denominator_lcm(b);
    std::vector<mpz_class> A = scaled_dense(a, la);
    const std::vector<mpz_class> B = scaled_dense(b, lb);
    const Rational q_scale(lb, la), r_scale(mpz_class(1), la);
    // Large and with an integer quotient: one division of Kronecker images, or
    // else divide and conquer with fast products.
    if (n - m + 1 >= kDenseQuotientCrossover && m + 1 >= kDenseQuotientCrossover)
        if (auto fast = integer_divmod(A, B)) {
            std::vector<mpz_class>& R = fast->second;
            // Integer inputs (the usual case) need no scaling.
            const bool unscaled = la == 1 && lb == 1;
            const auto term = [&](std::size_t k, mpz_class& v, const Rational& scale) {
                Rational c(std::move(v), mpz_class(1));
                if (!unscaled) c *= scale;
                return Term<Rational>{Monomial{static_cast<int>(k)}, std::move(c)};
            };
            Poly<Rational>::TermList qt, rt;
            std::vector<mpz_class>& Q = fast->first;
            for (std::size_t k = 0; k < Q.size(); ++k)
                if (sgn(Q[k]) != 0) qt.push_back(term(k, Q[k], q_scale));
            for (std::size_t k = 0; k < m; ++k)
                if (sgn(R[k]) != 0) rt.push_back(term(k, R[k], r_scale));
            return std::pair{Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(qt)),
                             Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(rt))};
        }
    const mpz_class& beta = B[m];
    std::vector<Rational> Q(n - m + 1);  // quo(A, B), lowest degree first
    // Integers while every quotient coefficient is one: degrees top down to
    // m; `rest` is one more than the degree the rationals take over at.
    std::size_t rest = 0;
    mpz_class c;
    for (std::size_t i = n + 1; i-- > m;) {
        if (sgn(A[i]) == 0) continue;
        if (!mpz_divisible_p(A[i].get_mpz_t(), beta.get_mpz_t())) {
            rest = i + 1;
            break;
        }
        mpz_divexact(c.get_mpz_t(), A[i].get_mpz_t(), beta.get_mpz_t());
        for (std::size_t j = 0; j < m; ++j) mpz_submul(A[i - m + j].get_mpz_t(), c.get_mpz_t(), B[j].get_mpz_t());
        A[i] = 0;
        Q[i - m] = Rational(c, mpz_class(1));
    }
    std::vector<Rational> R;
    if (rest > 0) {
        // Rationals for the remaining steps, still in place.
        R.reserve(rest);
        for (std::size_t k = 0; k < rest; ++k) R.emplace_back(std::move(A[k]), mpz_class(1));
        std::vector<Rational> Bq;
        for (const auto& x : B) Bq.emplace_back(x, mpz_class(1));
        const Rational inv_beta = Rational::one() / Bq[m];
        Rational cq, t;
        for (std::size_t i = rest; i-- > m;) {
            if (R[i].is_zero()) continue;
            cq = R[i] * inv_beta;
            for (std::size_t j = 0; j < m; ++j) {
                t = cq;
                t *= Bq[j];
                R[i - m + j] -= t;
            }
            Q[i - m] = cq;
        }
    } else {
        R.reserve(m);
        for (std::size_t k = 0; k < m; ++k) R.emplace_back(std::move(A[k]), mpz_class(1));
    }
    Poly<Rational>::TermList qt, rt;
    for (std::size_t k = 0; k < Q.size(); ++k)
        if (!Q[k].is_zero()) qt.push_back(Term<Rational>{Monomial{static_cast<int>(k)}, Q[k] * q_scale});
    for (std::size_t k = 0; k < m; ++k)
        if (!R[k].is_zero()) rt.push_back(Term<Rational>{Monomial{static_cast<int>(k)}, R[k] * r_scale});
    return std::pair{Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(qt)),
                     Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(rt))};
}

std::optional<Poly<Rational>> dense_primitive_remainder(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (a.num_variables() != 1 || !leads_with_top_degree(a.order()) || !leads_with_top_degree(b.order()) ||
        !dense_enough(a, b, 1))
        return std::nullopt;
    for (const auto* f : {&a, &b})
        for (const auto& t : f->terms())
            if (!t.coefficient.is_integer()) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(degree_of(a.terms().back()));
    const std::size_t m = static_cast<std::size_t>(degree_of(b.terms().back()));
    std::vector<mpz_class> R = scaled_dense(a, mpz_class(1));
    const std::vector<mpz_class> B = scaled_dense(b, mpz_class(1));
    const mpz_class& beta = B[m];
    // beta^(steps) * a = q * b + R: each step scales R by beta before
    // cancelling its top coefficient, so everything stays an integer; the
    // common factors are dropped when R is made primitive at the end.
    mpz_class lead, g, bs;
    for (std::size_t i = n + 1; i-- > m && n >= m;) {
        if (sgn(R[i]) == 0) continue;
        // Scale by beta / gcd(beta, R[i]) only, and cancel with R[i] / gcd.
        mpz_gcd(g.get_mpz_t(), beta.get_mpz_t(), R[i].get_mpz_t());
        mpz_divexact(bs.get_mpz_t(), beta.get_mpz_t(), g.get_mpz_t());
        mpz_divexact(lead.get_mpz_t(), R[i].get_mpz_t(), g.get_mpz_t());
        if (bs != 1)
            for (std::size_t k = 0; k < i; ++k) R[k] *= bs;
        for (std::size_t j = 0; j < m; ++j) mpz_submul(R[i - m + j].get_mpz_t(), lead.get_mpz_t(), B[j].get_mpz_t());
        R[i] = 0;
    }
    R.resize(std::min(R.size(), m));
    mpz_class content = 0;
    for (const auto& x : R) mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), x.get_mpz_t());
    Poly<Rational>::TermList rt;
    for (std::size_t k = 0; k < R.size(); ++k) {
        if (sgn(R[k]) == 0) continue;
        mpz_divexact(R[k].get_mpz_t(), R[k].get_mpz_t(), content.get_mpz_t());
        rt.push_back(Term<Rational>{Monomial{static_cast<int>(k)}, Rational(std::move(R[k]), mpz_class(1))});
    }
    return Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(rt));
}

}  // namespace orvanel::poly_detail
