#include "commalg/local_length_modp.h"

#include <gmp.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "commalg/curves_through_origin.h"
#include "commalg/local_key_packing.h"
#include "commalg/local_pair_set.h"
#include "commalg/local_standard_basis.h"
#include "commalg/truncated_accumulator.h"
#include "groebner/modp_poly.h"
#include "groebner/modular_groebner.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using local_modp::Key;
using local_modp::Packing;
using local_modp::PairSet;

/// Exponents outgrew the packing or the step budget ran out: no modular answer.
struct GiveUp {};
/// A first attempt (the uncapped run in a small budget, the trial caps) used up
/// its share of the budget.
struct PhaseSpent {};

/// Terms written by the first try: isolated singularities of moderate size
/// find their degree cut well within it.
constexpr std::uint64_t kQuickTerms = 2000000;
constexpr std::uint32_t kNoCap = UINT32_MAX;
/// Standard monomials visited by one walk of the staircase.
constexpr std::uint64_t kMaxStaircaseWalk = 200000;

/// The leads of a standard basis, or the length itself when the staircase
/// closed below a degree before the basis was complete.
struct LocalLeads {
    std::vector<Key> leads;
    std::optional<std::uint64_t> length;
    bool open = false;
};

/// Trial caps rise by half their size from the first, two more than twice the
/// largest degree of a lead among the generators, within half the budget; an
/// uncapped run follows when none of them settles the length.
constexpr std::uint32_t kFirstTrialCapFactor = 2;
/// The uncapped run is tried first within a quarter of the quick terms (a
/// budget of its own, so that what follows keeps the whole budget): the
/// standard basis of a singularity that is not isolated takes a few steps, a
/// few hundred thousand terms for larger germs, while every trial cap leaves
/// its staircase open, walking it and filling dense tables below ever larger
/// caps until half the budget is spent; small isolated germs end there as
/// well. Germs whose pure powers come late pass it soon (their uncapped run
/// writes billions of terms).
constexpr std::uint64_t kProbeSteps = 50000;
constexpr std::uint64_t kProbeTerms = kQuickTerms / 4;

using local_modp::Term;
using local_modp::TruncatedAccumulator;
using local_modp::kMaxDenseMonomials;

struct LocalPoly {
    std::vector<Term> terms;  // ascending keys: the leading term first
    std::uint32_t max_degree = 0;

    bool zero() const { return terms.empty(); }
    Key lead() const { return terms.front().key; }
};

/// The accumulator of the first prime of a two-prime computation, kept for
/// the second one while t_keep_spare is set.
thread_local std::unique_ptr<TruncatedAccumulator> t_spare;
thread_local bool t_keep_spare = false;

/// Terms kept at once by one modular computation (32 bytes each; a stored
/// critical pair counts as two).
constexpr std::uint64_t kMaxHeldTerms = 12000000;

/// A part of the terms held, given back when the part's owner goes.
struct HeldPart {
    std::uint64_t& held;
    std::uint64_t& part;
    ~HeldPart() { held -= part; }
};

constexpr std::uint32_t kUnknownReducer = UINT32_MAX;
/// A reduction step in the dense accumulator writes only the reducer's terms
/// (a sparse one rewrites the whole dividend): this many of its steps count as
/// one step of the budget, and this many of its terms as one term.
constexpr std::uint64_t kDenseStepsPerStep = 16;
constexpr std::uint32_t kNoReducerBit = 0x80000000u;

