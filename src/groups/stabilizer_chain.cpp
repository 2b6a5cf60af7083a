/*
 * Builds a base and strong generating set for a permutation group, so that order, membership and
 * normality are answered without listing elements. Each level holds a base point, its orbit and,
 * for each orbit point, a group element that carries it back to the base point. Construction sifts
 * in the generators, then random products, then runs a deterministic check; non-identity residues
 * become strong generators that enlarge the orbits. It stops early once the product of the orbit
 * lengths, which cannot exceed the true order, meets an upper bound on that order.
 */
#include "groups/stabilizer_chain.h"

#include <algorithm>
#include <random>
#include <string>

#include "groups/group_limits.h"
#include "groups/normal_closure.h"
#include "groups/permutation_group.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Random products sifted through in a row before the chain is handed to the
// deterministic check.
constexpr int kQuietSifts = 20;
// Fixed, so equal input yields the same random products on each run.
constexpr std::uint64_t kRandomSeed = 0x5eed0f5c4a1b2c3dULL;

// Parity from the cycle count: a cycle of length m is m - 1 transpositions, so the total is n -
// cycles. A 3-cycle on 5 points has 3 cycles, and 5 - 3 = 2 is even.
bool is_even(const Point* a, std::size_t n) {
    std::vector<bool> seen(n, false);
    std::size_t cycles = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (seen[i]) continue;
        ++cycles;
        for (Point x = static_cast<Point>(i); !seen[x]; x = a[x]) seen[x] = true;
    }
    return (n - cycles) % 2 == 0;
}

// Returns n, which is not a valid point, for the identity.
Point first_moved_point(const Point* a, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != i) return static_cast<Point>(i);
    return static_cast<Point>(n);
}

}  // namespace

std::vector<std::vector<Point>> compact_generators(const std::vector<Permutation>& gens) {
    std::vector<std::vector<Point>> out;
    for (const auto& g : gens)
        if (!g.is_identity()) out.push_back(compact_images(g));
    return out;
}

StabilizerChain::StabilizerChain(std::size_t n, const std::vector<std::vector<Point>>& gens, const mpz_class* bound)
    : n_(n) {
    // The bound must not be smaller than the order of the group, also after later extend calls; a
    // smaller one could end construction with an incomplete chain.
    if (bound) caller_bound_ = *bound;
    for (const auto& g : gens)
        if (!perm_is_identity(g.data(), n_)) gens_.push_back(g);
    update_bound();
    std::vector<Point> h(n_);
    for (const auto& g : gens_) {
        h = g;
        const std::size_t level = sift(h.data());
        if (!perm_is_identity(h.data(), n_)) add_strong(h, level);
    }
    if (!at_bound()) random_phase();
    if (!at_bound()) verify();
}

// The group embeds in the product of the symmetric groups on its orbits, and in the even half of
// it when all generators are even. Orbits of sizes 3 and 2 give 3! * 2! = 12, or 6 if all
// generators are even.
void StabilizerChain::update_bound() {
    std::vector<bool> seen(n_, false);
    mpz_class b = 1, f;
    bool all_even = true;
    for (const auto& g : gens_) all_even = all_even && is_even(g.data(), n_);
    for (std::size_t i = 0; i < n_; ++i) {
        if (seen[i]) continue;
        std::vector<Point> orbit{static_cast<Point>(i)};
        seen[i] = true;
        for (std::size_t k = 0; k < orbit.size(); ++k)
            for (const auto& g : gens_)
                if (!seen[g[orbit[k]]]) {
                    seen[g[orbit[k]]] = true;
                    orbit.push_back(g[orbit[k]]);
                }
        mpz_fac_ui(f.get_mpz_t(), orbit.size());
        b *= f;
    }
    if (all_even && b > 1) b /= 2;
    if (caller_bound_ > 0 && caller_bound_ < b) b = caller_bound_;
    bound_ = b;
}

bool StabilizerChain::at_bound() const { return order_ == bound_; }

// Each step multiplies h by the transversal element that sends h's image of the base point back to
// it, so h then fixes this and the earlier base points. Returns the level where the image leaves
// the orbit, or the number of levels if h passed them all; even then the residue left in h may not
// be the identity.
std::size_t StabilizerChain::sift(Point* h, std::size_t from) const {
    std::vector<Point> tmp(n_);
    for (std::size_t i = from; i < levels_.size(); ++i) {
        const Level& L = levels_[i];
        const std::int32_t pos = L.position[h[L.base]];
        if (pos < 0) return i;
        if (pos == 0) continue;  // the identity
        perm_compose(tmp.data(), L.transversal.data() + std::size_t(pos) * n_, h, n_);
        std::copy(tmp.begin(), tmp.end(), h);
    }
    return levels_.size();
}

// The returned level is not needed: a sift that stops early leaves a residue that moves a base
// point, so it cannot be the identity.
bool StabilizerChain::contains(const Point* h) const {
    std::vector<Point> r(h, h + n_);
    sift(r.data());
    return perm_is_identity(r.data(), n_);
}

