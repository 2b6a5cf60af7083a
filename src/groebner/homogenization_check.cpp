#include "groebner/homogenization_check.h"

#include <algorithm>

#include "groebner/f4_modp.h"
#include "groebner/modp_poly.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

namespace {

// Steps of one enumeration of standard monomials before it is given up (with
// `last_fills`, monomials visited need not be counted).
constexpr std::uint64_t kMaxVisits = std::uint64_t{1} << 22;

// Standard monomials of a down-closed set, built one variable at a time: the
// exponent of variable i grows while the monomial stays outside the ideal, so
// every standard monomial is reached once, through standard divisors only.
class StandardCounter {
public:
    StandardCounter(const std::vector<std::vector<Exponent>>& leads, std::size_t nvars, std::uint32_t degree,
                    bool last_fills, std::uint64_t cap)
        : n_(nvars), degree_(degree), last_fills_(last_fills), cap_(cap), e_(nvars, 0), by_last_(nvars) {
        for (const auto& l : leads) {
            std::uint32_t d = 0;
            std::size_t last = 0;
            for (std::size_t i = 0; i < n_; ++i) {
                d += l[i];
                if (l[i]) last = i;
            }
            if (d == 0) constant_ = true;
            if (d <= degree_) by_last_[last].push_back(&l);
        }
    }

    std::optional<std::uint64_t> run() {
        if (constant_) return 0;
        if (n_ == 0) return 1;
        visit(0, 0);
        if (over_) return std::nullopt;
        return count_;
    }

private:
    // Is e_ (standard before variable i changed) still outside the ideal?
    // Only leads whose last variable is i can newly divide it.
    bool standard_at(std::size_t i) const {
        for (const auto* l : by_last_[i]) {
            bool divides = true;
            for (std::size_t j = 0; j <= i && divides; ++j) divides = (*l)[j] <= e_[j];
            if (divides) return false;
        }
        return true;
    }

    void visit(std::size_t i, std::uint32_t d) {
        if (over_) return;
        if (++visits_ > kMaxVisits) {
            over_ = true;
            return;
        }
        if ((visits_ & 63u) == 0) check_wall_clock();  // a visit scans the leads: milliseconds per 64
        if (i + 1 == n_ && last_fills_) {
            e_[i] = static_cast<Exponent>(degree_ - d);
            if (standard_at(i)) bump();
            e_[i] = 0;
            return;
        }
        if (i == n_) {
            bump();
            return;
        }
        for (std::uint32_t k = 0; d + k <= degree_ && !over_; ++k) {
            e_[i] = static_cast<Exponent>(k);
            if (k > 0 && !standard_at(i)) break;
            visit(i + 1, d + k);
        }
        e_[i] = 0;
    }

    void bump() {
        if (++count_ > cap_) over_ = true;
    }

    std::size_t n_;
    std::uint32_t degree_;
    bool last_fills_;
    std::uint64_t cap_;
    std::vector<std::uint32_t> e_;
    std::vector<std::vector<const std::vector<Exponent>*>> by_last_;
    bool constant_ = false;
    bool over_ = false;
    std::uint64_t count_ = 0;
    std::uint64_t visits_ = 0;
};

// Steps of the pivot recursion before the count falls back to enumeration.
constexpr std::uint64_t kMaxPivotSteps = std::uint64_t{1} << 16;
// Counts past 2^100 are left to the enumeration (which gives up on them).
constexpr int kMaxCountBits = 100;

// The number of monomials of degree exactly `degree` outside a monomial ideal,
// from the numerator N of its Hilbert series N(t) / (1 - t)^n: N is built by
// the pivot recursion N(S) = N(S + (p)) + t^deg(p) N(S : p), p a power of a
// variable that several generators share, down to generators of pairwise
// disjoint supports, whose numerator is the product of the (1 - t^deg m).
// Only the terms of N up to `degree` matter, and a generator of higher degree
// divides no monomial counted, so both are dropped on the way. Its cost
// grows with the generators, where the enumeration's grows with the count.
class PivotCounter {
public:
    PivotCounter(std::size_t nvars, std::uint32_t degree) : n_(nvars), top_(degree), numerator_(degree + 1, 0) {}

