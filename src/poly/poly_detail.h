#pragma once
// Internal helpers shared by the polynomial sources (not part of the public API).

#include <algorithm>
#include <cstdint>
#include <utility>

#include "poly/poly.h"

namespace orvanel::poly_detail {

/// stored += c for a term merge; true when the sum is zero.
inline bool merge_coefficient(Rational& stored, const Rational& c) {
    stored += c;
    return stored.is_zero();
}
inline bool merge_coefficient(mpz_class& stored, const mpz_class& c) {
    stored += c;
    return sgn(stored) == 0;
}
/// Modular merge: sum taken modulo the stored term's modulus, recorded as the
/// thread's current modulus.
inline bool merge_coefficient(ModularIntRT& stored, const ModularIntRT& c) {
    const std::int64_t q = stored.modulus;
    __int128 s = static_cast<__int128>(stored.value) + c.value;
    if (s >= q) s -= q;
    __int128 r = s % q;
    if (r < 0) r += q;
    ModularIntRT::current_modulus() = q;
    stored.value = static_cast<std::int64_t>(r);
    return stored.value == 0;
}

inline Rational negated(const Rational& c) { return -c; }
inline mpz_class negated(const mpz_class& c) { return -c; }
inline ModularIntRT negated(const ModularIntRT& c) { return -c; }

inline Rational scaled(const Rational& c, const Rational& r) { return c * r; }
inline mpz_class scaled(const mpz_class& c, const mpz_class& r) { return c * r; }
/// Modular product in the term's own modulus.
inline ModularIntRT scaled(const ModularIntRT& c, const ModularIntRT& r) {
    ModularIntRT out;
    out.modulus = c.modulus;
    out.value = mul_mod(c.value, r.value, c.modulus);
    ModularIntRT::current_modulus() = c.modulus;
    return out;
}

/// Merges two lex-sorted term lists into out (a's terms first on ties), adding
/// coefficients of equal vectors and dropping zero sums. negate_b subtracts b.
template <class C, class A>
void merge_sorted_terms(const std::vector<Term<C>, A>& a, const std::vector<Term<C>, A>& b, bool negate_b,
                        std::vector<Term<C>, A>& out) {
    out.clear();
    out.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const Monomial& ma = a[i].exponents;
        const Monomial& mb = b[j].exponents;
        if (ma == mb) {
            Term<C> t{ma, a[i].coefficient};
            const bool zero = negate_b ? merge_coefficient(t.coefficient, negated(b[j].coefficient))
                                       : merge_coefficient(t.coefficient, b[j].coefficient);
            if (!zero) out.push_back(std::move(t));
            ++i;
            ++j;
        } else if (monomial_lex_less(mb, ma)) {
            out.push_back(Term<C>{mb, negate_b ? negated(b[j].coefficient) : b[j].coefficient});
            ++j;
        } else {
            out.push_back(a[i]);
            ++i;
        }
    }
    for (; i < a.size(); ++i) out.push_back(a[i]);
    for (; j < b.size(); ++j) out.push_back(Term<C>{b[j].exponents, negate_b ? negated(b[j].coefficient) : b[j].coefficient});
}

/// As merge_sorted_terms, but moves the terms out of a and b (both left empty).
template <class C, class A>
void merge_sorted_terms_move(std::vector<Term<C>, A>& a, std::vector<Term<C>, A>& b, bool negate_b,
                             std::vector<Term<C>, A>& out) {
    out.clear();
    out.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    auto take_b = [&](Term<C>& t) {
        if (negate_b) t.coefficient = negated(t.coefficient);
        out.push_back(std::move(t));
    };
    while (i < a.size() && j < b.size()) {
        if (a[i].exponents == b[j].exponents) {
            const bool zero = negate_b ? merge_coefficient(a[i].coefficient, negated(b[j].coefficient))
                                       : merge_coefficient(a[i].coefficient, b[j].coefficient);
            if (!zero) out.push_back(std::move(a[i]));
            ++i;
            ++j;
        } else if (monomial_lex_less(b[j].exponents, a[i].exponents)) {
            take_b(b[j++]);
        } else {
            out.push_back(std::move(a[i++]));
        }
    }
    for (; i < a.size(); ++i) out.push_back(std::move(a[i]));
    for (; j < b.size(); ++j) take_b(b[j]);
    a.clear();
    b.clear();
}

}  // namespace orvanel::poly_detail
