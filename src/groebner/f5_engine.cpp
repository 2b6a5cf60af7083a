#include "groebner/f5_engine.h"

#include <algorithm>
#include <queue>

#include "groebner/basis_charge.h"
#include "groebner/buchberger_engine.h"
#include "groebner/seq_ops.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

namespace {

struct Signature {
    MonId mon;
    std::uint32_t index;
};

template <class Poly>
struct Labeled {
    Poly poly;
    Signature sig;
};

// An S-pair (or a generator, a < 0) waiting with its signature: the multiple
// ua * element a dominates, ub * element b is subtracted.
struct Entry {
    Signature sig;
    std::int64_t a;
    std::int64_t b;
    MonId ua;
    MonId ub;
    std::uint32_t generator;
};

template <class F>
class F5Run {
public:
    using Poly = typename F::Poly;

    F5Run(MonomialTable& table, const F& field, F5Stats& stats)
        : table_(table), field_(field), stats_(stats), queue_(EntryAfter{&table}) {}

    std::vector<Poly> run(std::vector<Poly> gens, std::uint64_t max_pairs) {
        for (auto& g : gens)
            if (!g.empty()) gens_.push_back(std::move(g));
        for (auto& g : gens_) normalize_in_place(field_, g);
        syzygies_.resize(gens_.size());
        by_index_.resize(gens_.size());
        for (std::uint32_t i = 0; i < gens_.size(); ++i) queue_.push(Entry{{0, i}, -1, -1, 0, 0, i});
        while (!queue_.empty()) {
            check_wall_clock_now();
            const Entry top = queue_.top();
            // Of the entries of one signature only the canonical rewriter's is
            // reduced: the element whose multiple of that signature has the
            // least leading monomial.
            group_.clear();
            while (!queue_.empty() && same(queue_.top().sig, top.sig)) {
                group_.push_back(queue_.top());
                queue_.pop();
            }
            Entry e = top;
            if (top.a >= 0) {
                if (syzygy_signature(top.sig)) continue;
                const std::int64_t c = rewriter(top.sig);
                const auto it = std::find_if(group_.begin(), group_.end(), [&](const Entry& x) { return x.a == c; });
                if (it == group_.end()) {
                    stats_.rewrite_skips += group_.size();
                    continue;
                }
                stats_.rewrite_skips += group_.size() - 1;
                e = *it;
                if (stats_.pairs_reduced >= max_pairs) {
                    stats_.pair_limit_reached = true;
                    break;
                }
            }
            Poly p;
            if (e.a < 0) {
                p = gens_[e.generator];
            } else {
                ++stats_.pairs_reduced;
                p = s_pair(e);
            }
            p = regular_reduce(std::move(p), e.sig);
            if (p.empty()) {
                ++stats_.syzygies;
                syzygies_[e.sig.index].push_back(e.sig.mon);
                continue;
            }
            if (singular(p, e.sig)) {
                ++stats_.rewrite_skips;
                continue;
            }
            normalize_in_place(field_, p);
            if (table_.degree(p.mons[0]) == 0) {
                Poly one;
                one.mons.push_back(0);
                one.coefs.emplace_back(1);
                return {std::move(one)};
            }
            add(std::move(p), e.sig);
        }
        std::vector<Poly> basis;
        for (auto& el : elements_) basis.push_back(std::move(el.poly));
        return reduce_basis(table_, field_, std::move(basis));
    }

private:
    struct EntryAfter {
        const MonomialTable* table;
        // Priority queue order: the smallest signature on top.
        bool operator()(const Entry& x, const Entry& y) const {
            if (x.sig.index != y.sig.index) return x.sig.index > y.sig.index;
            return table->compare(x.sig.mon, y.sig.mon) > 0;
        }
    };

    static bool same(const Signature& x, const Signature& y) { return x.index == y.index && x.mon == y.mon; }
    int compare(const Signature& x, const Signature& y) const {
        if (x.index != y.index) return x.index < y.index ? -1 : 1;
        return table_.compare(x.mon, y.mon);
    }
    Signature times(MonId u, const Signature& s) { return {table_.mul(u, s.mon), s.index}; }

    // True when sig is the signature of a syzygy: a multiple of a zero
    // reduction's, or t e_i with t a leading monomial of the ideal of the
    // earlier generators (the F5 criterion).
    bool syzygy_signature(const Signature& sig) {
        for (const auto& el : elements_) {
            if (el.sig.index < sig.index && table_.divides(el.poly.mons[0], sig.mon)) {
                ++stats_.koszul_skips;
                return true;
            }
        }
        for (const MonId h : syzygies_[sig.index]) {
            if (table_.divides(h, sig.mon)) {
                ++stats_.rewrite_skips;
                return true;
            }
        }
        return false;
    }