class Engine {
public:
    Engine(std::size_t n, std::uint32_t p, std::uint64_t max_steps, std::uint64_t max_terms)
        : pack_(n), n_(n), p_(p), max_steps_(max_steps), max_terms_(max_terms) {}
    ~Engine() {
        if (t_keep_spare && dense_) t_spare = std::move(dense_);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::uint32_t ecart(const LocalPoly& f) const { return f.max_degree - pack_.degree(f.lead()); }

    void finish(LocalPoly& f) const {
        f.max_degree = 0;
        for (const auto& t : f.terms) f.max_degree = std::max(f.max_degree, pack_.degree(t.key));
    }

    void make_monic(LocalPoly& f) const {
        if (f.zero() || f.terms.front().c == 1) return;
        const std::uint32_t inv = gb::invmod(f.terms.front().c, p_);
        for (auto& t : f.terms) t.c = gb::mulmod(t.c, inv, p_);
    }

    void truncate(LocalPoly& f, std::uint32_t cap) const {
        if (cap == kNoCap) return;
        const Key floor = pack_.degree_floor(cap);
        auto cut = std::find_if(f.terms.begin(), f.terms.end(), [&](const Term& t) { return t.key >= floor; });
        if (cut == f.terms.end()) return;
        f.terms.erase(cut, f.terms.end());
        finish(f);
    }

    /// out = x^sf f - c x^sg g with the terms of degree cap and above dropped.
    void combine(const LocalPoly& f, Key sf, const LocalPoly& g, std::uint32_t c, Key sg, std::uint32_t cap,
                 LocalPoly& out) const {
        const std::uint32_t top = std::min(cap == kNoCap ? kNoCap : cap - 1, pack_.max_value());
        const Key limit = pack_.degree_floor(top + 1);
        const std::uint32_t neg = c ? p_ - c : 0;
        out.terms.clear();
        out.terms.reserve(f.terms.size() + g.terms.size());
        out.max_degree = 0;
        std::size_t i = 0, j = 0;
        const std::size_t fn = f.terms.size(), gn = g.terms.size();
        auto in_range = [&](const Term& t, Key s) {
            // Degrees past the packing's room: fine when truncated away anyway.
            if (pack_.degree(t.key) + pack_.degree(s) <= top) return true;
            if (cap != kNoCap && pack_.degree(t.key) + pack_.degree(s) >= cap) return false;
            throw GiveUp{};
        };
        auto push = [&](Key k, std::uint32_t v) {
            out.terms.push_back({k, v});
            out.max_degree = std::max(out.max_degree, pack_.degree(k));
        };
        while (i < fn || j < gn) {
            const bool fi = i < fn && in_range(f.terms[i], sf);
            const bool gj = j < gn && in_range(g.terms[j], sg);
            if (!fi && !gj) break;  // the rest lies past the cap (keys ascend by degree)
            const Key kf = fi ? f.terms[i].key + sf : limit;
            const Key kg = gj ? g.terms[j].key + sg : limit;
            if (kf < kg) {
                push(kf, f.terms[i++].c);
            } else if (kg < kf) {
                push(kg, gb::mulmod(g.terms[j++].c, neg, p_));
            } else {
                const std::uint32_t m = gb::mulmod(g.terms[j++].c, c, p_);
                const std::uint32_t a = f.terms[i++].c;
                const std::uint32_t v = a >= m ? a - m : a + (p_ - m);
                if (v) push(kf, v);
            }
        }
        terms_ += out.terms.size();
    }

    /// Counts n more terms kept in `part` of the memory; past kMaxHeldTerms in
    /// all the computation gives up (the basis of an ideal whose local algebra
    /// is out of reach grows without end).
    void hold(std::uint64_t& part, std::size_t n) {
        part += n;
        held_ += n;
        if (held_ > kMaxHeldTerms) {
            out_of_steps_ = true;
            throw GiveUp{};
        }
    }

    void spend() {
        if (phase_ && (steps_ > phase_steps_ || terms_ > phase_terms_)) throw PhaseSpent{};
        if (++steps_ > max_steps_ || terms_ > max_terms_) {
            out_of_steps_ = true;
            throw GiveUp{};
        }
        if ((steps_ & 63) == 0) check_wall_clock();
    }

    /// Mora's normal form: reducers of least ecart first; a dividend of smaller
    /// ecart than its reducer joins the reducers.
    LocalPoly normal_form(LocalPoly h, const std::vector<LocalPoly>& basis, std::uint32_t cap) {
        std::vector<LocalPoly> extra;
        std::uint64_t extra_held = 0;
        const HeldPart release{held_, extra_held};
        LocalPoly next;
        while (!h.zero()) {
            spend();
            const Key m = h.lead();
            const LocalPoly* best = nullptr;
            std::uint32_t best_ecart = 0;
            auto consider = [&](const LocalPoly& g) {
                if (!pack_.divides(g.lead(), m)) return;
                const std::uint32_t e = ecart(g);
                if (!best || e < best_ecart) {
                    best = &g;
                    best_ecart = e;
                }
            };
            for (const auto& g : basis) {
                consider(g);
                if (best && best_ecart == 0) break;
            }
            if (!(best && best_ecart == 0))
                for (const auto& g : extra) consider(g);
            if (!best) return h;
            const std::uint32_t c = gb::mulmod(h.terms.front().c, gb::invmod(best->terms.front().c, p_), p_);
            combine(h, 0, *best, c, m - best->lead(), cap, next);
            if (best_ecart > ecart(h)) {
                make_monic(h);
                hold(extra_held, h.terms.size());
                extra.push_back(std::move(h));
                h = LocalPoly{};
            }
            std::swap(h, next);
        }
        return h;
    }

    /// The dense working space for normal forms below the cap, or null when
    /// there is no cap, too many monomials lie below it, or there are only two
    /// variables (whose sparse polynomials stay short). Building it counts as
    /// writing its terms; one left by the previous prime is taken over.
    TruncatedAccumulator* accumulator(std::uint32_t cap) {
        if (cap == kNoCap || n_ < 3) return nullptr;
        if (dense_ && dense_->cap() >= cap) return dense_.get();
        if (t_spare && t_spare->variables() == n_ && t_spare->cap() >= cap) {
            dense_ = std::move(t_spare);
            dense_->set_prime(p_);
            reducer_.clear();
            return dense_.get();
        }
        if (TruncatedAccumulator::monomials_below(n_, cap) > kMaxDenseMonomials) return nullptr;
        // Room for the next trial caps too, when it fits.
        std::uint32_t room = std::min<std::uint64_t>(cap + cap / 2 + 1, pack_.max_value() + 1ull);
        if (TruncatedAccumulator::monomials_below(n_, room) > kMaxDenseMonomials) room = cap;
        dense_.reset();
        dense_ = std::make_unique<TruncatedAccumulator>(pack_, n_, room, p_);
        reducer_.clear();
        terms_ += dense_->size() / 8;  // cleared memory, cheaper than terms
        return dense_.get();
    }

    /// Forgets the reducers found for monomials: the basis starts afresh.
    void forget_reducers() { std::fill(reducer_.begin(), reducer_.end(), kUnknownReducer); }

    /// The index of the first basis element whose lead divides the monomial of
    /// rank r (the oldest reducer made the least work on the germs measured),
    /// or kNoReducerBit; remembered per rank (elements are only ever appended,
    /// and their leads never change).
    std::uint32_t reducer(const std::vector<LocalPoly>& basis, std::size_t r, Key m) {
        std::uint32_t& known = reducer_[r];
        std::size_t from = 0;
        if (known != kUnknownReducer) {
            if (!(known & kNoReducerBit)) return known;
            from = known & ~kNoReducerBit;  // elements seen before had none
        }
        std::uint32_t best = kNoReducerBit;
        for (std::size_t i = from; i < basis.size(); ++i)
            if (pack_.divides(basis[i].lead(), m)) {
                best = static_cast<std::uint32_t>(i);
                break;
            }
        known = best != kNoReducerBit ? best : (kNoReducerBit | static_cast<std::uint32_t>(basis.size()));
        return best;
    }

    /// The normal form of h in Z/p[x] / m^cap: every term is reduced, so the
    /// remainder has no term a lead divides. Any reducer ends the division
    /// below a cap.
    LocalPoly dense_normal_form(const LocalPoly& h, const std::vector<LocalPoly>& basis, std::uint32_t cap,
                                TruncatedAccumulator& acc) {
        LocalPoly out;
        if (h.zero()) return out;
        const Key limit = pack_.degree_floor(cap);
        for (const auto& t : h.terms) {
            if (t.key >= limit) break;
            acc.add(acc.rank(t.key), t.key, t.c);
        }
        const std::size_t end = acc.end_of(cap);
        if (reducer_.size() < end) reducer_.resize(end, kUnknownReducer);
        try {
            for (std::size_t r = acc.next(acc.rank(h.lead()), end); r < end; r = acc.next(r + 1, end)) {
                const std::uint32_t v = acc.take(r);
                if (v == 0) continue;
                const Key m = acc.key(r);
                const std::uint32_t i = reducer(basis, r, m);
                if (i == kNoReducerBit) {
                    out.terms.push_back({m, v});
                    continue;
                }
                if ((++dense_steps_ & (kDenseStepsPerStep - 1)) == 0) spend();
                const LocalPoly& g = basis[i];
                std::uint32_t c = v;
                if (g.terms.front().c != 1) c = gb::mulmod(c, gb::invmod(g.terms.front().c, p_), p_);
                acc.add_multiple(g.terms.data() + 1, g.terms.data() + g.terms.size(), m - g.lead(), p_ - c, cap);
                dense_terms_ += g.terms.size();
                terms_ += dense_terms_ / kDenseStepsPerStep;
                dense_terms_ %= kDenseStepsPerStep;
            }
        } catch (...) {
            acc.clear();
            throw;
        }
        finish(out);
        return out;
    }

    /// Per variable the least exponent of a pure power among the leads (0 for
    /// none); nullopt when a lead is the constant monomial.
    std::optional<std::vector<std::uint32_t>> pure_powers(const std::vector<LocalPoly>& basis) const {
        std::vector<std::uint32_t> power(n_, 0);
        for (const auto& f : basis) {
            const Key k = f.lead();
            std::size_t support = 0, at = 0;
            for (std::size_t i = 0; i < n_; ++i)
                if (pack_.exponent(k, i)) {
                    ++support;
                    at = i;
                }
            if (support == 0) return std::nullopt;
            const std::uint32_t e = pack_.exponent(k, at);
            if (support == 1 && (power[at] == 0 || e < power[at])) power[at] = e;
        }
        return power;
    }

    /// Degree D with every monomial of degree D a multiple of a pure power among
    /// the leads, or kNoCap when some variable has none.
    std::uint32_t monomial_cap(const std::vector<LocalPoly>& basis) const {
        const auto power = pure_powers(basis);
        if (!power) return 0;
        std::uint64_t cap = 1;
        for (std::uint32_t a : *power) {
            if (a == 0) return kNoCap;
            cap += a - 1;
        }
        return cap < kNoCap ? static_cast<std::uint32_t>(cap) : kNoCap;
    }

    /// The standard monomials (no lead divides them) of degree below `below`
    /// with every exponent below its pure power among the leads: their number
    /// and largest degree, or nullopt when the walk would be long or, with
    /// `stop_at_top`, once one of degree below - 1 turns up.
    struct Staircase {
        std::uint64_t count = 0;
        std::uint32_t top = 0;
    };
    std::optional<Staircase> walk_staircase(const std::vector<LocalPoly>& basis, std::uint32_t below,
                                            bool stop_at_top) const {
        const auto powers = pure_powers(basis);
        if (!powers) return Staircase{};
        std::vector<std::uint32_t> power = *powers;
        for (auto& a : power)
            if (a == 0 || a > below) a = below;
        std::vector<Key> leads;
        for (const auto& f : basis) leads.push_back(f.lead());
        std::vector<Key> unit(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            std::vector<std::uint32_t> e(n_, 0);
            e[i] = 1;
            unit[i] = pack_.pack(e);
        }
        Staircase found;
        bool stopped = false;
        auto walk = [&](auto&& self, std::size_t i, Key key) -> void {
            if (stopped) return;
            if (i == n_) {
                const std::uint32_t d = pack_.degree(key);
                found.top = std::max(found.top, d);
                if (++found.count > kMaxStaircaseWalk || (stop_at_top && d + 1 >= below)) stopped = true;
                if ((found.count & 0xfff) == 0) check_wall_clock();
                return;
            }
            for (std::uint32_t v = 0; v < power[i]; ++v, key += unit[i]) {
                if (pack_.degree(key) >= below) break;
                bool divisible = false;
                for (Key l : leads)
                    if (pack_.divides(l, key)) {
                        divisible = true;
                        break;
                    }
                if (divisible) break;  // so is every larger exponent at i
                self(self, i + 1, key);
            }
        };
        walk(walk, 0, Key(0));
        if (stopped) return std::nullopt;
        return found;
    }

    /// One more than the largest degree of a monomial that no lead divides,
    /// with every exponent below the pure-power bound (that bound's cap when
    /// the walk would be long): all monomials of that degree are leads.
    std::uint32_t staircase_cap(const std::vector<LocalPoly>& basis, std::uint32_t bound_cap) const {
        if (!pure_powers(basis)) return 0;
        const auto walked = walk_staircase(basis, bound_cap, false);
        return walked ? walked->top + 1 : bound_cap;
    }

    /// Buchberger's pair loop, pairs by rising degree of their lcm and thinned
    /// by Gebauer and Möller's criteria. Without a degree cap the normal form is
    /// Mora's; below a cap D it is a plain division in Z/p[x] / m^D (any reducer
    /// ends there), written into a dense accumulator when the monomials below D
    /// are few enough. Once the pure powers among the leads put m^D into the ideal of
    /// leads, m^D lies in the ideal itself (Nakayama): terms of degree D and
    /// above are dropped from then on, which keeps the work inside a
    /// finite-dimensional algebra. Pairs whose lcm has degree D or more then
    /// reduce to zero and are skipped.
    ///
    /// Pure powers may turn up late, so the staircase is also read as the pairs
    /// pass each degree d: every new element then has a lead of degree d or
    /// more, so the leads of degree below d, with m^d, are those of J + m^d.
    /// When no monomial of degree e < d is standard, m^e lies in J + m^(e+1),
    /// hence in J (Nakayama), and the standard monomials of degree below e are
    /// counted at once: the length.
    ///
    /// With a trial cap K the pair loop works in J + m^K, and its leads below K
    /// are those of J; unless the staircase closes below K, or pure powers
    /// prove a cap of their own, the answer is `open`.
    LocalLeads leads(std::vector<LocalPoly> basis, std::uint32_t trial_cap) {
        PairSet pairs(pack_);
        forget_reducers();
        std::uint64_t basis_held = 0;
        const HeldPart release{held_, basis_held};
        std::uint32_t cap = trial_cap;
        bool proven = trial_cap == kNoCap;
        for (auto& f : basis) truncate(f, cap);
        // A stored pair takes about the memory of two terms.
        auto add_pairs_of = [&](std::size_t j) { hold(basis_held, 2 * pairs.install(basis, j, cap)); };
        std::size_t next_walk = 0;
        std::uint32_t passed = 0;  // every pair of lcm degree below this one is done
        auto lower_cap = [&]() {
            std::uint32_t c = monomial_cap(basis);
            if (c == kNoCap) return false;
            // The staircase itself often ends far below the pure-power bound;
            // walking it is repeated only as the basis grows by a quarter.
            if (basis.size() >= next_walk || c < cap) {
                c = std::min(c, staircase_cap(basis, c));
                next_walk = basis.size() + basis.size() / 4 + 1;
            }
            if (c >= cap) return false;
            cap = c;
            proven = true;
            // An element that lies in m^D keeps its lead, a monomial of the ideal.
            for (auto& f : basis) {
                if (pack_.degree(f.lead()) >= cap) {
                    f.terms.resize(1);
                    f.terms.front().c = 1;
                    finish(f);
                } else {
                    truncate(f, cap);
                }
            }
            pairs.clear();
            for (std::size_t j = 1; j < basis.size(); ++j) add_pairs_of(j);
            passed = 0;
            return true;
        };
        if (!lower_cap())
            for (std::size_t j = 1; j < basis.size(); ++j) add_pairs_of(j);
        LocalPoly s;
        while (!pairs.empty() && cap != 0) {
            const PairSet::Pair pr = pairs.pop();
            if (pr.degree >= cap) continue;
            if (pr.degree > passed) {
                passed = pr.degree;
                if (const auto walked = walk_staircase(basis, passed, true)) return {{}, walked->count};
            }
            const LocalPoly& f = basis[pr.i];
            const LocalPoly& g = basis[pr.j];
            const Key l = pack_.lcm(f.lead(), g.lead());
            combine(f, l - f.lead(), g, 1, l - g.lead(), cap, s);
            TruncatedAccumulator* dense = accumulator(cap);
            LocalPoly r = dense ? dense_normal_form(s, basis, cap, *dense) : normal_form(std::move(s), basis, cap);
            s = LocalPoly{};
            if (r.zero()) continue;
            make_monic(r);
            hold(basis_held, r.terms.size());
            basis.push_back(std::move(r));
            if (pack_.degree(basis.back().lead()) == 0) return {{}, 0};  // the unit ideal
            if (!lower_cap()) add_pairs_of(basis.size() - 1);
        }
        // Every monomial of degree D is a multiple of one of these leads.
        if (!proven) {
            if (const auto walked = walk_staircase(basis, cap, true)) return {{}, walked->count};
            return {{}, std::nullopt, true};
        }
        LocalLeads out;
        for (const auto& f : basis) out.leads.push_back(f.lead());
        return out;
    }

    /// The image of g modulo p, monic; false when p divides a denominator or an
    /// exponent does not fit.
    bool image(const PolyQ& g, LocalPoly& out) const {
        out.terms.clear();
        std::vector<std::uint32_t> e(n_);
        for (const auto& t : g.terms()) {
            std::uint32_t d = 0;
            for (std::size_t i = 0; i < n_; ++i) {
                e[i] = static_cast<std::uint32_t>(t.exponents.get(i));
                d += e[i];
            }
            if (d > pack_.max_value()) return false;
            const std::uint32_t den = static_cast<std::uint32_t>(mpz_fdiv_ui(t.coefficient.den().get_mpz_t(), p_));
            if (den == 0) return false;
            const std::uint32_t num = static_cast<std::uint32_t>(mpz_fdiv_ui(t.coefficient.num().get_mpz_t(), p_));
            const std::uint32_t v = gb::mulmod(num, gb::invmod(den, p_), p_);
            if (v) out.terms.push_back({pack_.pack(e), v});
        }
        std::sort(out.terms.begin(), out.terms.end(), [](const Term& a, const Term& b) { return a.key < b.key; });
        finish(out);
        make_monic(out);
        return true;
    }

    const Packing& packing() const { return pack_; }
    /// While a phase is set, the steps and terms spent since the engine began
    /// may reach only these (PhaseSpent past them).
    void set_phase(std::uint64_t steps, std::uint64_t terms) {
        phase_ = true;
        phase_steps_ = steps;
        phase_terms_ = terms;
    }
    void end_phase() { phase_ = false; }
    /// The work of a first attempt given back: it ran on a budget of its own.
    void forget_spending() { steps_ = terms_ = dense_steps_ = dense_terms_ = 0; }
    /// Half the budget: the share of the trial caps.
    void set_trial_phase() { set_phase(max_steps_ / 2, max_terms_ / 2); }
    /// The uncapped run's own budget, within a quarter of a smaller one.
    void set_probe_phase() { set_phase(std::min(kProbeSteps, max_steps_ / 4), std::min(kProbeTerms, max_terms_ / 4)); }
    bool out_of_steps() const { return out_of_steps_; }

private:
    Packing pack_;
    std::size_t n_;
    std::uint32_t p_;
    std::uint64_t max_steps_;
    std::uint64_t max_terms_;
    std::uint64_t steps_ = 0;
    mutable std::uint64_t terms_ = 0;
    bool out_of_steps_ = false;
    bool phase_ = false;
    std::uint64_t phase_steps_ = 0;
    std::uint64_t phase_terms_ = 0;
    std::unique_ptr<TruncatedAccumulator> dense_;
    std::vector<std::uint32_t> reducer_;  // per rank below the caps used: see reducer()
    std::uint64_t dense_steps_ = 0;
    std::uint64_t dense_terms_ = 0;
    std::uint64_t held_ = 0;  // terms kept by the basis and the extra reducers
};

}  // namespace

