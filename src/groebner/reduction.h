#pragma once
// The reduction layer over Q: monomial lcm and quotient, one reduction step,
// normal forms, ideal membership against a Gröbner basis, S-polynomials and
// the check that two polynomials share one variable list. The Z/p forms live
// in buchberger_zp.h.

#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Skip index meaning "no reducer is skipped".
inline constexpr std::uint64_t kNoSkip = ~std::uint64_t{0};

/// Position-wise maximum; the length of the longer vector (missing positions 0).
Monomial monomial_lcm(const Monomial& a, const Monomial& b);
/// a / b position by position, widened to b's length. Pre: b divides a.
Monomial monomial_quotient(const Monomial& a, const Monomial& b);

/// One step: the first reducer in list order (skipping index `skip`, zero
/// reducers and reducers whose leading monomial has a larger total degree than
/// every term of f) whose leading monomial divides some term of f eliminates the
/// lexicographically smallest such term. `changed` is false (and `result` a
/// copy of f) when no reducer applies.
struct ReduceStepResult {
    bool changed = false;
    PolyQ result;
};
ReduceStepResult reduce_step(const PolyQ& f, const std::vector<PolyQ>& reducers, std::uint64_t skip = kNoSkip);

/// The remainder of f by the reducers, reduced to completion: terms are taken
/// largest first (under f's order), each by the first reducer in list order
/// whose leading monomial divides it; no term of the result is divisible by a
/// leading monomial of a reducer. Unique (the normal form) when the reducers
/// form a Gröbner basis. Zero reducers are passed over; f zero or no reducers
/// give a copy of f. Error 102 "Poly: incompatible variables" when a reducer
/// has another variable list, Error 400 when f's order is not a
/// well-ordering, Error 304 past the wall-clock limit, Error 300 when an
/// intermediate polynomial grows past 2^24 terms.
PolyQ normal_form(const PolyQ& f, const std::vector<PolyQ>& reducers);
/// The same operation under the name the ideal operations use.
PolyQ reduce_by(const PolyQ& f, const std::vector<PolyQ>& reducers);

/// Ideal membership of f against a Gröbner basis: true for f zero; false for an
/// empty basis or when no leading monomial divides f's; otherwise whether the
/// normal form is zero. Errors as normal_form.
bool reduces_to_zero(const PolyQ& f, const std::vector<PolyQ>& basis);

/// (L / LM f) f / LC f - (L / LM g) g / LC g with L the lcm of the leading
/// monomials; g when f is zero, f when g is zero. Over f's variable list.
PolyQ s_polynomial(const PolyQ& f, const PolyQ& g);

/// True when a and b have the same variable list (same names, same order);
/// Error 102 "Poly: incompatible variables" otherwise.
template <class C>
bool require_same_variables(const Poly<C>& a, const Poly<C>& b);

}  // namespace orvanel
