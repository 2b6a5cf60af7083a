#pragma once
// Polynomial operations of the pair-at-a-time engines over either field:
// S-polynomials of monic polynomials and full reduction by a list of monic
// reducers, on sorted term vectors merged in one pass per step.

#include <vector>

#include "groebner/field.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

/// Polynomials with more terms than this raise Error 300 during reduction.
inline constexpr std::size_t kMaxReductionTerms = std::size_t{1} << 24;

/// (L / LM f) f - (L / LM g) g with L = lcm(LM f, LM g). Pre: f, g monic, non-empty.
template <class F>
typename F::Poly s_poly(MonomialTable& table, const F& field, const typename F::Poly& f, const typename F::Poly& g);

/// f - c u g, where c u LT(g) cancels the leading term of f when `drop_lead`
/// (both leading terms are then left out). Pre: g monic when drop_lead.
template <class F>
typename F::Poly sub_multiple(MonomialTable& table, const F& field, const typename F::Poly& f,
                              const typename F::Elem& c, MonId u, const typename F::Poly& g, bool drop_lead);

/// f[fa..] - c u g[gb..], merged in one pass (the terms before fa and gb are
/// left out). Error 300 past kMaxReductionTerms terms.
template <class F>
typename F::Poly sub_multiple_from(MonomialTable& table, const F& field, const typename F::Poly& f, std::size_t fa,
                                   const typename F::Elem& c, MonId u, const typename F::Poly& g, std::size_t gb);

/// Full reduction of f where `pick(m)` names the monic reducer of the term m
/// (nullptr: the term stays). Terms are taken largest first.
template <class F, class Pick>
typename F::Poly reduce_with(MonomialTable& table, const F& field, typename F::Poly f, Pick pick) {
    using Poly = typename F::Poly;
    Poly rest;
    std::size_t start = 0;  // f's terms before start have moved to the remainder
    while (start < f.size()) {
        check_wall_clock();
        const MonId m = f.mons[start];
        const Poly* red = pick(m);
        if (!red) {
            rest.mons.push_back(m);
            rest.coefs.push_back(std::move(f.coefs[start]));
            ++start;
            continue;
        }
        const typename F::Elem c = f.coefs[start];
        f = sub_multiple_from(table, field, f, start + 1, c, table.quotient(m, red->mons[0]), *red, 1);
        start = 0;
    }
    return rest;
}

/// The remainder of f by the reducers, fully reduced: terms are taken largest
/// first, each by the first reducer in list order whose leading monomial
/// divides it. Pre: reducers monic (empty ones are passed over). Calls
/// check_wall_clock; Error 300 past kMaxReductionTerms terms.
template <class F>
typename F::Poly reduce_full(MonomialTable& table, const F& field, typename F::Poly f,
                             const std::vector<const typename F::Poly*>& reducers);

}  // namespace orvanel::gb