ModularLocalLength local_length_mod_prime(const std::vector<PolyQ>& generators, std::size_t n, std::uint32_t p,
                                          std::uint64_t max_steps, std::uint64_t max_terms) {
    ModularLocalLength out;
    if (n == 0 || n > kMaxLocalVariables) return out;
    Engine engine(n, p, max_steps, max_terms);
    std::vector<LocalPoly> basis;
    for (const auto& g : generators) {
        if (g.is_zero()) continue;
        LocalPoly f;
        if (!engine.image(g.with_variables(generators.front().variables()), f)) return out;
        if (!f.zero()) basis.push_back(std::move(f));
    }
    if (basis.empty()) {
        out.kind = ModularLocalLength::Kind::infinite;
        return out;
    }
    std::uint32_t lead_degree = 0;
    for (const auto& f : basis) lead_degree = std::max(lead_degree, engine.packing().degree(f.lead()));
    LocalLeads leads;
    try {
        // The uncapped run within a small share of the budget first: it
        // settles what is quick, the singularities that are not isolated above
        // all. The local algebra is often far smaller than the degree at which
        // pure powers reach the leads: trial caps find a cut that early.
        const std::uint64_t last = engine.packing().max_value();
        bool settled = false;
        engine.set_probe_phase();
        try {
            leads = engine.leads(basis, kNoCap);
            settled = true;
        } catch (const PhaseSpent&) {
        } catch (const GiveUp&) {
            if (engine.out_of_steps()) throw;  // else exponents past the packing: the caps keep them down
        }
        // The trial caps and the uncapped run after them keep the whole budget.
        if (!settled) engine.forget_spending();
        engine.set_trial_phase();
        try {
            for (std::uint64_t k = kFirstTrialCapFactor * lead_degree + 2; k <= last && !settled; k += k / 4 + 1) {
                leads = engine.leads(basis, static_cast<std::uint32_t>(k));
                settled = !leads.open;
            }
        } catch (const PhaseSpent&) {
        }
        engine.end_phase();
        if (!settled) leads = engine.leads(std::move(basis), kNoCap);
    } catch (const GiveUp&) {
        out.out_of_steps = engine.out_of_steps();
        return out;
    }
    if (leads.length) {
        out.kind = ModularLocalLength::Kind::finite;
        out.length = *leads.length;
        return out;
    }
    std::vector<std::vector<std::uint32_t>> exps;
    for (Key k : leads.leads) exps.push_back(engine.packing().unpack(k));
    const auto count = count_standard_monomials(exps, n);
    out.kind = count ? ModularLocalLength::Kind::finite : ModularLocalLength::Kind::infinite;
    out.length = count.value_or(0);
    return out;
}

