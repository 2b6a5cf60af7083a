#include "groebner/strong_gb_z_engine.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "groebner/basis_charge.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel::gbz {

namespace {

struct Term {
    Monomial m;
    mpz_class c;
};
/// Terms in descending order under the basis order; no zero coefficients.
using Terms = std::vector<Term>;

struct Element {
    Terms p;
    std::uint32_t sugar = 0;
    bool active = true;
    const Monomial& lm() const { return p.front().m; }
    const mpz_class& lc() const { return p.front().c; }
};

/// One pair: the S-polynomial (lcm of the leading coefficients) or the
/// G-polynomial (their gcd) of elements i < j.
struct Pair {
    std::size_t i, j;
    bool gcd_pair;
    Monomial lcm;
    mpz_class coefficient;  // lcm or gcd of |LC i|, |LC j|
    std::uint32_t sugar;
    bool product = false;
};

// The bytes a monomial holds: its exponents live inline up to kInline
// variables, past that in a vector of their own.
std::uint64_t gbz_monomial_bytes(const Monomial& m) {
    return sizeof(Monomial) + (m.size() > Monomial::kInline ? 40 + 4 * static_cast<std::uint64_t>(m.size()) : 0);
}

// The bytes of a polynomial: its terms' room, their monomials and their
// coefficients' limbs.
std::uint64_t gbz_terms_bytes(const Terms& f) {
    std::uint64_t bytes = sizeof(Terms) + sizeof(Term) * (f.capacity() - f.size());
    for (const Term& t : f)
        bytes += gbz_monomial_bytes(t.m) - sizeof(Monomial) + sizeof(Term) + gb::limb_bytes(t.c.get_mpz_t());
    return bytes;
}

std::uint64_t gbz_pairs_bytes(const std::vector<Pair>& pairs) {
    std::uint64_t bytes = sizeof(Pair) * pairs.capacity();
    for (const Pair& p : pairs)
        bytes += gbz_monomial_bytes(p.lcm) - sizeof(Monomial) + gb::limb_bytes(p.coefficient.get_mpz_t());
    return bytes;
}

bool divides(const mpz_class& a, const mpz_class& b) { return mpz_divisible_p(b.get_mpz_t(), a.get_mpz_t()) != 0; }

bool coprime_monomials(const Monomial& a, const Monomial& b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k)
        if (a.get(k) != 0 && b.get(k) != 0) return false;
    return true;
}

class Engine {
public:
    explicit Engine(MonomialOrder order) : order_(order) {}

    std::vector<Terms> run(const std::vector<Terms>& generators) {
        for (const auto& g : generators) add(g, max_degree(g));
        for (;;) {
            process_pairs();
            const std::vector<std::size_t> kept = minimal_elements();
            std::vector<Terms> missing = check(kept, generators);
            if (missing.empty()) return tail_reduced(kept);
            for (auto& h : missing) {
                const std::uint32_t d = max_degree(h);
                add(positive(std::move(h)), d);
            }
        }
    }

    /// The remainder of f by the basis `by` loaded with load().
    void load(std::vector<Terms> basis) {
        for (auto& g : basis) elements_.push_back(Element{std::move(g), 0, true});
    }
    Terms remainder(Terms f) const { return reduce(std::move(f), active_indices()); }

private:
    bool less(const Monomial& a, const Monomial& b) const { return monomial_less(order_, a, b); }

    static std::uint32_t max_degree(const Terms& f) {
        std::uint32_t d = 0;
        for (const auto& t : f) d = std::max(d, t.m.total_degree());
        return d;
    }

    static Terms positive(Terms f) {
        if (!f.empty() && f.front().c < 0)
            for (auto& t : f) t.c = -t.c;
        return f;
    }

    /// The terms a_term(0), ..., a_term(na - 1) (descending) plus b * cb * wb, merged.
    template <class ATerm>
    Terms merge(std::size_t na, ATerm&& a_term, const Terms& b, const mpz_class& cb, const Monomial& wb) const {
        Terms out;
        out.reserve(na + b.size());
        std::size_t x = 0, y = 0;
        Term ta, tb;
        bool has_a = false, has_b = false;
        while (true) {
            if (!has_a && x < na) ta = a_term(x++), has_a = true;
            if (!has_b && y < b.size()) {
                tb.m = b[y].m * wb;
                mpz_mul(tb.c.get_mpz_t(), b[y].c.get_mpz_t(), cb.get_mpz_t());
                ++y, has_b = true;
            }
            if (!has_a && !has_b) break;
            if (has_a && has_b && ta.m == tb.m) {
                ta.c += tb.c;
                if (ta.c != 0) out.push_back(std::move(ta));
                has_a = has_b = false;
            } else if (has_a && (!has_b || less(tb.m, ta.m))) {
                out.push_back(std::move(ta));
                has_a = false;
            } else {
                out.push_back(std::move(tb));
                has_b = false;
            }
        }
        return out;
    }

