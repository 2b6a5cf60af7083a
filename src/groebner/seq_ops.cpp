#include "groebner/seq_ops.h"

#include <utility>

#include "kernel/error.h"

namespace orvanel::gb {

mpz_class remove_common_content(std::vector<mpz_class>& coefs, std::size_t from, std::vector<mpz_class>* rest) {
    mpz_class g = 0;
    for (std::size_t k = from; k < coefs.size() && g != 1; ++k) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), coefs[k].get_mpz_t());
    if (rest)
        for (std::size_t k = 0; k < rest->size() && g != 1; ++k)
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), (*rest)[k].get_mpz_t());
    if (g == 0 || g == 1) return 1;
    for (std::size_t k = from; k < coefs.size(); ++k) mpz_divexact(coefs[k].get_mpz_t(), coefs[k].get_mpz_t(), g.get_mpz_t());
    if (rest)
        for (auto& x : *rest) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    return g;
}

template <class F>
typename F::Poly sub_multiple_from(MonomialTable& table, const F& field, const typename F::Poly& f, std::size_t fa,
                                   const typename F::Elem& c, MonId u, const typename F::Poly& g, std::size_t gb,
                                   const typename F::Elem* scale) {
    using Poly = typename F::Poly;
    using Elem = typename F::Elem;
    Poly out;
    if (f.size() + g.size() > kMaxReductionTerms) throw Error(kErrLimit, "groebner: polynomial too large");
    out.mons.reserve(f.size() - fa + g.size() - gb);
    out.coefs.reserve(f.size() - fa + g.size() - gb);
    Elem tmp{};
    std::size_t a = fa, b = gb;
    MonId gm = b < g.size() ? table.mul(u, g.mons[b]) : 0;
    while (a < f.size() || b < g.size()) {
        const int cmp = b == g.size() ? 1 : a == f.size() ? -1 : table.compare(f.mons[a], gm);
        if (cmp > 0) {
            out.mons.push_back(f.mons[a]);
            if (scale) {
                out.coefs.emplace_back();
                field.mul_into(out.coefs.back(), f.coefs[a], *scale);
            } else {
                out.coefs.push_back(f.coefs[a]);
            }
            ++a;
            continue;
        }
        Elem v;
        if (cmp < 0) {
            field.neg_mul_into(v, c, g.coefs[b]);
            out.mons.push_back(gm);
        } else {
            if (scale)
                field.mul_into(v, f.coefs[a], *scale);
            else
                v = f.coefs[a];
            field.sub_mul(v, c, g.coefs[b], tmp);
            ++a;
            if (!F::is_zero(v)) out.mons.push_back(gm);
        }
        if (!F::is_zero(v)) out.coefs.push_back(std::move(v));
        if (++b < g.size()) gm = table.mul(u, g.mons[b]);
    }
    return out;
}

template <class F>
void sub_multiple_into(typename F::Poly& out, MonomialTable& table, const F& field, typename F::Poly& f,
                       std::size_t fa, const typename F::Elem& c, MonId u, const typename F::Poly& g, std::size_t gb,
                       const typename F::Elem* scale) {
    using std::swap;
    if (f.size() + g.size() > kMaxReductionTerms) throw Error(kErrLimit, "groebner: polynomial too large");
    const std::size_t cap = f.size() - fa + g.size() - gb;
    out.mons.clear();
    out.mons.reserve(cap);
    if (out.coefs.size() < cap) out.coefs.resize(cap);
    auto& oc = out.coefs;
    typename F::Elem tmp{};
    std::size_t a = fa, b = gb, k = 0;
    MonId gm = b < g.size() ? table.mul(u, g.mons[b]) : 0;
    while (a < f.size() || b < g.size()) {
        const int cmp = b == g.size() ? 1 : a == f.size() ? -1 : table.compare(f.mons[a], gm);
        if (cmp > 0) {
            out.mons.push_back(f.mons[a]);
            if (scale)
                field.mul_into(oc[k], f.coefs[a], *scale);
            else
                swap(oc[k], f.coefs[a]);
            ++a;
            ++k;
            continue;
        }
        if (cmp < 0) {
            field.neg_mul_into(oc[k], c, g.coefs[b]);
            out.mons.push_back(gm);
            ++k;
        } else {
            if (scale)
                field.mul_into(oc[k], f.coefs[a], *scale);
            else
                swap(oc[k], f.coefs[a]);
            field.sub_mul(oc[k], c, g.coefs[b], tmp);
            ++a;
            if (!F::is_zero(oc[k])) {
                out.mons.push_back(gm);
                ++k;
            }
        }
        if (++b < g.size()) gm = table.mul(u, g.mons[b]);
    }
    oc.resize(k);
}

