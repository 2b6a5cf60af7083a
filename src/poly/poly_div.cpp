#include "poly/poly_div.h"

#include <algorithm>
#include <utility>

#include "kernel/error.h"
#include "poly/poly_detail.h"

namespace orvanel {

namespace {

using TermList = Poly<Rational>::TermList;

// r = r - (c * x^t) * d for lists of full-length vectors, by one merge. The
// shifted divisor stays sorted because adding t preserves lex order.
void subtract_shifted(TermList& r, const Rational& c, const Monomial& t, const TermList& d, TermList& shifted,
                      TermList& out) {
    shifted.clear();
    shifted.reserve(d.size());
    for (const auto& term : d) shifted.push_back(Term<Rational>{t * term.exponents, c * term.coefficient});
    poly_detail::merge_sorted_terms_move(r, shifted, true, out);
    std::swap(r, out);
}

bool full_length(const TermList& terms, std::size_t n) {
    return std::all_of(terms.begin(), terms.end(), [n](const Term<Rational>& t) { return t.exponents.size() == n; });
}

// Leading term of terms under ord (earlier stored term wins ties); pre: not
// empty and all vectors of one length, so that lex leads with the last term.
std::size_t leading_index(const TermList& terms, const MonomialOrder& ord) {
    if (ord.code < MonomialOrder::graded_lex || ord.code > MonomialOrder::block) return terms.size() - 1;
    std::size_t cand = 0;
    for (std::size_t i = 1; i < terms.size(); ++i)
        if (monomial_less(ord, terms[cand].exponents, terms[i].exponents)) cand = i;
    return cand;
}

}  // namespace

Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    return exact_divide_multivariate(a, b, resource_limits());
}

Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b,
                                         const ResourceLimits& limits) {
    if (b.is_zero()) throw Error(kErrDivisionByZero, "exact_divide_multivariate: division by zero");
    Poly<Rational> d = b;
    bool lost_variable = false;
    if (b.variables() != a.variables()) {
        const auto& av = a.variables();
        std::vector<std::ptrdiff_t> pos(b.num_variables(), -1);
        for (std::size_t j = 0; j < b.num_variables(); ++j) {
            auto it = std::find(av.begin(), av.end(), b.variables()[j]);
            if (it != av.end()) pos[j] = it - av.begin();
        }
        TermList terms;
        for (const auto& t : b.terms()) {
            Monomial m;
            m.resize(av.size(), 0);
            for (std::size_t j = 0; j < pos.size(); ++j) {
                const int e = t.exponents.get(j);
                if (pos[j] >= 0)
                    m.set(static_cast<std::size_t>(pos[j]), e);
                else if (e != 0)
                    lost_variable = true;
            }
            terms.push_back(Term<Rational>{std::move(m), t.coefficient});
        }
        d = Poly<Rational>::from_terms(av, a.order_code(), a.parameter(), std::move(terms));
        d.set_block_size(a.block_size());
    }
    if (a.is_zero()) return Poly<Rational>(a.variables(), a.order_code(), a.parameter());
    // A divisor in a variable the dividend lacks divides no non-zero dividend.
    if (lost_variable) throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
    const Monomial lm = d.leading_monomial();
    const Rational lc = d.leading_coefficient();
    if (lc.is_zero()) throw Error(kErrDivisionByZero, "exact_divide_multivariate: zero divisor");

    const std::size_t n = a.num_variables();
    const bool fast = full_length(a.terms(), n) && full_length(d.terms(), n) && lm.size() == n;
    const MonomialOrder ord = a.order();
    const std::uint64_t max_steps = 1000 * limits.max_reduction_steps;
    TermList quotient;
    Poly<Rational> r = a;
    TermList rt = r.release_terms();
    TermList shifted, scratch;
    Poly<Rational> r_slow = a;  // used only when vectors are not full length
    for (std::uint64_t step = 0; step < max_steps; ++step) {
        const TermList& cur = fast ? rt : r_slow.terms();
        if (cur.empty()) break;
        const std::size_t li = fast ? leading_index(cur, ord) : r_slow.leading_index();
        const Monomial& m = cur[li].exponents;
        if (!lm.is_divisor_of(m)) throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
        Monomial t = m / lm;
        Rational c = cur[li].coefficient / lc;
        if (limits.coefficient_too_large(c.num().get_mpz_t()))
            throw Error(kErrCoefficientExplosion, "exact_divide_multivariate: coefficient explosion");
        if (fast) {
            subtract_shifted(rt, c, t, d.terms(), shifted, scratch);
        } else {
            Poly<Rational> one(a.variables(), a.order_code(), a.parameter());
            one.add_term(t, c);
            r_slow = r_slow - one * d;
        }
        quotient.push_back(Term<Rational>{std::move(t), std::move(c)});
    }
    if (fast ? !rt.empty() : !r_slow.is_zero())
        throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
    return Poly<Rational>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(quotient));
}