    /// f[from..] + cb * wb * g; f's terms are moved.
    Terms add_multiple(Terms& f, std::size_t from, const Terms& g, const mpz_class& cb, const Monomial& wb) const {
        return merge(f.size() - from, [&](std::size_t k) { return std::move(f[from + k]); }, g, cb, wb);
    }

    /// ca * wa * a + cb * wb * b.
    Terms combine(const Terms& a, const mpz_class& ca, const Monomial& wa, const Terms& b, const mpz_class& cb,
                  const Monomial& wb) const {
        return merge(a.size(), [&](std::size_t k) { return Term{a[k].m * wa, a[k].c * ca}; }, b, cb, wb);
    }

    /// Full reduction by the given elements: a term c m with an element whose
    /// LT divides it is cancelled; otherwise c is brought into [0, |LC|) by the
    /// divisor of smallest |LC| (once per term).
    Terms reduce(Terms f, const std::vector<std::size_t>& by) const {
        Terms out;
        std::size_t pos = 0;
        bool remaindered = false;
        std::uint32_t steps = 0;
        MemoryCharge working;  // the coefficients of f and of the remainder swell
        while (pos < f.size()) {
            if ((++steps & 63) == 0) {
                check_wall_clock();
                working.set(gbz_terms_bytes(f) + gbz_terms_bytes(out), "Gröbner reduction over the integers");
            }
            const Term& t = f[pos];
            const Element* exact = nullptr;
            const Element* euclid = nullptr;
            for (std::size_t k : by) {
                const Element& g = elements_[k];
                if (!g.lm().is_divisor_of(t.m)) continue;
                if (divides(g.lc(), t.c)) {
                    // Of the exact divisors, the one with fewest terms.
                    if (!exact || g.p.size() < exact->p.size()) exact = &g;
                    continue;
                }
                if (!euclid || mpz_cmpabs(g.lc().get_mpz_t(), euclid->lc().get_mpz_t()) < 0) euclid = &g;
            }
            mpz_class r;
            if (!exact && euclid && !remaindered) {
                const mpz_class a = abs(euclid->lc());
                mpz_fdiv_r(r.get_mpz_t(), t.c.get_mpz_t(), a.get_mpz_t());
                if (r == t.c) euclid = nullptr;  // already in [0, |LC|)
            }
            const Element* g = exact ? exact : (remaindered ? nullptr : euclid);
            if (!g) {
                out.push_back(std::move(f[pos++]));
                remaindered = false;
                continue;
            }
            mpz_class q;
            if (exact) {
                mpz_divexact(q.get_mpz_t(), t.c.get_mpz_t(), g->lc().get_mpz_t());
                remaindered = false;
            } else {
                mpz_divexact(q.get_mpz_t(), mpz_class(t.c - r).get_mpz_t(), g->lc().get_mpz_t());
                remaindered = true;
            }
            const Monomial w = t.m / g->lm();
            q = -q;
            f = add_multiple(f, pos, g->p, q, w);
            pos = 0;
        }
        return out;
    }

    std::vector<std::size_t> active_indices() const {
        std::vector<std::size_t> out;
        for (std::size_t k = 0; k < elements_.size(); ++k)
            if (elements_[k].active) out.push_back(k);
        return out;
    }

