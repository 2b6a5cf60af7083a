/*
 * Divides rational polynomials: exact division in several variables, long division in one, and a
 * pseudo-remainder by repeated cancellation. The exact and the long division loops are templates
 * over a remainder type, one merging sorted term lists whose vectors share a length, the other
 * using whole polynomial operations for the remaining inputs. Each step reads the leading term,
 * forms a quotient term, subtracts the shifted divisor and collects the quotient, which is sorted
 * once at the end. Kronecker, heap or dense routines go first where allowed, and a loop runs only
 * when they return nothing. Failures are raised as Error, and exact_quotient_if_divides turns two
 * of the codes into an empty result.
 */
#include "poly/poly_div.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/heap_division.h"
#include "poly/poly_detail.h"
#include "poly/univariate_division.h"

namespace orvanel {

namespace {

using TermList = Poly<Rational>::TermList;

// Remainder of a division loop: terms [0, len) of `terms`, in lex order, with
// every vector of one length. Slots beyond len keep their integers allocated so
// that later steps reuse them; a step moves terms by swapping, never by copying.
class Remainder {
public:
    // len_ reads the size of terms_ after the move, which works only because terms_ is declared
    // before len_.
    explicit Remainder(TermList terms) : terms_(std::move(terms)), len_(terms_.size()) {}
    bool empty() const noexcept { return len_ == 0; }
    std::size_t size() const noexcept { return len_; }
    const Term<Rational>& operator[](std::size_t i) const noexcept { return terms_[i]; }

    // Leading term under ord (earlier stored term wins ties); pre: not empty.
    std::size_t leading_index(const MonomialOrder& ord) const noexcept {
        // Any code outside this range is treated as plain lex, and since the live terms ascend in
        // lex order, the last one leads without a scan.
        if (ord.code < MonomialOrder::graded_lex || ord.code > MonomialOrder::block) return len_ - 1;
        std::size_t cand = 0;
        for (std::size_t i = 1; i < len_; ++i)
            if (monomial_less(ord, terms_[cand].exponents, terms_[i].exponents)) cand = i;
        return cand;
    }
    std::uint32_t total_degree() const noexcept {
        std::uint32_t d = 0;
        for (std::size_t i = 0; i < len_; ++i) d = std::max(d, terms_[i].exponents.total_degree());
        return d;
    }

    // *this -= (c * x^t) * d, by one merge; the shifted divisor stays sorted
    // because adding t preserves lex order.
    void subtract_shifted(const Rational& c, const Monomial& t, const TermList& d) {
        const Rational neg_c = -c;
        // len_ + d.size() is the most a merge can write, reached when no vectors coincide. The
        // buffer is only ever enlarged here, since shrinking it would free the integers kept for
        // reuse.
        if (out_.size() < len_ + d.size()) out_.resize(len_ + d.size());
        std::size_t i = 0, j = 0, k = 0;
        Monomial shifted;
        if (j < d.size()) shifted = t * d[j].exponents;
        while (i < len_ || j < d.size()) {
            // The test on j comes first because shifted is out of date once the divisor is used
            // up.
            if (j == d.size() || (i < len_ && monomial_lex_less(terms_[i].exponents, shifted))) {
                take(i++, k++);
                continue;
            }
            if (i < len_ && terms_[i].exponents == shifted) {
                // The product goes through the member tmp_, so its storage serves again for the
                // next term instead of a new temporary.
                tmp_ = c;
                tmp_ *= d[j].coefficient;
                terms_[i].coefficient -= tmp_;
                // A cancelled term is not written, which keeps zero coefficients out. In the exact
                // division the leading term vanishes here: for 6x^2 divided by 2x, c is 3 and 6 -
                // 3 * 2 = 0.
                if (!terms_[i].coefficient.is_zero()) take(i, k++);
                ++i;
            } else {
                // The remainder has no such term, so the divisor's term enters with its sign
                // reversed. The slot's old contents are overwritten.
                out_[k].exponents = shifted;
                out_[k].coefficient = neg_c;
                out_[k].coefficient *= d[j].coefficient;
                ++k;
            }
            if (++j < d.size()) shifted = t * d[j].exponents;
        }
        // The old list becomes the next step's output buffer. Slots from k on hold leftovers, so
        // len_ and not the vector's size tells how many terms are valid.
        std::swap(terms_, out_);
        len_ = k;
    }