std::pair<Poly<Rational>, Poly<Rational>> poly_divmod(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (a.is_zero() || b.is_zero()) return {Poly<Rational>(), Poly<Rational>()};
    const std::size_t n = a.num_variables();
    const bool fast = a.variables() == b.variables() && full_length(a.terms(), n) && full_length(b.terms(), n);
    const Rational lcb = b.leading_coefficient();
    const std::uint32_t db = b.total_degree();
    TermList quotient;
    Poly<Rational> r = a;
    TermList rt;
    if (fast) rt = r.release_terms();
    TermList shifted, scratch;
    const MonomialOrder ord = a.order();
    auto total_degree = [](const TermList& terms) {
        std::uint32_t d = 0;
        for (const auto& t : terms) d = std::max(d, t.exponents.total_degree());
        return d;
    };
    std::uint32_t dr = fast ? total_degree(rt) : r.total_degree();
    while (fast ? !rt.empty() : !r.is_zero()) {
        if (dr < db) break;
        const Rational& lcr = fast ? rt[leading_index(rt, ord)].coefficient : r.terms()[r.leading_index()].coefficient;
        Rational c = lcr / lcb;
        Monomial t;
        t.resize(std::max<std::size_t>(n, 1), 0);
        t.set(0, static_cast<int>(dr - db));
        if (fast) {
            subtract_shifted(rt, c, t, b.terms(), shifted, scratch);
        } else {
            Poly<Rational> one(a.variables(), a.order_code(), a.parameter());
            one.add_term(t, c);
            r = r - one * b;
        }
        quotient.push_back(Term<Rational>{std::move(t), std::move(c)});
        const std::uint32_t next = fast ? total_degree(rt) : r.total_degree();
        const bool empty = fast ? rt.empty() : r.is_zero();
        // In one variable under an order led by the top degree every step lowers
        // the degree; anything else would never end.
        if (!empty && next >= dr) throw Error(kErrInvalidArgument, "poly_divmod: operands are not polynomials in one variable");
        dr = next;
    }
    Poly<Rational> q = Poly<Rational>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(quotient));
    if (fast) r = Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(rt));
    return {std::move(q), std::move(r)};
}

Poly<Rational> poly_div(const Poly<Rational>& a, const Poly<Rational>& b) { return poly_divmod(a, b).first; }

Poly<Rational> pseudo_remainder_multivariate(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t var) {
    return pseudo_remainder_multivariate(a, b, var, resource_limits());
}

Poly<Rational> pseudo_remainder_multivariate(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t var,
                                             const ResourceLimits& limits) {
    if (b.is_zero()) return a;
    const std::uint32_t m = a.degree_in(var);
    const std::uint32_t o = b.degree_in(var);
    if (a.is_zero() || m < o) return a;
    Rational lc;
    for (const auto& t : b.terms())
        if (static_cast<std::uint32_t>(t.exponents.get(var)) == o) {
            lc = t.coefficient;
            break;
        }
    const Rational f = rational_pow(lc, static_cast<std::uint64_t>(m - o) + 1);
    if (limits.coefficient_too_large(f.num().get_mpz_t()))
        throw Error(kErrCoefficientExplosion, "pseudo_remainder_multivariate: coefficient explosion detected");
    Poly<Rational> r = a * f;
    const std::uint64_t max_steps = std::max<std::uint64_t>(limits.max_reduction_steps, 1);
    for (std::uint64_t step = 0; step < max_steps; ++step) {
        if (r.is_zero()) break;
        std::uint32_t best = 0;
        const Term<Rational>* chosen = nullptr;
        for (const auto& t : r.terms()) {
            const auto e = static_cast<std::uint32_t>(t.exponents.get(var));
            if (e >= o && e > best) {
                best = e;
                chosen = &t;
            }
        }
        if (!chosen) break;
        const Rational c = chosen->coefficient / lc;
        Monomial t = chosen->exponents;
        if (var >= t.size()) t.resize(var + 1, 0);
        t.set(var, static_cast<int>(best - o));
        TermList prod;
        prod.reserve(b.size());
        for (const auto& bt : b.terms()) {
            Rational pc = c * bt.coefficient;
            if (!pc.is_zero()) prod.push_back(Term<Rational>{t * bt.exponents, std::move(pc)});
        }
        Poly<Rational> sub = Poly<Rational>::from_terms(r.variables(), r.order_code(), r.parameter(), std::move(prod));
        r = r - sub;
    }
    return r;
}

}  // namespace orvanel
