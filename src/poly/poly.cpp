/*
 * Implements sparse multivariate polynomials as term lists over a coefficient ring. Whatever
 * monomial order a polynomial carries, its terms are stored in ascending lex order without zero
 * coefficients; the carried order matters only when the leading term is sought. from_terms() and
 * add_term() establish that form, from_sorted_terms() takes it on trust, and lookup, comparison
 * and addition depend on it. Operands over different variable lists are first rewritten over the
 * union of both lists, then combined term by term.
 */
#include "poly/poly.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "kernel/error.h"
#include "poly/poly_detail.h"
#include "poly/term_emplace.h"

namespace orvanel {

using poly_detail::merge_coefficient;

const std::vector<std::string>& default_variables() {
    static const std::vector<std::string> vars{"x"};
    return vars;
}

// Having this member is what lets monic() divide by a leading coefficient other than one; monic()
// tests for it at compile time.
Rational RingTraits<Rational>::inv(const Rational& x) {
    if (x.is_zero()) throw Error(kErrDivisionByZero, "RingTraits<Rational>::inv(0)");
    return Rational::one() / x;
}

// The names of a keep their positions and the new ones from b follow in b's order: {x, y} and {y,
// z} give {x, y, z}. The result therefore depends on the argument order.
std::vector<std::string> union_variables(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> u = a;
    for (const auto& name : b)
        if (std::find(u.begin(), u.end(), name) == u.end()) u.push_back(name);
    return u;
}

template <class C>
Poly<C>::Poly() : vars_(default_variables()) {}

template <class C>
Poly<C>::Poly(std::vector<std::string> vars, std::int32_t order_code, std::uint64_t parameter)
    : vars_(std::move(vars)), order_(order_code), param_(parameter) {}

template <class C>
Poly<C>::Poly(std::vector<std::string> vars, const C& constant) : vars_(std::move(vars)) {
    // The zero polynomial is the empty term list, so a zero constant must not become a term.
    if (RingTraits<C>::is_zero(constant)) return;
    Monomial m;
    m.resize(vars_.size(), 0);
    terms_.push_back(Term<C>{std::move(m), constant});
}

template <class C>
Poly<C> Poly<C>::from_variable(std::vector<std::string> vars, std::size_t index) {
    Poly p(std::move(vars), 0, kDefaultParameter);
    Monomial m;
    m.resize(p.vars_.size(), 0);
    m.set(index, 1);
    p.terms_.push_back(Term<C>{std::move(m), RingTraits<C>::one_like(RingTraits<C>::zero())});
    return p;
}

// Does no sorting or merging, which keeps it cheap for callers whose terms are already in order.
// The order must be strict, so two terms with equal exponents are not allowed either. Only debug
// builds check this; in a release build a bad list goes unnoticed and later breaks the binary
// searches.
template <class C>
Poly<C> Poly<C>::from_sorted_terms(std::vector<std::string> vars, std::int32_t order_code,
                                   std::uint64_t parameter, TermList terms) {
    Poly p(std::move(vars), order_code, parameter);
#ifndef NDEBUG
    for (std::size_t i = 0; i < terms.size(); ++i) {
        assert(!RingTraits<C>::is_zero(terms[i].coefficient));
        assert(i == 0 || monomial_lex_less(terms[i - 1].exponents, terms[i].exponents));
    }
#endif
    p.terms_ = std::move(terms);
    return p;
}

// Accepts terms in any order, with duplicates and zeros. Terms 2x, 5, -2x are sorted to 5, 2x,
// -2x; the last two cancel and only 5 remains.
template <class C>
Poly<C> Poly<C>::from_terms(std::vector<std::string> vars, std::int32_t order_code, std::uint64_t parameter,
                            TermList terms) {
    Poly p(std::move(vars), order_code, parameter);
    // A stable order keeps the given order among equal vectors, so merging adds the
    // coefficients in the order the terms were given. Terms often come sorted already, and a
    // short list is sorted in place by insertion (a stable sort would first take a buffer).
    const auto less = [](const Term<C>& x, const Term<C>& y) { return monomial_lex_less(x.exponents, y.exponents); };
    constexpr std::size_t kInsertionSortTerms = 16;
    if (!std::is_sorted(terms.begin(), terms.end(), less)) {
        if (terms.size() <= kInsertionSortTerms) {
            // An unsorted list has at least two terms, so begin() + 1 is valid. Each term is
            // rotated to just behind the last one not greater than it, which keeps equal vectors
            // in their given order.
            for (auto it = terms.begin() + 1; it != terms.end(); ++it)
                std::rotate(std::upper_bound(terms.begin(), it, *it, less), it, it + 1);
        } else {
            std::stable_sort(terms.begin(), terms.end(), less);
        }
    }
    TermList& out = p.terms_;
    out.reserve(terms.size());
    for (auto& t : terms) {
        if (RingTraits<C>::is_zero(t.coefficient)) continue;
        // Sorting has made duplicates neighbours, so comparing with the last kept term is enough.
        // If a sum cancels, the entry is removed, and a further term with the same exponents
        // simply starts a new one.
        if (!out.empty() && out.back().exponents == t.exponents) {
            if (merge_coefficient(out.back().coefficient, t.coefficient)) out.pop_back();
            continue;
        }
        out.push_back(std::move(t));
    }
    return p;
}

// Finds the place by binary search, then adds to the existing term or inserts a new one. Inserting
// shifts all later terms, so long lists are better built through from_terms().
template <class C>
void Poly<C>::add_term(Monomial m, C c) {
    if (RingTraits<C>::is_zero(c)) return;
    auto it = std::lower_bound(terms_.begin(), terms_.end(), m, [](const Term<C>& t, const Monomial& key) {
        return monomial_lex_less(t.exponents, key);
    });
    if (it != terms_.end() && it->exponents == m) {
        // A true result means the sum became zero; the term has to go, since stored coefficients
        // are non-zero.
        if (merge_coefficient(it->coefficient, c)) terms_.erase(it);
        return;
    }
    terms_.insert(it, Term<C>{std::move(m), std::move(c)});
}

// True for the zero polynomial as well, which has no terms to object.
template <class C>
bool Poly<C>::is_constant() const noexcept {
    for (const auto& t : terms_)
        for (std::size_t i = 0; i < t.exponents.size(); ++i)
            if (t.exponents[i] != 0) return false;
    return true;
}

template <class C>
C Poly<C>::coefficient(const Monomial& m) const {
    auto it = std::lower_bound(terms_.begin(), terms_.end(), m, [](const Term<C>& t, const Monomial& key) {
        return monomial_lex_less(t.exponents, key);
    });
    // Vectors that differ only by trailing zeros sit together; take the first equal one.
    for (; it != terms_.end() && !monomial_lex_less(m, it->exponents); ++it)
        if (it->exponents == m) return it->coefficient;
    return RingTraits<C>::zero();
}

// Looks at the exponents themselves rather than searching for a key, so an all-zero vector of any
// length is found.
template <class C>
C Poly<C>::constant_term() const {
    for (const auto& t : terms_) {
        bool all_zero = true;
        for (std::size_t i = 0; i < t.exponents.size() && all_zero; ++i) all_zero = t.exponents[i] == 0;
        if (all_zero) return t.coefficient;
    }
    return RingTraits<C>::zero();
}

// Pre: at least one term, as size() - 1 would wrap around on an empty list. leading_coefficient()
// and leading_monomial() test for that first.
template <class C>
std::size_t Poly<C>::leading_index() const noexcept {
    const MonomialOrder ord = order();
    // Codes outside this range are unknown ones or plain lex, and all are treated as lex.
    if (ord.code < MonomialOrder::graded_lex || ord.code > MonomialOrder::block) {
        // lex: the greatest term is the last stored one, unless vectors compare
        // equal (only possible for vectors of unequal length); keep the earliest.
        std::size_t cand = terms_.size() - 1;
        while (cand > 0 && !monomial_lex_less(terms_[cand - 1].exponents, terms_[cand].exponents)) --cand;
        return cand;
    }
    // The storage order says nothing about the other orders, so every term is examined. The
    // comparison is strict, so the earliest of equal terms wins.
    std::size_t cand = 0;
    for (std::size_t i = 1; i < terms_.size(); ++i)
        if (monomial_less(ord, terms_[cand].exponents, terms_[i].exponents)) cand = i;
    return cand;
}

template <class C>
C Poly<C>::leading_coefficient() const {
    if (terms_.empty()) return RingTraits<C>::zero();
    return terms_[leading_index()].coefficient;
}

template <class C>
Monomial Poly<C>::leading_monomial() const {
    if (terms_.empty()) return Monomial();
    return terms_[leading_index()].exponents;
}

// The zero polynomial gives 0, the same as a non-zero constant; callers that must tell them apart
// need is_zero().
template <class C>
std::uint32_t Poly<C>::total_degree() const noexcept {
    std::uint32_t d = 0;
    for (const auto& t : terms_) d = std::max(d, t.exponents.total_degree());
    return d;
}

template <class C>
std::uint32_t Poly<C>::degree_in(std::size_t index) const noexcept {
    std::uint32_t d = 0;
    for (const auto& t : terms_) d = std::max(d, static_cast<std::uint32_t>(t.exponents.get(index)));
    return d;
}

// Divides by the leading coefficient under the polynomial's own order, so the result can differ
// between orders: 2x + 3y^2 over the rationals becomes x + (3/2)y^2 in lex but y^2 + (2/3)x in
// graded lex.
template <class C>
Poly<C> Poly<C>::monic() const {
    if (terms_.empty()) return *this;
    const C lc = leading_coefficient();
    // Placed before the inverse is needed, so an already monic polynomial passes even in a ring
    // without inv().
    if (RingTraits<C>::is_one(lc)) return *this;
    if constexpr (requires { RingTraits<C>::inv(lc); }) {
        return *this * RingTraits<C>::inv(lc);
    } else {
        throw Error(kErrUnsupported, "Poly::monic: leading coefficient is not invertible");
    }
}

// Rebuilds the list through add_term(), so terms that are out of order, repeated or zero end up in
// the stored form.
template <class C>
Poly<C> Poly<C>::normalized() const {
    Poly p(vars_, order_, param_);
    for (const auto& t : terms_) p.add_term(t.exponents, t.coefficient);
    return p;
}

// Re-expresses the terms over vars, matching variables by name. A variable new to the polynomial
// gets exponent 0; one missing from vars is dropped from the monomials, so xy + xy^2 over {x}
// becomes 2x.
template <class C>
Poly<C> Poly<C>::with_variables(const std::vector<std::string>& vars) const {
    if (vars == vars_) return *this;
    constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
    std::vector<std::size_t> pos(vars.size(), kMissing);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        auto it = std::find(vars_.begin(), vars_.end(), vars[i]);
        if (it != vars_.end()) pos[i] = static_cast<std::size_t>(it - vars_.begin());
    }
    TermList out;
    out.reserve(terms_.size());
    for (const auto& t : terms_) {
        Monomial m;
        m.resize(vars.size(), 0);
        for (std::size_t i = 0; i < vars.size(); ++i)
            if (pos[i] != kMissing) m.set(i, t.exponents.get(pos[i]));
        emplace_term(out, std::move(m), t.coefficient);
    }
    // A changed variable order changes the lex order, and dropped variables can create duplicates,
    // so the terms need sorting and merging again.
    return from_terms(vars, order_, param_, std::move(out));
}