std::uint32_t random_word_prime() {
    thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> start(1u << 30, (1u << 31) - 1000);
    return next_prime_at_least(start(rng));
}

std::optional<std::optional<std::uint64_t>> local_length_two_primes(const std::vector<PolyQ>& generators,
                                                                    std::size_t n) {
    // The second prime takes over the first one's dense accumulator.
    struct KeepSpare {
        KeepSpare() { t_keep_spare = true; }
        ~KeepSpare() {
            t_keep_spare = false;
            t_spare.reset();
        }
    } keep;
    const std::uint32_t p = random_word_prime();
    std::uint32_t q = random_word_prime();
    while (q == p) q = random_word_prime();
    ModularLocalLength a = local_length_mod_prime(generators, n, p, kMaxModularSteps, kQuickTerms);
    if (a.out_of_steps) {
        if (axis_in_variety(generators, n) || common_factor_through_origin(generators, n))
            return std::optional<std::uint64_t>();
        a = local_length_mod_prime(generators, n, p);
    }
    if (a.kind == ModularLocalLength::Kind::no_answer) return std::nullopt;
    const ModularLocalLength b = local_length_mod_prime(generators, n, q);
    if (b.kind != a.kind || b.length != a.length) return std::nullopt;
    if (a.kind == ModularLocalLength::Kind::infinite) return std::optional<std::uint64_t>();
    return std::optional<std::uint64_t>(a.length);
}

}  // namespace orvanel