    TermList release() {
        // Cuts off the leftover slots, which would otherwise pass for terms. The object must not
        // be used afterwards, as len_ is not reset.
        terms_.resize(len_);
        return std::move(terms_);
    }

private:
    void take(std::size_t i, std::size_t k) {
        // The exponents are copied, while the swap hands the output slot's old integer back to
        // terms_ for a later step.
        out_[k].exponents = terms_[i].exponents;
        swap(out_[k].coefficient, terms_[i].coefficient);
    }

    TermList terms_;
    std::size_t len_;
    TermList out_;
    Rational tmp_;
};

// The same interface over whole polynomial operations, for term lists whose
// vectors differ in length or divisors over another variable list.
class PolyRemainder {
public:
    explicit PolyRemainder(Poly<Rational> r) : r_(std::move(r)) {}
    bool empty() const noexcept { return r_.is_zero(); }
    const Term<Rational>& operator[](std::size_t i) const noexcept { return r_.terms()[i]; }
    // The order passed in is ignored; r_ applies its own.
    std::size_t leading_index(const MonomialOrder&) const noexcept { return r_.leading_index(); }
    std::uint32_t total_degree() const noexcept { return r_.total_degree(); }
    // Writes c * x^t as a one-term polynomial over the remainder's variables, so that the ordinary
    // product and difference reconcile differing variable lists and vector lengths.
    void subtract_shifted(const Rational& c, const Monomial& t, const Poly<Rational>& d) {
        Poly<Rational> one(r_.variables(), r_.order_code(), r_.parameter());
        one.add_term(t, c);
        r_ = r_ - one * d;
    }
    Poly<Rational> release() { return std::move(r_); }

private:
    Poly<Rational> r_;
};

bool full_length(const TermList& terms, std::size_t n) {
    return std::all_of(terms.begin(), terms.end(), [n](const Term<Rational>& t) { return t.exponents.size() == n; });
}

// Cancels the leading term of r in each step. For x^2 - 1 by x - 1, the first step takes t = x and
// leaves x - 1, the second takes t = 1 and leaves nothing, so the quotient is x + 1. A leading
// term that lm does not divide proves the division inexact and ends it at once.
template <class Rem, class Divisor>
Poly<Rational> exact_division_loop(const Poly<Rational>& a, Rem& r, const Divisor& d, const Monomial& lm,
                                   const Rational& lc, const ResourceLimits& limits) {
    const MonomialOrder ord = a.order();
    const std::uint64_t max_steps = 1000 * limits.max_reduction_steps;
    TermList quotient;
    for (std::uint64_t step = 0; step < max_steps && !r.empty(); ++step) {
        // A division that is not exact can run through very many steps, each
        // rewriting the whole remainder, before it fails.
        check_wall_clock();
        // lead refers into r's storage, so t and c must be computed before subtract_shifted
        // rewrites it.
        const Term<Rational>& lead = r[r.leading_index(ord)];
        if (!lm.is_divisor_of(lead.exponents))
            throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
        Monomial t = lead.exponents / lm;
        Rational c = lead.coefficient / lc;
        if (limits.coefficient_too_large(c.num().get_mpz_t()))
            throw Error(kErrCoefficientExplosion, "exact_divide_multivariate: coefficient explosion");
        r.subtract_shifted(c, t, d);
        quotient.push_back(Term<Rational>{std::move(t), std::move(c)});
    }
    // Terms can be left here only when the step cap was reached, which is reported like an inexact
    // division.
    if (!r.empty()) throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
    // Quotient terms were found in the dividend's order, not in ascending lex order, so they need
    // the sorting constructor.
    return Poly<Rational>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(quotient));
}

// Long division by b; returns the quotient and leaves the remainder in r.
template <class Rem, class Divisor>
Poly<Rational> divmod_loop(const Poly<Rational>& a, Rem& r, const Divisor& d, const Poly<Rational>& b) {
    const std::size_t n = a.num_variables();
    const Rational lcb = b.leading_coefficient();
    const std::uint32_t db = b.total_degree();
    const MonomialOrder ord = a.order();
    TermList quotient;
    std::uint32_t dr = r.total_degree();
    while (!r.empty() && dr >= db) {
        check_wall_clock();
        Rational c = r[r.leading_index(ord)].coefficient / lcb;
        Monomial t;
        // At least one position is made, even for an empty variable list, so that setting index 0
        // has a place to write.
        t.resize(std::max<std::size_t>(n, 1), 0);
        // The whole degree gap goes to the first variable: a remainder of degree 3 and a divisor
        // of degree 1 give t = x^2.
        t.set(0, static_cast<int>(dr - db));
        r.subtract_shifted(c, t, d);
        quotient.push_back(Term<Rational>{std::move(t), std::move(c)});
        const std::uint32_t next = r.total_degree();
        // In one variable under an order led by the top degree every step lowers
        // the degree; anything else would never end.
        if (!r.empty() && next >= dr)
            throw Error(kErrInvalidArgument, "poly_divmod: operands are not polynomials in one variable");
        dr = next;
    }
    return Poly<Rational>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(quotient));
}

}  // namespace

Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    return exact_divide_multivariate(a, b, resource_limits());
}