template <class F>
typename F::Poly sub_multiple(MonomialTable& table, const F& field, const typename F::Poly& f,
                              const typename F::Elem& c, MonId u, const typename F::Poly& g, bool drop_lead) {
    return sub_multiple_from(table, field, f, drop_lead ? 1 : 0, c, u, g, drop_lead ? 1 : 0);
}

template <class F>
typename F::Poly combine_multiples(MonomialTable& table, const F& field, const typename F::Poly& f, MonId uf,
                                   const typename F::Poly& g, MonId ug) {
    // uf f (times a) with its leading term dropped, then minus b ug g.
    typename F::Poly left;
    left.mons.reserve(f.size());
    for (std::size_t t = 1; t < f.size(); ++t) left.mons.push_back(table.mul(uf, f.mons[t]));
    left.coefs.assign(f.coefs.begin() + 1, f.coefs.end());
    typename F::Elem a{}, b{};
    a = 1;
    b = 1;
    if constexpr (is_fraction_free<F>) {
        mpz_class d;
        mpz_gcd(d.get_mpz_t(), f.coefs[0].get_mpz_t(), g.coefs[0].get_mpz_t());
        mpz_divexact(a.get_mpz_t(), g.coefs[0].get_mpz_t(), d.get_mpz_t());
        mpz_divexact(b.get_mpz_t(), f.coefs[0].get_mpz_t(), d.get_mpz_t());
    }
    typename F::Poly out;
    sub_multiple_into(out, table, field, left, 0, b, ug, g, 1, F::is_one(a) ? nullptr : &a);
    return out;
}

template <class F>
typename F::Poly s_poly(MonomialTable& table, const F& field, const typename F::Poly& f, const typename F::Poly& g) {
    const MonId l = table.lcm(f.mons[0], g.mons[0]);
    return combine_multiples(table, field, f, table.quotient(l, f.mons[0]), g, table.quotient(l, g.mons[0]));
}

template <class F>
typename F::Poly reduce_full(MonomialTable& table, const F& field, typename F::Poly f,
                             const std::vector<const typename F::Poly*>& reducers) {
    using Poly = typename F::Poly;
    return reduce_with(table, field, std::move(f), [&](MonId m) -> const Poly* {
        for (const Poly* g : reducers)
            if (!g->empty() && table.divides(g->mons[0], m)) return g;
        return nullptr;
    });
}

#define ORVANEL_SEQ_OPS(F)                                                                                    \
    template F::Poly s_poly<F>(MonomialTable&, const F&, const F::Poly&, const F::Poly&);                     \
    template F::Poly combine_multiples<F>(MonomialTable&, const F&, const F::Poly&, MonId, const F::Poly&, MonId); \
    template F::Poly sub_multiple<F>(MonomialTable&, const F&, const F::Poly&, const F::Elem&, MonId,         \
                                     const F::Poly&, bool);                                                   \
    template F::Poly reduce_full<F>(MonomialTable&, const F&, F::Poly, const std::vector<const F::Poly*>&);      \
    template F::Poly sub_multiple_from<F>(MonomialTable&, const F&, const F::Poly&, std::size_t, const F::Elem&, \
                                          MonId, const F::Poly&, std::size_t, const F::Elem*);          \
    template void sub_multiple_into<F>(F::Poly&, MonomialTable&, const F&, F::Poly&, std::size_t, const F::Elem&, \
                                       MonId, const F::Poly&, std::size_t, const F::Elem*);
ORVANEL_SEQ_OPS(RationalField)
ORVANEL_SEQ_OPS(PrimeField)
ORVANEL_SEQ_OPS(IntegerRing)
#undef ORVANEL_SEQ_OPS

}  // namespace orvanel::gb