// h must be a non-identity residue for which sift returned this level: it then fixes the base
// points of all earlier levels.
void StabilizerChain::add_strong(std::vector<Point> h, std::size_t level) {
    if (level == levels_.size()) {
        Level L;
        L.base = first_moved_point(h.data(), n_);
        L.position.assign(n_, -1);
        levels_.push_back(std::move(L));
    }
    std::vector<Point> inv(n_);
    perm_invert(inv.data(), h.data(), n_);
    strong_.push_back(std::move(h));
    strong_inverse_.push_back(std::move(inv));
    strong_level_.push_back(level);
    // h lies in the stabilisers of levels 0 to level, so these orbits may grow; deeper ones
    // cannot, as h moves the base point at level.
    for (std::size_t i = 0; i <= level; ++i) extend_orbit(i, strong_.size() - 1);
    order_ = 1;
    for (const auto& L : levels_) order_ *= static_cast<unsigned long>(L.orbit.size());
}

// Old orbit points are already closed under the older generators, so they need only new_gen;
// points found now need each generator of this level or deeper.
void StabilizerChain::extend_orbit(std::size_t level, std::size_t new_gen) {
    Level& L = levels_[level];
    auto append = [&](Point y, std::size_t from_k, std::size_t gen) {
        entries_ += n_;
        L.position[y] = static_cast<std::int32_t>(L.orbit.size());
        L.orbit.push_back(y);
        const std::size_t old = L.transversal.size();
        // The transversals (with the position tables and the strong generators) are
        // charged to the command's memory budget as their storage grows, before it is
        // taken: past the budget Error 300 ends the command.
        if (old + n_ > L.transversal.capacity()) {
            const std::size_t grown = std::max(old + n_, 2 * L.transversal.capacity());
            charged_entries_ += grown - L.transversal.capacity();
            charge_.set((charged_entries_ + (levels_.size() + 2 * strong_.size()) * n_) * sizeof(Point),
                        "stabiliser chain");
            L.transversal.reserve(grown);
        }
        L.transversal.resize(old + n_);
        // u_y = u_x * g^-1 maps y to x and on to the base point.
        perm_compose(L.transversal.data() + old, L.transversal.data() + from_k * n_,
                     strong_inverse_[gen].data(), n_);
    };
    if (L.orbit.empty()) {
        L.position[L.base] = 0;
        L.orbit.push_back(L.base);
        L.transversal.resize(n_);
        for (std::size_t i = 0; i < n_; ++i) L.transversal[i] = static_cast<Point>(i);
        entries_ += n_;
    }
    const std::size_t old_size = L.orbit.size();
    for (std::size_t k = 0; k < old_size; ++k) {
        const Point y = strong_[new_gen][L.orbit[k]];
        if (L.position[y] < 0) append(y, k, new_gen);
    }
    for (std::size_t k = old_size; k < L.orbit.size(); ++k) {
        check_wall_clock();
        for (std::size_t s = 0; s < strong_.size(); ++s) {
            // Such a generator moves an earlier base point, so it is outside this level's
            // stabiliser.
            if (strong_level_[s] < level) continue;
            const Point y = strong_[s][L.orbit[k]];
            if (L.position[y] < 0) append(y, k, s);
        }
    }
}

void StabilizerChain::random_phase() {
    if (gens_.empty()) return;
    std::mt19937_64 rng(kRandomSeed);
    // Product replacement on at least 10 and at most 20 slots; with more
    // generators than slots each slot starts as a product of several of them.
    const std::size_t count = std::clamp<std::size_t>(gens_.size(), 10, 20);
    std::vector<std::vector<Point>> slots;
    while (slots.size() < count)
        for (const auto& g : gens_)
            if (slots.size() < count) slots.push_back(g);
    std::vector<Point> scratch(n_);
    // With 25 generators there are 20 slots, and generators 20 to 24 are multiplied into slots 0
    // to 4.
    for (std::size_t i = count; i < gens_.size(); ++i) {
        perm_compose(scratch.data(), slots[i % count].data(), gens_[i].data(), n_);
        slots[i % count].swap(scratch);
    }
    std::vector<Point> acc(n_), tmp(n_), h(n_);
    for (std::size_t i = 0; i < n_; ++i) acc[i] = static_cast<Point>(i);
    auto step = [&] {
        const std::size_t i = rng() % slots.size();
        // Draws j different from i: with i = 3, draws 0 to 2 stay and 3 becomes 4.
        std::size_t j = rng() % (slots.size() - 1);
        if (j >= i) ++j;
        if (rng() & 1)
            perm_compose(tmp.data(), slots[i].data(), slots[j].data(), n_);
        else
            perm_compose(tmp.data(), slots[j].data(), slots[i].data(), n_);
        slots[i].swap(tmp);
        perm_compose(tmp.data(), acc.data(), slots[i].data(), n_);
        acc.swap(tmp);
    };
    for (std::size_t k = 0; k < 50 + 10 * slots.size(); ++k) step();
    int quiet = 0;
    // Only an unbroken run of identity residues ends the phase short of the bound; that run is no
    // proof, so verify still follows.
    while (quiet < kQuietSifts && !at_bound()) {
        check_wall_clock();
        step();
        h = acc;
        const std::size_t level = sift(h.data());
        if (perm_is_identity(h.data(), n_)) {
            ++quiet;
        } else {
            quiet = 0;
            add_strong(h, level);
        }
    }
}

