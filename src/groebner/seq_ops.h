#pragma once
// Polynomial operations of the pair-at-a-time engines over a field or, fraction
// free, over the integers: S-polynomials and full reduction by a list of
// reducers, on sorted term vectors merged in one pass per step.

#include <vector>

#include "groebner/basis_charge.h"
#include "groebner/field.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

/// Polynomials with more terms than this raise Error 300 during reduction.
inline constexpr std::size_t kMaxReductionTerms = std::size_t{1} << 24;

/// s f[fa..] - c u g[gb..] merged in one pass (the terms before fa and gb left
/// out; s = 1 when `scale` is null). Error 300 past kMaxReductionTerms terms.
template <class F>
typename F::Poly sub_multiple_from(MonomialTable& table, const F& field, const typename F::Poly& f, std::size_t fa,
                                   const typename F::Elem& c, MonId u, const typename F::Poly& g, std::size_t gb,
                                   const typename F::Elem* scale = nullptr);

/// sub_multiple_from into `out`, whose coefficients are overwritten in place so
/// that their storage is reused; f's coefficients may be taken (f is left in an
/// unspecified state). For reduction loops that alternate two buffers.
template <class F>
void sub_multiple_into(typename F::Poly& out, MonomialTable& table, const F& field, typename F::Poly& f,
                       std::size_t fa, const typename F::Elem& c, MonId u, const typename F::Poly& g, std::size_t gb,
                       const typename F::Elem* scale);

/// a uf f - b ug g with the leading terms cancelling (a = b = 1 over a field,
/// where f and g are monic; over the integers a and b are the leading
/// coefficients of g and f over their gcd). Pre: uf LM(f) = ug LM(g).
template <class F>
typename F::Poly combine_multiples(MonomialTable& table, const F& field, const typename F::Poly& f, MonId uf,
                                   const typename F::Poly& g, MonId ug);

/// The S-polynomial: combine_multiples with the cofactors of lcm(LM f, LM g).
template <class F>
typename F::Poly s_poly(MonomialTable& table, const F& field, const typename F::Poly& f, const typename F::Poly& g);

/// f - c u g, where c u LT(g) cancels the leading term of f when `drop_lead`
/// (both leading terms are then left out). Pre: g monic when drop_lead.
template <class F>
typename F::Poly sub_multiple(MonomialTable& table, const F& field, const typename F::Poly& f,
                              const typename F::Elem& c, MonId u, const typename F::Poly& g, bool drop_lead);

/// Full reduction of f where `pick(m)` names the reducer of the term m (nullptr:
/// the term stays). Terms are taken largest first. Over a field the reducers
/// are monic and the result is the remainder; over the integers every step
/// scales f (and the terms already kept) by the reducer's leading coefficient
/// over their gcd, so the result is a nonzero multiple of the remainder, made
/// primitive with a positive leading coefficient.
template <class F, class Pick>
typename F::Poly reduce_with(MonomialTable& table, const F& field, typename F::Poly f, Pick pick) {
    using Poly = typename F::Poly;
    using Elem = typename F::Elem;
    Poly rest, next;
    std::size_t start = 0;  // f's terms before start have moved to the remainder
    [[maybe_unused]] int scaled = 0;
    Elem d{}, s{}, t{}, c{};
    MemoryCharge working;  // over the integers the coefficients of f and of the remainder swell
    std::uint32_t steps = 0;
    while (start < f.size()) {
        check_wall_clock();
        if constexpr (is_fraction_free<F>) {
            if (++steps % 32 == 0)
                working.set(poly_bytes(f) + poly_bytes(rest) + poly_bytes(next), "Gröbner reduction");
        }
        const MonId m = f.mons[start];
        const Poly* red = pick(m);
        if (!red) {
            rest.mons.push_back(m);
            rest.coefs.push_back(std::move(f.coefs[start]));
            ++start;
            continue;
        }
        const MonId u = table.quotient(m, red->mons[0]);
        if constexpr (is_fraction_free<F>) {
            // f <- s f - t u g with s = LC(g) / d, t = LC(f) / d, d their gcd.
            mpz_gcd(d.get_mpz_t(), f.coefs[start].get_mpz_t(), red->coefs[0].get_mpz_t());
            mpz_divexact(s.get_mpz_t(), red->coefs[0].get_mpz_t(), d.get_mpz_t());
            mpz_divexact(t.get_mpz_t(), f.coefs[start].get_mpz_t(), d.get_mpz_t());
            const bool unit = s == 1;
            if (!unit)
                for (auto& x : rest.coefs) x *= s;
            sub_multiple_into(next, table, field, f, start + 1, t, u, *red, 1, unit ? nullptr : &s);
            std::swap(f, next);
            if (!unit && ++scaled % 16 == 0) remove_common_content(f.coefs, 0, &rest.coefs);
        } else {
            c = f.coefs[start];
            sub_multiple_into(next, table, field, f, start + 1, c, u, *red, 1, nullptr);
            std::swap(f, next);
        }
        start = 0;
    }
    if constexpr (is_fraction_free<F>) {
        if (!rest.empty()) normalize_in_place(field, rest);
    }
    return rest;
}

/// The remainder of f by the reducers, fully reduced: terms are taken largest
/// first, each by the first reducer in list order whose leading monomial
/// divides it (over the integers a nonzero multiple, primitive, leading coefficient positive). Pre: reducers
/// normalized (empty ones are passed over). Calls check_wall_clock; Error 300
/// past kMaxReductionTerms terms.
template <class F>
typename F::Poly reduce_full(MonomialTable& table, const F& field, typename F::Poly f,
                             const std::vector<const typename F::Poly*>& reducers);

}  // namespace orvanel::gb
