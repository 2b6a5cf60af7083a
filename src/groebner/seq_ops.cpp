#include "groebner/seq_ops.h"

#include <utility>

#include "kernel/error.h"

namespace orvanel::gb {

template <class F>
typename F::Poly sub_multiple_from(MonomialTable& table, const F& field, const typename F::Poly& f, std::size_t fa,
                           const typename F::Elem& c, MonId u, const typename F::Poly& g, std::size_t gb) {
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
            out.coefs.push_back(f.coefs[a]);
            ++a;
            continue;
        }
        Elem v;
        if (cmp < 0) {
            field.neg_mul_into(v, c, g.coefs[b]);
            out.mons.push_back(gm);
        } else {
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
typename F::Poly sub_multiple(MonomialTable& table, const F& field, const typename F::Poly& f,
                              const typename F::Elem& c, MonId u, const typename F::Poly& g, bool drop_lead) {
    return sub_multiple_from(table, field, f, drop_lead ? 1 : 0, c, u, g, drop_lead ? 1 : 0);
}

template <class F>
typename F::Poly s_poly(MonomialTable& table, const F& field, const typename F::Poly& f, const typename F::Poly& g) {
    const MonId l = table.lcm(f.mons[0], g.mons[0]);
    const MonId uf = table.quotient(l, f.mons[0]);
    const MonId ug = table.quotient(l, g.mons[0]);
    // uf f with its leading term dropped, then minus ug g (leading term dropped).
    typename F::Poly left;
    left.mons.reserve(f.size());
    for (std::size_t t = 1; t < f.size(); ++t) left.mons.push_back(table.mul(uf, f.mons[t]));
    left.coefs.assign(f.coefs.begin() + 1, f.coefs.end());
    typename F::Elem one{};
    one = 1;
    typename F::Poly g_tail;
    g_tail.mons.assign(g.mons.begin() + 1, g.mons.end());
    g_tail.coefs.assign(g.coefs.begin() + 1, g.coefs.end());
    return sub_multiple(table, field, left, one, ug, g_tail, false);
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
    template F::Poly sub_multiple<F>(MonomialTable&, const F&, const F::Poly&, const F::Elem&, MonId,         \
                                     const F::Poly&, bool);                                                   \
    template F::Poly reduce_full<F>(MonomialTable&, const F&, F::Poly, const std::vector<const F::Poly*>&);      \
    template F::Poly sub_multiple_from<F>(MonomialTable&, const F&, const F::Poly&, std::size_t, const F::Elem&, \
                                          MonId, const F::Poly&, std::size_t);
ORVANEL_SEQ_OPS(RationalField)
ORVANEL_SEQ_OPS(PrimeField)
#undef ORVANEL_SEQ_OPS

}  // namespace orvanel::gb