// By Schreier's lemma the chain is complete when, at each level, the elements u_y * s * u_x^-1
// sift to the identity through the deeper levels. The deepest level goes first, since each check
// relies on the levels after it being complete.
void StabilizerChain::verify() {
    std::vector<Point> inv(n_), g(n_), tmp(n_);
    std::size_t i = levels_.size();
    while (i > 0 && !at_bound()) {
        const std::size_t level = i - 1;
        bool grew = false;
        for (std::size_t k = 0; k < levels_[level].orbit.size() && !grew; ++k) {
            check_wall_clock();
            const Level& L = levels_[level];
            perm_invert(inv.data(), L.transversal.data() + k * n_, n_);
            const Point x = L.orbit[k];
            for (std::size_t s = 0; s < strong_.size() && !grew; ++s) {
                if (strong_level_[s] < level) continue;
                const Point y = strong_[s][x];
                const Point* uy = L.transversal.data() + std::size_t(L.position[y]) * n_;
                // u_y * s * u_x^-1 fixes the base point of this level.
                perm_compose(tmp.data(), strong_[s].data(), inv.data(), n_);
                perm_compose(g.data(), uy, tmp.data(), n_);
                const std::size_t stop = sift(g.data(), level + 1);
                if (perm_is_identity(g.data(), n_)) continue;
                add_strong(g, stop);
                // Both loops must end here: add_strong may reallocate levels_ and the
                // transversals, which leaves L and uy dangling.
                grew = true;
                // A residue from level 1 that stops at 3 sets i to 4, so level 3 is checked next,
                // then 2, then 1 again.
                i = stop + 1;  // levels above stop are unchanged and already checked
            }
        }
        if (!grew) --i;
    }
}

// Returns false and leaves the chain as it is when g is already a member.
bool StabilizerChain::extend(const Point* g) {
    std::vector<Point> h(g, g + n_);
    if (perm_is_identity(h.data(), n_)) return false;
    if (contains(h.data())) return false;
    gens_.push_back(h);
    // The new generator can merge orbits or bring in odd elements, so the old bound may be too
    // small and would stop the work early.
    update_bound();
    const std::size_t level = sift(h.data());
    add_strong(h, level);
    if (!at_bound()) random_phase();
    if (!at_bound()) verify();
    return true;
}

StabilizerChain schreier_sims(std::uint64_t degree, const std::vector<Permutation>& generators) {
    if (degree > kMaxGroupDegree)
        throw Error(kErrLimit, "schreier_sims: degree " + std::to_string(degree) + " exceeds the limit of " +
                                   std::to_string(kMaxGroupDegree));
    return StabilizerChain(degree, compact_generators(generators));
}

// Returns the residue, which is the identity exactly when p is in the group. p must have the
// degree of the chain.
Permutation sift(const StabilizerChain& chain, const Permutation& p) {
    std::vector<Point> h = compact_images(p);
    chain.sift(h.data());
    return to_permutation(h.data(), h.size());
}

// Builds a new chain on each call; for repeated queries keep one chain.
mpz_class PermutationGroup::order() const { return schreier_sims(degree_, generators_).order(); }

bool PermutationGroup::contains(const Permutation& p) const {
    if (p.degree() != degree_) return false;
    const auto chain = schreier_sims(degree_, generators_);
    const auto h = compact_images(p);
    return chain.contains(h.data());
}

// Conjugating generators by generators is enough: if x h x^-1 lies in H for each h, then x H x^-1
// lies inside H, and equal finite order makes them equal.
bool PermutationGroup::is_normal_in(const PermutationGroup& g) const {
    if (g.degree() != degree_) return false;
    const auto chain = schreier_sims(degree_, generators_);
    const std::size_t n = degree_;
    std::vector<Point> c(n), tmp(n), inv(n);
    const auto mine = compact_generators(generators_);
    for (const auto& x : compact_generators(g.generators())) {
        perm_invert(inv.data(), x.data(), n);
        for (const auto& h : mine) {
            perm_compose(tmp.data(), h.data(), inv.data(), n);
            perm_compose(c.data(), x.data(), tmp.data(), n);
            if (!chain.contains(c.data())) return false;
        }
    }
    return true;
}

PermutationGroup PermutationGroup::normal_closure(const std::vector<Permutation>& s) const {
    // Checked first, because add gets a bare pointer without a length.
    for (const auto& p : s)
        if (p.degree() != degree_) throw Error(kErrIncompatible, "normal_closure: permutation degree mismatch");
    NormalClosure closure(degree_, compact_generators(generators_), nullptr);
    for (const auto& p : s) closure.add(compact_images(p).data());
    closure.close();
    return closure.group();
}

}  // namespace orvanel