// With equal variable lists, the unique stored form allows a pairwise comparison. Otherwise both
// sides are rewritten over the union, so x over {x} equals x over {x, y}. The monomial order is
// not compared.
template <class C>
bool operator==(const Poly<C>& a, const Poly<C>& b) {
    if (a.variables() == b.variables()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto& ta = a.terms()[i];
            const auto& tb = b.terms()[i];
            if (!(ta.exponents == tb.exponents) || !(ta.coefficient == tb.coefficient)) return false;
        }
        return true;
    }
    const auto u = union_variables(a, b);
    return a.with_variables(u) == b.with_variables(u);
}

namespace {

template <class C>
void note_last_modulus(const Poly<C>&) {}
// Inserting b's terms records each term's modulus; the last one stays current.
void note_last_modulus(const Poly<ModularIntRT>& b) {
    // Changes state shared beyond this polynomial. Being a non-template overload, it is preferred
    // for ModularIntRT, while other rings get the empty template.
    if (!b.is_zero()) ModularIntRT::current_modulus() = b.terms().back().coefficient.modulus;
}

// Merges two sorted lists in one pass, which requires that both use the same variables in the same
// positions. The order, parameter and block size of the result come from a.
template <class C>
Poly<C> add_or_sub(const Poly<C>& a, const Poly<C>& b, bool subtract) {
    if (a.variables() != b.variables()) {
        const auto u = union_variables(a, b);
        // Recurses only once, because both operands now share the list u.
        return add_or_sub(a.with_variables(u), b.with_variables(u), subtract);
    }
    if (b.is_zero()) return a;
    typename Poly<C>::TermList terms;
    poly_detail::merge_sorted_terms(a.terms(), b.terms(), subtract, terms);
    note_last_modulus(b);
    Poly<C> r = Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
    r.set_block_size(a.block_size());
    return r;
}

}  // namespace