    std::optional<unsigned __int128> run(std::vector<std::vector<std::uint32_t>> gens) {
        if (!add(std::move(gens), 0, 1)) return std::nullopt;
        // H(d) = sum over k of N_k C(d - k + n - 1, n - 1).
        __int128 total = 0;
        const __int128 limit = static_cast<__int128>(1) << kMaxCountBits;
        for (std::uint32_t k = 0; k <= top_; ++k) {
            if (numerator_[k] == 0) continue;
            const auto b = binomial(top_ - k + n_ - 1, n_ - 1);
            if (!b || *b > limit || numerator_[k] > limit || numerator_[k] < -limit) return std::nullopt;
            if (numerator_[k] != 0 && *b > limit / (numerator_[k] < 0 ? -numerator_[k] : numerator_[k]))
                return std::nullopt;
            total += numerator_[k] * *b;
            if (total > limit || total < -limit) return std::nullopt;
        }
        if (total < 0) return std::nullopt;
        return static_cast<unsigned __int128>(total);
    }

private:
    static std::optional<__int128> binomial(std::uint64_t a, std::uint64_t b) {
        __int128 r = 1;
        const __int128 limit = static_cast<__int128>(1) << kMaxCountBits;
        for (std::uint64_t i = 1; i <= b; ++i) {
            r = r * static_cast<__int128>(a - b + i) / static_cast<__int128>(i);
            if (r > limit) return std::nullopt;
        }
        return r;
    }

    static std::uint32_t degree_of(const std::vector<std::uint32_t>& m) {
        std::uint32_t d = 0;
        for (const std::uint32_t e : m) d += e;
        return d;
    }

    static bool divides(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] > b[i]) return false;
        return true;
    }

    // Adds sign * t^shift * N(gens), its terms up to top_.
    bool add(std::vector<std::vector<std::uint32_t>> gens, std::uint32_t shift, int sign) {
        if (++steps_ > kMaxPivotSteps) return false;
        if ((steps_ & 255u) == 0) check_wall_clock();
        const std::uint32_t room = top_ - shift;
        // Generators of degree past the room, and those another divides, go.
        std::vector<std::vector<std::uint32_t>> kept;
        std::sort(gens.begin(), gens.end(),
                  [](const auto& a, const auto& b) { return degree_of(a) < degree_of(b); });
        for (auto& g : gens) {
            if (degree_of(g) > room) break;
            bool redundant = false;
            for (const auto& k : kept)
                if (divides(k, g)) {
                    redundant = true;
                    break;
                }
            if (!redundant) kept.push_back(std::move(g));
        }
        if (!kept.empty() && degree_of(kept.front()) == 0) return true;  // the unit ideal: N = 0
        // The variable the most generators use.
        std::vector<std::uint32_t> users(n_, 0);
        for (const auto& g : kept)
            for (std::size_t i = 0; i < n_; ++i)
                if (g[i]) ++users[i];
        const std::size_t v = static_cast<std::size_t>(std::max_element(users.begin(), users.end()) - users.begin());
        if (kept.empty() || users[v] <= 1) {
            // Disjoint supports: the product of the (1 - t^deg m), truncated.
            std::vector<__int128> product(room + 1, 0);
            product[0] = 1;
            for (const auto& g : kept) {
                const std::uint32_t d = degree_of(g);
                for (std::uint32_t k = room; k >= d; --k) {
                    product[k] -= product[k - d];
                    if (k == d) break;
                }
            }
            for (std::uint32_t k = 0; k <= room; ++k) numerator_[shift + k] += sign * product[k];
            return true;
        }
        std::uint32_t e = 0;
        for (const auto& g : kept)
            if (g[v] && (e == 0 || g[v] < e)) e = g[v];
        std::vector<std::vector<std::uint32_t>> quotient = kept;
        for (auto& g : quotient) g[v] = g[v] > e ? g[v] - e : 0;
        std::vector<std::uint32_t> pivot(n_, 0);
        pivot[v] = e;
        kept.push_back(std::move(pivot));
        if (!add(std::move(kept), shift, sign)) return false;
        return e > room || add(std::move(quotient), shift + e, sign);
    }

    std::size_t n_;
    std::uint32_t top_;
    std::vector<__int128> numerator_;
    std::uint64_t steps_ = 0;
};

// Standard monomials counted before a degree is given up.
constexpr std::uint64_t kMaxStandardCount = std::uint64_t{1} << 21;
// Degrees past the first tried (one further basis modulo p).
constexpr std::uint32_t kExtraDegrees = 4;

