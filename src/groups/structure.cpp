// Centre, commutators and the series of a permutation group. Everything that
// can be done with normal closures over stabiliser chains is (commutator
// subgroups, derived and lower central series), so these work for groups far
// too large to list; the centre, simplicity and the composition series list
// the elements.
#include <algorithm>
#include <numeric>
#include <string>

#include "groups/group_limits.h"
#include "groups/conjugacy.h"
#include "groups/normal_closure.h"
#include "groups/stabilizer_chain.h"
#include "groups/subgroups.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/primes.h"

namespace orvanel {

namespace {

using Gens = std::vector<std::vector<Point>>;

struct GroupData {
    Gens gens;
    mpz_class order;
};

GroupData data_of(const PermutationGroup& g) { return {compact_generators(g.generators()), g.order()}; }

PermutationGroup to_group(std::size_t n, const Gens& gens) {
    if (gens.empty()) return trivial_group(n);
    std::vector<Permutation> out;
    for (const auto& x : gens) out.push_back(to_permutation(x.data(), n));
    return PermutationGroup(n, std::move(out));
}

void commutator(Point* out, const Point* p, const Point* q, std::size_t n, std::vector<Point>& a,
                std::vector<Point>& b) {
    // p q p^-1 q^-1
    perm_invert(a.data(), q, n);
    perm_invert(b.data(), p, n);
    perm_compose(out, b.data(), a.data(), n);
    perm_compose(a.data(), q, out, n);
    perm_compose(out, p, a.data(), n);
}

/// The normal closure under `conjugators` of the commutators [x, y], x in xs,
/// y in ys; bound is the order of a normal subgroup containing them all.
GroupData commutator_closure(std::size_t n, const Gens& xs, const Gens& ys, const Gens& conjugators,
                             const mpz_class& bound, bool pairs_once) {
    NormalClosure closure(n, conjugators, &bound);
    std::vector<Point> c(n), a(n), b(n);
    for (std::size_t i = 0; i < xs.size() && !closure.full(); ++i) {
        for (std::size_t j = pairs_once ? i + 1 : 0; j < ys.size() && !closure.full(); ++j) {
            check_wall_clock();
            commutator(c.data(), xs[i].data(), ys[j].data(), n, a, b);
            closure.add(c.data());
        }
    }
    closure.close();
    return {closure.members(), closure.order()};
}

GroupData derived_subgroup(std::size_t n, const GroupData& h) {
    return commutator_closure(n, h.gens, h.gens, h.gens, h.order, true);
}

}  // namespace

PermutationGroup PermutationGroup::commutator_subgroup() const {
    return to_group(degree_, derived_subgroup(degree_, data_of(*this)).gens);
}

bool PermutationGroup::is_solvable() const {
    GroupData h = data_of(*this);
    while (h.order != 1) {
        GroupData d = derived_subgroup(degree_, h);
        if (d.order == h.order) return false;
        h = std::move(d);
    }
    return true;
}

std::vector<PermutationGroup> derived_series(const PermutationGroup& g) {
    std::vector<PermutationGroup> out{g};
    GroupData h = data_of(g);
    while (h.order != 1) {
        GroupData d = derived_subgroup(g.degree(), h);
        if (d.order == h.order) break;
        out.push_back(to_group(g.degree(), d.gens));
        h = std::move(d);
    }
    return out;
}

bool PermutationGroup::is_nilpotent() const {
    // Lower central series: gamma(i+1) = [gamma(i), G], the normal closure in G
    // of the commutators of generators of gamma(i) with generators of G.
    const GroupData g = data_of(*this);
    GroupData gamma = g;
    while (gamma.order != 1) {
        GroupData next = commutator_closure(degree_, gamma.gens, g.gens, g.gens, gamma.order, false);
        if (next.order == gamma.order) return false;
        gamma = std::move(next);
    }
    return true;
}

PermutationGroup PermutationGroup::center() const {
    const ElementTable elements = element_table(*this);
    const Gens gens = compact_generators(generators_);
    const std::size_t n = degree_;
    StabilizerChain chain(n, {});
    Gens kept;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        check_wall_clock();
        const Point* x = elements[i];
        bool central = true;
        for (const auto& s : gens) {
            for (std::size_t p = 0; p < n && central; ++p) central = x[s[p]] == s[x[p]];
            if (!central) break;
        }
        if (central && chain.extend(x)) kept.emplace_back(x, x + n);
    }
    return to_group(n, kept);
}