template <class C>
Poly<C> operator+(const Poly<C>& a, const Poly<C>& b) {
    return add_or_sub(a, b, false);
}

template <class C>
Poly<C> operator-(const Poly<C>& a, const Poly<C>& b) {
    return add_or_sub(a, b, true);
}

// Scaling leaves the exponents alone, so the terms stay in lex order and need no sorting.
template <class C>
Poly<C> operator*(const Poly<C>& a, const C& r) {
    typename Poly<C>::TermList terms;
    if (!RingTraits<C>::is_zero(r)) {
        terms.reserve(a.size());
        // Terms are made in place: a moved coefficient would cost an allocation.
        for (const auto& t : a.terms()) {
            emplace_term(terms, t.exponents, poly_detail::scaled(t.coefficient, r));
            // Two non-zero factors can still give zero when a modulus is composite, as in 2 * 3
            // mod 6.
            if (RingTraits<C>::is_zero(terms.back().coefficient)) terms.pop_back();
        }
    }
    return Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}

// Inverts r once and multiplies by the result, so dividing by 4 scales every coefficient by 1/4.
Poly<Rational> operator/(const Poly<Rational>& a, const Rational& r) {
    if (r.is_zero()) throw Error(kErrDivisionByZero, "Poly: division by zero");
    return a * (Rational::one() / r);
}

// The template bodies are in a source file, so other translation units can link only against the
// rings instantiated here. A new coefficient type needs its own line below as well as a RingTraits
// specialization.
#define ORVANEL_POLY_INSTANTIATE(C)                                   \
    template class Poly<C>;                                           \
    template bool operator==(const Poly<C>&, const Poly<C>&);         \
    template Poly<C> operator+(const Poly<C>&, const Poly<C>&);       \
    template Poly<C> operator-(const Poly<C>&, const Poly<C>&);       \
    template Poly<C> operator*(const Poly<C>&, const C&);

ORVANEL_POLY_INSTANTIATE(Rational)
ORVANEL_POLY_INSTANTIATE(mpz_class)
ORVANEL_POLY_INSTANTIATE(ModularIntRT)

#undef ORVANEL_POLY_INSTANTIATE


}  // namespace orvanel