namespace {

// The division, by the heap or Kronecker substitution where they apply when
// `fast`, else always step by step.
Poly<Rational> exact_divide(const Poly<Rational>& a, const Poly<Rational>& b, const ResourceLimits& limits, bool fast) {
    // Tested before the dividend, so 0 divided by 0 raises this error as well.
    if (b.is_zero()) throw Error(kErrDivisionByZero, "exact_divide_multivariate: division by zero");
    Poly<Rational> d = b;
    bool lost_variable = false;
    if (b.variables() != a.variables()) {
        const auto& av = a.variables();
        // Maps each variable of b to its place in a's list, with -1 for a name that a lacks.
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
                // Only a non-zero exponent counts as a lost variable. A divisor x + 1 listed over
                // x and z still divides polynomials in x alone. Once the flag is set, the
                // rewritten d is never used: the code below either returns zero or throws.
                const int e = t.exponents.get(j);
                if (pos[j] >= 0)
                    m.set(static_cast<std::size_t>(pos[j]), e);
                else if (e != 0)
                    lost_variable = true;
            }
            terms.push_back(Term<Rational>{std::move(m), t.coefficient});
        }
        d = Poly<Rational>::from_terms(av, a.order_code(), a.parameter(), std::move(terms));
        // from_terms leaves the block size at 0, and under the block order d would then choose its
        // leading term by another rule than a.
        d.set_block_size(a.block_size());
    }
    // Must precede the lost-variable test, because zero is divisible by any non-zero divisor,
    // whatever its variables.
    if (a.is_zero()) return Poly<Rational>(a.variables(), a.order_code(), a.parameter());
    // A divisor in a variable the dividend lacks divides no non-zero dividend.
    if (lost_variable) throw Error(kErrDomain, "exact_divide_multivariate: not an exact division");
    const Monomial lm = d.leading_monomial();
    const Rational lc = d.leading_coefficient();
    if (lc.is_zero()) throw Error(kErrDivisionByZero, "exact_divide_multivariate: zero divisor");

    const std::size_t n = a.num_variables();
    // Remainder merges by comparing vectors and needs them all of one length. Other inputs take
    // the slower path through whole polynomials.
    if (full_length(a.terms(), n) && full_length(d.terms(), n) && lm.size() == n) {
        // The block size matters only under the block order, so a difference there is ignored for
        // the other codes.
        const bool same_order =
            d.order_code() == a.order_code() && (a.order_code() != MonomialOrder::block || d.block_size() == a.block_size());
        if (fast && same_order) {
            // An empty optional means the method gave no answer, and the next one is tried, down
            // to the stepwise loop.
            if (auto q = poly_detail::kronecker_exact_divide(a, d, limits)) return std::move(*q);
            if (auto q = poly_detail::heap_exact_divide(a, d, limits)) return std::move(*q);
        }
        Remainder r(a.terms());
        return exact_division_loop(a, r, d.terms(), lm, lc, limits);
    }
    PolyRemainder r(a);
    return exact_division_loop(a, r, d, lm, lc, limits);
}

}  // namespace

Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b,
                                         const ResourceLimits& limits) {
    return exact_divide(a, b, limits, true);
}