    /// The S- or G-polynomial of a pair.
    Terms pair_polynomial(std::size_t i, std::size_t j, bool gcd_pair) const {
        const Element& f = elements_[i];
        const Element& g = elements_[j];
        const Monomial l = monomial_lcm(f.lm(), g.lm());
        const Monomial u = l / f.lm(), v = l / g.lm();
        mpz_class s, t;
        if (gcd_pair) {
            mpz_class d;
            mpz_gcdext(d.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), f.lc().get_mpz_t(), g.lc().get_mpz_t());
        } else {
            mpz_class c;
            mpz_lcm(c.get_mpz_t(), f.lc().get_mpz_t(), g.lc().get_mpz_t());
            s = c / f.lc();
            t = -(c / g.lc());
        }
        return combine(f.p, s, u, g.p, t, v);
    }

    bool term_divides(const Monomial& m, const mpz_class& c, const Monomial& n, const mpz_class& d) const {
        return m.is_divisor_of(n) && divides(c, d);
    }

    /// Some active element's leading term divides c m.
    bool covered(const Monomial& m, const mpz_class& c) const {
        for (const auto& g : elements_)
            if (g.active && term_divides(g.lm(), g.lc(), m, c)) return true;
        return false;
    }

    std::uint32_t pair_sugar(std::size_t i, std::size_t j, const Monomial& l) const {
        const std::uint32_t d = l.total_degree();
        const Element& a = elements_[i];
        const Element& b = elements_[j];
        return std::max(a.sugar + d - a.lm().total_degree(), b.sugar + d - b.lm().total_degree());
    }

    /// Enters h (nonzero) with the pair update of the chain and product criteria.
    void add(Terms h, std::uint32_t sugar) {
        const std::size_t n = elements_.size();
        basis_bytes_ += gbz_terms_bytes(h);
        basis_charge_.set(basis_bytes_ + sizeof(Element) * elements_.capacity(), "Gröbner basis over the integers");
        elements_.push_back(Element{std::move(h), sugar, true});
        const Element& e = elements_.back();
        const Monomial hm = e.lm();
        const mpz_class hc = abs(e.lc());
        // Old S-pairs whose lcm term the new leading term divides, unless it
        // would meet either partner at the same lcm.
        std::erase_if(pairs_, [&](const Pair& p) {
            if (p.gcd_pair || !term_divides(hm, hc, p.lcm, p.coefficient)) return false;
            auto same = [&](std::size_t k) {
                const Element& g = elements_[k];
                mpz_class c;
                mpz_lcm(c.get_mpz_t(), g.lc().get_mpz_t(), hc.get_mpz_t());
                return c == p.coefficient && monomial_lcm(g.lm(), hm) == p.lcm;
            };
            return !same(p.i) && !same(p.j);
        });
        std::vector<Pair> fresh;
        for (std::size_t i = 0; i < n; ++i) {
            const Element& g = elements_[i];
            if (!g.active) continue;
            const Monomial l = monomial_lcm(g.lm(), hm);
            const std::uint32_t s = pair_sugar(i, n, l);
            mpz_class c, d;
            mpz_lcm(c.get_mpz_t(), g.lc().get_mpz_t(), hc.get_mpz_t());
            mpz_gcd(d.get_mpz_t(), g.lc().get_mpz_t(), hc.get_mpz_t());
            Pair p{i, n, false, l, c, s};
            p.product = d == 1 && coprime_monomials(g.lm(), hm);
            fresh.push_back(std::move(p));
            if (!divides(g.lc(), hc) && !divides(hc, g.lc())) gcd_pairs_.push_back(Pair{i, n, true, l, d, s});
        }
        // Among the new pairs: drop those whose lcm term another one's properly
        // divides; of equal lcm terms keep one, none when one of them passes the
        // product criterion.
        std::vector<char> keep(fresh.size(), 1);
        for (std::size_t a = 0; a < fresh.size(); ++a)
            for (std::size_t b = 0; b < fresh.size() && keep[a]; ++b) {
                if (a == b) continue;
                const Pair& p = fresh[a];
                const Pair& q = fresh[b];
                if (!term_divides(q.lcm, q.coefficient, p.lcm, p.coefficient)) continue;
                const bool equal = q.lcm == p.lcm && q.coefficient == p.coefficient;
                if (!equal) keep[a] = 0;
                else if (q.product && !p.product) keep[a] = 0;
                else if (q.product == p.product && b < a && keep[b]) keep[a] = 0;
            }
        for (std::size_t a = 0; a < fresh.size(); ++a)
            if (keep[a] && !fresh[a].product) pairs_.push_back(std::move(fresh[a]));
        pairs_charge_.set(gbz_pairs_bytes(pairs_) + gbz_pairs_bytes(gcd_pairs_),
                          "pairs of a Gröbner basis over the integers");
        // Older elements whose leading term the new one divides leave the basis.
        for (std::size_t i = 0; i < n; ++i)
            if (elements_[i].active && term_divides(hm, hc, elements_[i].lm(), elements_[i].lc()))
                elements_[i].active = false;
    }

    /// Takes the pair of least lcm (the normal strategy, which keeps lex runs
    /// short), then least sugar.
    static std::size_t best(const std::vector<Pair>& ps, const Engine& e) {
        std::size_t k = 0;
        for (std::size_t a = 1; a < ps.size(); ++a) {
            const Pair& p = ps[a];
            const Pair& q = ps[k];
            if (p.lcm == q.lcm ? p.sugar < q.sugar : e.less(p.lcm, q.lcm)) k = a;
        }
        return k;
    }

    void process_pairs() {
        while (!pairs_.empty() || !gcd_pairs_.empty()) {
            check_wall_clock();
            if (++treated_ > 1000000) throw Error(kErrLimit, "groebner_basis_z: more than 1000000 pairs");
            // G-pairs first: they only add leading terms not yet present.
            if (!gcd_pairs_.empty()) {
                const Pair p = std::move(gcd_pairs_.back());
                gcd_pairs_.pop_back();
                if (covered(p.lcm, p.coefficient)) continue;
                Terms h = reduce(pair_polynomial(p.i, p.j, true), active_indices());
                if (!h.empty()) add(positive(std::move(h)), p.sugar);
                continue;
            }
            const std::size_t k = best(pairs_, *this);
            const Pair p = std::move(pairs_[k]);
            pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(k));
            Terms h = reduce(pair_polynomial(p.i, p.j, false), active_indices());
            if (!h.empty()) add(positive(std::move(h)), p.sugar);
        }
    }

    /// Active elements no other active element's leading term divides.
    std::vector<std::size_t> minimal_elements() const {
        const std::vector<std::size_t> act = active_indices();
        std::vector<std::size_t> out;
        // Of leading terms equal up to sign, the later element stays.
        for (std::size_t i : act) {
            const Element& e = elements_[i];
            bool drop = false;
            for (std::size_t k : act) {
                const Element& g = elements_[k];
                if (k == i || !term_divides(g.lm(), g.lc(), e.lm(), e.lc())) continue;
                drop = drop || !(k < i && g.lm() == e.lm() && abs(g.lc()) == abs(e.lc()));
            }
            if (!drop) out.push_back(i);
        }
        return out;
    }

    /// The nonzero remainders of every S- and G-polynomial of the basis and
    /// of every generator.
    std::vector<Terms> check(const std::vector<std::size_t>& basis, const std::vector<Terms>& generators) const {
        std::vector<Terms> missing;
        auto test = [&](Terms f) {
            Terms r = reduce(std::move(f), basis);
            if (!r.empty()) missing.push_back(std::move(r));
        };
        for (const auto& g : generators) test(g);
        for (std::size_t a = 0; a < basis.size(); ++a)
            for (std::size_t b = a + 1; b < basis.size(); ++b) {
                const std::size_t i = basis[a], j = basis[b];
                test(pair_polynomial(i, j, false));
                if (!divides(elements_[i].lc(), elements_[j].lc()) && !divides(elements_[j].lc(), elements_[i].lc()))
                    test(pair_polynomial(i, j, true));
            }
        return missing;
    }

    std::vector<Terms> tail_reduced(const std::vector<std::size_t>& basis) const {
        std::vector<Terms> out;
        for (std::size_t i : basis) {
            std::vector<std::size_t> others;
            for (std::size_t k : basis)
                if (k != i) others.push_back(k);
            const Terms& f = elements_[i].p;
            Terms tail(f.begin() + 1, f.end());
            Terms r{f.front()};
            for (auto& t : reduce(std::move(tail), others)) r.push_back(std::move(t));
            out.push_back(std::move(r));
        }
        return out;
    }

    MonomialOrder order_;
    std::vector<Element> elements_;
    std::vector<Pair> pairs_;
    std::vector<Pair> gcd_pairs_;
    std::uint64_t treated_ = 0;
    // What the basis and the pairs hold, in the command's memory budget.
    std::uint64_t basis_bytes_ = 0;
    MemoryCharge basis_charge_;
    MemoryCharge pairs_charge_;
};

}  // namespace