    // Order of the products a*b and c*d, without interning them.
    int compare_products(MonId a, MonId b, MonId c, MonId d) const {
        const std::size_t n = table_.nvars();
        const Exponent *ea = table_.exponents(a), *eb = table_.exponents(b);
        const Exponent *ec = table_.exponents(c), *ed = table_.exponents(d);
        if (table_.order() != Order::lex) {
            const std::uint32_t l = table_.degree(a) + table_.degree(b), r = table_.degree(c) + table_.degree(d);
            if (l != r) return l < r ? -1 : 1;
        }
        if (table_.order() == Order::degrevlex) {
            for (std::size_t i = n; i-- > 0;) {
                const std::uint32_t l = ea[i] + eb[i], r = ec[i] + ed[i];
                if (l != r) return l > r ? -1 : 1;
            }
            return 0;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t l = ea[i] + eb[i], r = ec[i] + ed[i];
            if (l != r) return l < r ? -1 : 1;
        }
        return 0;
    }

    // The element g with sig(g) dividing sig whose multiple of signature sig
    // has the least leading monomial (the later one of equal multiples; -1
    // when none). Multiples keep their order under multiplication, so the
    // choice is consistent between a signature and its multiples; a pair of
    // any other element at sig is redundant.
    std::int64_t rewriter(const Signature& sig) const {
        std::int64_t best = -1;
        const auto& ids = by_index_[sig.index];
        for (std::size_t k = ids.size(); k-- > 0;) {
            const auto& g = elements_[ids[k]];
            if (!table_.divides(g.sig.mon, sig.mon)) continue;
            if (best >= 0) {
                const auto& h = elements_[static_cast<std::size_t>(best)];
                // LM(g) sig(h) < LM(h) sig(g): g's multiple leads lower.
                if (compare_products(g.poly.mons[0], h.sig.mon, h.poly.mons[0], g.sig.mon) >= 0) continue;
            }
            best = static_cast<std::int64_t>(ids[k]);
        }
        return best;
    }

    Poly s_pair(const Entry& e) {
        return combine_multiples(table_, field_, elements_[static_cast<std::size_t>(e.a)].poly, e.ua,
                                 elements_[static_cast<std::size_t>(e.b)].poly, e.ub);
    }

    // Reduction by multiples u*g of smaller signature than sig.
    Poly regular_reduce(Poly p, const Signature& sig) {
        return reduce_with(table_, field_, std::move(p), [&](MonId m) -> const Poly* {
            for (const auto& el : elements_) {
                if (!table_.divides(el.poly.mons[0], m)) continue;
                const MonId u = table_.quotient(m, el.poly.mons[0]);
                if (compare(times(u, el.sig), sig) < 0) return &el.poly;
            }
            return nullptr;
        });
    }

    // True when the leading term is the leading term of a multiple of the same signature.
    bool singular(const Poly& p, const Signature& sig) {
        for (const auto& el : elements_) {
            if (!table_.divides(el.poly.mons[0], p.mons[0])) continue;
            const MonId u = table_.quotient(p.mons[0], el.poly.mons[0]);
            if (compare(times(u, el.sig), sig) == 0) return true;
        }
        return false;
    }

    void add(Poly p, const Signature& sig) {
        const auto k = static_cast<std::int64_t>(elements_.size());
        for (std::size_t j = 0; j < elements_.size(); ++j) {
            const MonId l = table_.lcm(p.mons[0], elements_[j].poly.mons[0]);
            const MonId uk = table_.quotient(l, p.mons[0]);
            const MonId uj = table_.quotient(l, elements_[j].poly.mons[0]);
            const Signature sk = times(uk, sig), sj = times(uj, elements_[j].sig);
            const int c = compare(sk, sj);
            if (c == 0) continue;  // singular pair
            if (c > 0)
                queue_.push(Entry{sk, k, static_cast<std::int64_t>(j), uk, uj, 0});
            else
                queue_.push(Entry{sj, static_cast<std::int64_t>(j), k, uj, uk, 0});
        }
        charge_.add(p);
        by_index_[sig.index].push_back(elements_.size());
        elements_.push_back({std::move(p), sig});
    }

    MonomialTable& table_;
    const F& field_;
    F5Stats& stats_;
    std::vector<Poly> gens_;
    std::vector<Labeled<Poly>> elements_;
    std::vector<std::vector<MonId>> syzygies_;   // per generator index
    std::vector<std::vector<std::size_t>> by_index_;  // elements per generator index
    std::vector<Entry> group_;
    std::priority_queue<Entry, std::vector<Entry>, EntryAfter> queue_;
    BasisCharge charge_;
};

}  // namespace

template <class F>
std::vector<typename F::Poly> f5(MonomialTable& table, const F& field, std::vector<typename F::Poly> gens,
                                 std::uint64_t max_pairs, F5Stats& stats) {
    F5Run<F> run(table, field, stats);
    return run.run(std::move(gens), max_pairs);
}

template std::vector<QPoly> f5<RationalField>(MonomialTable&, const RationalField&, std::vector<QPoly>, std::uint64_t,
                                              F5Stats&);
template std::vector<ZPoly> f5<IntegerRing>(MonomialTable&, const IntegerRing&, std::vector<ZPoly>, std::uint64_t,
                                            F5Stats&);
template std::vector<ModpPoly> f5<PrimeField>(MonomialTable&, const PrimeField&, std::vector<ModpPoly>, std::uint64_t,
                                              F5Stats&);

}  // namespace orvanel::gb