Poly<Rational> exact_divide_stepwise(const Poly<Rational>& a, const Poly<Rational>& b, const ResourceLimits& limits) {
    return exact_divide(a, b, limits, false);
}

std::pair<Poly<Rational>, Poly<Rational>> poly_divmod(const Poly<Rational>& a, const Poly<Rational>& b) {
    // A zero divisor raises no error here, unlike in the exact division. Both results are then
    // zero polynomials over the default variable list.
    if (a.is_zero() || b.is_zero()) return {Poly<Rational>(), Poly<Rational>()};
    const std::size_t n = a.num_variables();
    if (a.variables() == b.variables() && full_length(a.terms(), n) && full_length(b.terms(), n)) {
        if (auto qr = poly_detail::dense_divmod(a, b)) return std::move(*qr);
        Remainder r(a.terms());
        auto q = divmod_loop(a, r, b.terms(), b);
        // The merges keep the remainder sorted and free of zeros, so no new sort is needed.
        // release() may run only after the loop above has finished with r.
        return {std::move(q), Poly<Rational>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), r.release())};
    }
    PolyRemainder r(a);
    auto q = divmod_loop(a, r, b, b);
    return {std::move(q), r.release()};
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
    // a comes back as it is, without the scaling by a power of lc that is applied further down.
    if (a.is_zero() || m < o) return a;
    Rational lc;
    for (const auto& t : b.terms())
        if (static_cast<std::uint32_t>(t.exponents.get(var)) == o) {
            lc = t.coefficient;
            break;
        }
    // In one variable with integer coefficients, this power keeps each division by lc whole. For a
    // = x^2 and b = 2x + 1 the factor is 2^2 = 4: 4x^2 loses 4x^2 + 2x, then -2x loses -2x - 1,
    // and the remainder is 1.
    const Rational f = rational_pow(lc, static_cast<std::uint64_t>(m - o) + 1);
    if (limits.coefficient_too_large(f.num().get_mpz_t()))
        throw Error(kErrCoefficientExplosion, "pseudo_remainder_multivariate: coefficient explosion detected");
    Poly<Rational> r = a * f;
    const std::uint64_t max_steps = std::max<std::uint64_t>(limits.max_reduction_steps, 1);
    // Reaching the cap raises no error; r is returned as it stands at that point.
    for (std::uint64_t step = 0; step < max_steps; ++step) {
        if (r.is_zero()) break;
        std::uint32_t best = 0;
        const Term<Rational>* chosen = nullptr;
        for (const auto& t : r.terms()) {
            const auto e = static_cast<std::uint32_t>(t.exponents.get(var));
            // The strict comparison with best keeps the earliest stored term among those of equal
            // degree in var.
            if (e >= o && e > best) {
                best = e;
                chosen = &t;
            }
        }
        if (!chosen) break;
        // chosen points into r's terms, so c and t are taken as copies before r is reassigned at
        // the end of the step.
        const Rational c = chosen->coefficient / lc;
        Monomial t = chosen->exponents;
        if (var >= t.size()) t.resize(var + 1, 0);
        // Only the exponent of var is lowered by o; the other variables keep the exponents of the
        // chosen term.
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

std::optional<Poly<Rational>> exact_quotient_if_divides(const Poly<Rational>& a, const Poly<Rational>& d) {
    try {
        Poly<Rational> q = exact_divide_multivariate(a, d);
        // The quotient is accepted only after multiplying back. The comparison works over the
        // union of the variable lists, so a and d may have different ones.
        if (d * q == a) return q;
    } catch (const Error& e) {
        // These two codes become an empty result, and every other one passes on to the caller.
        // Empty therefore does not prove that d fails to divide a, since coefficients that grew
        // too large end here too.
        if (e.code() != kErrDomain && e.code() != kErrCoefficientExplosion) throw;
    }
    return std::nullopt;
}

}  // namespace orvanel