namespace {

/// The normal subgroups of a group as unions of its classes: starting from the
/// trivial group, the normal closure of each listed subgroup with each class
/// representative it lacks; classes of generators of one cyclic subgroup give
/// the same closure, so one of them is tried. Each comes with its order; order
/// of discovery.
std::vector<GroupData> normal_subgroups_by_classes(const PermutationGroup& h) {
    const std::size_t n = h.degree();
    const ElementTable elements = element_table(h);
    const Gens gens = compact_generators(h.generators());
    const ClassPartition cp = class_partition(elements, gens);
    const mpz_class order = h.order();
    const std::size_t k = cp.representative.size();

    // The first class of each set of classes whose elements generate
    // conjugate cyclic subgroups.
    std::vector<std::size_t> tried;
    std::vector<bool> covered(k, false);
    std::vector<Point> power(n), tmp(n);
    for (std::size_t c = 1; c < k; ++c) {
        if (covered[c]) continue;
        tried.push_back(c);
        const Point* x = elements[cp.representative[c]];
        const std::uint64_t o = perm_order(x, n);
        std::copy(x, x + n, power.begin());
        for (std::uint64_t e = 1; e < o; ++e) {
            if (std::gcd(e, o) == 1) covered[cp.class_of[elements.find(power.data())]] = true;
            perm_compose(tmp.data(), x, power.data(), n);
            power.swap(tmp);
        }
    }

    std::vector<GroupData> found{{{}, 1}};
    std::vector<std::vector<bool>> masks{std::vector<bool>(k, false)};
    masks[0][0] = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::size_t c : tried) {
            if (masks[i][c]) continue;
            check_wall_clock();
            NormalClosure closure(n, gens, &order);
            for (const auto& x : found[i].gens) closure.add(x.data());
            closure.add(elements[cp.representative[c]]);
            closure.close();
            const StabilizerChain chain(n, closure.members(), &order);
            std::vector<bool> mask(k);
            for (std::size_t d = 0; d < k; ++d) mask[d] = chain.contains(elements[cp.representative[d]]);
            bool seen = false;
            for (const auto& m : masks) seen = seen || m == mask;
            if (seen) continue;
            if (found.size() >= kMaxSubgroupCount)
                throw Error(kErrLimit, "normal subgroups: more than " + std::to_string(kMaxSubgroupCount));
            masks.push_back(std::move(mask));
            found.push_back({closure.members(), closure.order()});
        }
    }
    return found;
}

}  // namespace

bool PermutationGroup::is_simple() const {
    const mpz_class order = this->order();
    if (order == 1) return false;
    if (is_abelian()) return order.fits_ulong_p() && is_prime_u64(order.get_ui());
    const std::size_t n = degree_;
    const ElementTable elements = element_table(*this);
    const Gens gens = compact_generators(generators_);
    const ClassPartition cp = class_partition(elements, gens);
    for (std::size_t c = 1; c < cp.representative.size(); ++c) {
        NormalClosure closure(n, gens, &order);
        closure.add(elements[cp.representative[c]]);
        closure.close();
        if (closure.order() != order) return false;
    }
    return true;
}

namespace {

/// A normal subgroup of prime index p of a group h that is not perfect, p the
/// least prime dividing [h : h'] (so of the largest proper order): h' h^p,
/// enlarged by generators of h while it stays proper. Every subgroup that
/// contains h' is normal, and h / h' h^p is elementary abelian, so the result
/// has index p.
GroupData largest_normal_of_solvable_step(std::size_t n, const GroupData& h, const GroupData& derived) {
    const mpz_class index = h.order / derived.order;
    unsigned long p = 2;
    while (mpz_divisible_ui_p(index.get_mpz_t(), p) == 0) ++p;  // primes dividing |h| are at most n
    Gens gens = derived.gens;
    std::vector<Point> power(n), tmp(n);
    for (const auto& x : h.gens) {
        std::iota(power.begin(), power.end(), Point{0});
        for (unsigned long e = 0; e < p; ++e) {
            perm_compose(tmp.data(), x.data(), power.data(), n);
            power.swap(tmp);
        }
        gens.push_back(power);
    }
    StabilizerChain chain(n, gens, &h.order);
    const mpz_class target = h.order / p;
    for (const auto& x : h.gens) {
        if (chain.order() == target) break;
        StabilizerChain bigger = chain;
        bigger.extend(x.data());
        if (bigger.order() != h.order) {
            chain = std::move(bigger);
            gens.push_back(x);
        }
    }
    if (chain.order() != target) throw Error(kErrDomain, "composition_series: no normal subgroup of prime index");
    return {gens, chain.order()};
}

}  // namespace

std::vector<PermutationGroup> composition_series(const PermutationGroup& g) {
    const std::size_t n = g.degree();
    std::vector<PermutationGroup> out{g};
    GroupData h = data_of(g);
    while (h.order != 1) {
        const GroupData derived = derived_subgroup(n, h);
        if (derived.order != h.order) {
            h = largest_normal_of_solvable_step(n, h, derived);
        } else {
            // A perfect group: its normal subgroups from its classes.
            const auto normals = normal_subgroups_by_classes(to_group(n, h.gens));
            const GroupData* best = nullptr;
            for (const auto& m : normals)
                if (m.order != h.order && (!best || best->order < m.order)) best = &m;
            h = *best;  // the trivial group is always listed
        }
        out.push_back(to_group(n, h.gens));
    }
    return out;
}

}  // namespace orvanel