namespace {

Terms to_terms(const PolyZ& f, const MonomialOrder& order) {
    Terms t;
    for (const auto& term : f.terms()) t.push_back(Term{term.exponents, term.coefficient});
    std::sort(t.begin(), t.end(), [&](const Term& a, const Term& b) { return monomial_less(order, b.m, a.m); });
    return t;
}

PolyZ to_poly(Terms f, const PolyZ& shape) {
    PolyZ::TermList terms;
    for (auto& t : f) terms.push_back({std::move(t.m), std::move(t.c)});
    PolyZ p = PolyZ::from_terms(shape.variables(), shape.order_code(), shape.parameter(), std::move(terms));
    p.set_block_size(shape.block_size());
    return p;
}

}  // namespace

std::vector<PolyZ> strong_basis(const std::vector<PolyZ>& generators) {
    if (generators.empty()) return {};
    const PolyZ& first = generators.front();
    const MonomialOrder order = first.order();
    std::vector<Terms> gens;
    for (const auto& f : generators)
        if (!f.is_zero()) gens.push_back(to_terms(f, order));
    if (gens.empty()) return {};
    std::vector<PolyZ> out;
    for (auto& f : Engine(order).run(gens)) out.push_back(to_poly(std::move(f), first));
    return out;
}

PolyZ remainder(const PolyZ& f, const std::vector<PolyZ>& basis) {
    const MonomialOrder order = f.order();
    std::vector<Terms> b;
    for (const auto& g : basis)
        if (!g.is_zero()) b.push_back(to_terms(g, order));
    Engine e(order);
    e.load(std::move(b));
    return to_poly(e.remainder(to_terms(f, order)), f);
}

}  // namespace orvanel::gbz