std::vector<Exponent> exponents_of(const MonomialTable& table, MonId m) {
    const Exponent* x = table.exponents(m);
    return std::vector<Exponent>(x, x + table.nvars());
}

}  // namespace

std::optional<std::uint64_t> count_standard_monomials(const std::vector<std::vector<Exponent>>& leads,
                                                      std::size_t nvars, std::uint32_t degree, bool last_fills,
                                                      std::uint64_t cap) {
    if (last_fills && nvars > 0) {
        std::vector<std::vector<std::uint32_t>> gens;
        for (const auto& l : leads) gens.emplace_back(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(nvars));
        if (const auto count = PivotCounter(nvars, degree).run(std::move(gens))) {
            if (*count > cap) return std::nullopt;
            return static_cast<std::uint64_t>(*count);
        }
    }
    return StandardCounter(leads, nvars, degree, last_fills, cap).run();
}

bool homogenization_proves(const std::vector<PolyQ>& gens, const std::vector<MonId>& leads,
                           const MonomialTable& table, std::uint32_t p, std::uint64_t max_pairs) {
    const std::size_t n = table.nvars();
    MonomialTable htable(n + 1, Order::degrevlex);
    std::vector<Exponent> e(n + 1);
    std::vector<ModpPoly> hom;
    std::uint32_t gen_degree = 0;
    for (const auto& g : gens) {
        const std::uint32_t d = g.total_degree();
        gen_degree = std::max(gen_degree, d);
        ModpPoly f;
        for (const auto& t : g.terms()) {
            const auto den = static_cast<std::uint32_t>(mpz_fdiv_ui(t.coefficient.den().get_mpz_t(), p));
            if (den == 0) return false;
            const auto num = static_cast<std::uint32_t>(mpz_fdiv_ui(t.coefficient.num().get_mpz_t(), p));
            if (num == 0) continue;
            for (std::size_t i = 0; i < n; ++i) e[i] = static_cast<Exponent>(t.exponents.get(i));
            e[n] = static_cast<Exponent>(d - t.exponents.total_degree());
            f.mons.push_back(htable.insert(e.data()));
            f.coefs.push_back(mulmod(num, invmod(den, p), p));
        }
        normalize(f, htable, p);
        hom.push_back(std::move(f));
    }
    std::vector<std::vector<Exponent>> lifted;
    std::uint32_t top = 0;
    for (const MonId l : leads) {
        lifted.push_back(exponents_of(table, l));
        top = std::max(top, table.degree(l));
    }
    const std::uint32_t first = std::max(top, gen_degree);
    // How many more standard monomials the homogenization has in degree D
    // than the lift up to D (proof when not positive); empty past the caps.
    auto excess = [&](const std::vector<std::vector<Exponent>>& reached, std::uint32_t D) -> std::optional<std::int64_t> {
        const auto outside_lift = count_standard_monomials(lifted, n, D, false, kMaxStandardCount);
        if (!outside_lift) return std::nullopt;
        const auto outside_hom = count_standard_monomials(reached, n + 1, D, true, kMaxStandardCount);
        if (!outside_hom) return std::nullopt;
        return static_cast<std::int64_t>(*outside_hom) - static_cast<std::int64_t>(*outside_lift);
    };
    // The basis modulo p up to degree D is one up to every lower degree too:
    // the first run tries D = first, the second the few degrees above it, but
    // only while the excess shrinks from first - 1 to first (where it grows,
    // zeros at infinity the ideal has not keep it growing).
    for (const auto& [low, high] : {std::pair{first, first}, std::pair{first + 1, first + kExtraDegrees}}) {
        MonomialTable run_table = htable;
        F4Options options;
        options.max_degree = high;
        options.max_pairs = max_pairs;
        options.parallel = false;
        GbStats stats;
        const auto basis = f4_modp(run_table, hom, p, options, stats);
        if (stats.pair_limit_reached) return false;
        std::vector<std::vector<Exponent>> reached;
        for (const auto& b : basis) reached.push_back(exponents_of(run_table, b.mons[0]));
        for (std::uint32_t D = low; D <= high; ++D) {
            const auto e = excess(reached, D);
            if (!e) return false;
            if (*e <= 0) return true;
            if (D == first) {
                const auto before = first > 0 ? excess(reached, first - 1) : std::nullopt;
                if (!before || *e > *before) return false;
            }
        }
    }
    return false;
}

}  // namespace orvanel::gb
