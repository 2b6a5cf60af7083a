// The subgroup lattice walk, normal subgroups from it, Sylow subgroups, coset
// actions and subgroup keys.
#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "groups/element_table.h"
#include "groups/group_limits.h"
#include "groups/multiplication_table.h"
#include "groups/stabilizer_chain.h"
#include "groups/subgroups.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/primes.h"

namespace orvanel {

namespace {

using Lattice = MultiplicationTable;

// The order is checked before any element is listed, since the table holds N * N products.
Lattice build_lattice(const PermutationGroup& g) {
    const mpz_class order = g.order();
    if (order > kMaxLatticeOrder)
        throw Error(kErrLimit, "subgroup lattice: group order " + order.get_str() + " exceeds the limit of " +
                                   std::to_string(kMaxLatticeOrder));
    return multiplication_table(g, element_table(g), kMaxLatticeOrder);
}

// Elements are positions in the element table, with the identity at 0. bits is the same for equal
// subgroups however they were generated, while elements and gens depend on how the subgroup was
// reached.
struct Subgroup {
    std::vector<std::uint64_t> bits;
    std::vector<std::uint32_t> elements;
    std::vector<std::uint32_t> gens;  // positions; the identity first
};

// Position 70 is bit 6 of word 1.
bool has(const std::vector<std::uint64_t>& bits, std::uint32_t x) { return bits[x >> 6] >> (x & 63) & 1; }
void set(std::vector<std::uint64_t>& bits, std::uint32_t x) { bits[x >> 6] |= std::uint64_t{1} << (x & 63); }

std::uint64_t hash_bits(const std::vector<std::uint64_t>& bits) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint64_t w : bits) {
        h ^= w;
        h *= 0x100000001b3ULL;
        h ^= h >> 31;
    }
    return h;
}

/// <H, x>: right cosets H y added whole until the set is closed under right
/// multiplication by the generators.
Subgroup adjoin(const Lattice& L, const Subgroup& h, std::uint32_t x) {
    // k.bits remains a union of whole cosets, so if y is absent then all of H y is, and no element
    // is pushed twice. Only representatives need testing, because (H r) s = H (r s).
    Subgroup k{h.bits, h.elements, h.gens};
    k.gens.push_back(x);
    std::vector<std::uint32_t> reps{0};
    for (std::size_t r = 0; r < reps.size(); ++r) {
        for (std::uint32_t s : k.gens) {
            const std::uint32_t y = L.mul[std::size_t(reps[r]) * L.N + s];
            if (has(k.bits, y)) continue;
            for (std::uint32_t e : h.elements) {
                const std::uint32_t z = L.mul[std::size_t(e) * L.N + y];
                set(k.bits, z);
                k.elements.push_back(z);
            }
            reps.push_back(y);
        }
    }
    return k;
}

// Each subgroup arises from the trivial one by adjoining one element at a time, so trying the
// elements on each listed subgroup, including those appended during the loop, finds them all. The
// trivial subgroup comes first.
std::vector<Subgroup> walk_lattice(const Lattice& L) {
    const std::size_t N = L.N, words = (N + 63) / 64;
    std::vector<Subgroup> subs(1);
    subs[0].bits.assign(words, 0);
    set(subs[0].bits, 0);
    subs[0].elements = {0};
    subs[0].gens = {0};
    std::unordered_multimap<std::uint64_t, std::size_t> index{{hash_bits(subs[0].bits), 0}};
    std::vector<std::uint64_t> done;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        // Elements x for which <H, x> is known: H itself, and each double coset
        // H y H with y a generator of <x> for an x already tried.
        done = subs[i].bits;
        for (std::uint32_t x = 0; x < N; ++x) {
            if (has(done, x)) continue;
            check_wall_clock();
            Subgroup k = adjoin(L, subs[i], x);
            std::uint32_t order = 1;
            // Position 0 is the identity, so this counts the powers up to it; x is not 0, because
            // 0 lies in H and is marked done.
            for (std::uint32_t p = x; p != 0; p = L.mul[std::size_t(p) * N + x]) ++order;
            std::uint32_t p = x;
            // Powers x^e with e coprime to the order generate <x>: for order 6, e = 1 and 5. As a
            // and b lie in H, <H, a p b> = <H, x>, so none of these elements needs its own adjoin.
            for (std::uint32_t e = 1; e < order; ++e, p = L.mul[std::size_t(p) * N + x]) {
                if (std::gcd(e, order) != 1) continue;
                for (std::uint32_t a : subs[i].elements) {
                    const std::uint32_t ap = L.mul[std::size_t(a) * N + p];
                    for (std::uint32_t b : subs[i].elements) set(done, L.mul[std::size_t(ap) * N + b]);
                }
            }
            const std::uint64_t h = hash_bits(k.bits);
            bool seen = false;
            // Equal hashes may belong to different subgroups, so the bits decide.
            for (auto [it, end] = index.equal_range(h); it != end && !seen; ++it) seen = subs[it->second].bits == k.bits;
            if (seen) continue;
            if (subs.size() >= kMaxSubgroupCount)
                throw Error(kErrLimit, "subgroup lattice: more than " + std::to_string(kMaxSubgroupCount) + " subgroups");
            index.emplace(h, subs.size());
            // May reallocate subs, which is why the loop indexes subs[i] anew and holds no
            // reference to it.
            subs.push_back(std::move(k));
        }
    }
    return subs;
}

// The identity stays among the generators, so the list is not empty even for the trivial subgroup.
PermutationGroup group_of(const PermutationGroup& g, const ElementTable& e, const Subgroup& s) {
    std::vector<Permutation> gens;
    for (std::uint32_t x : s.gens) gens.push_back(to_permutation(e[x], g.degree()));
    return PermutationGroup(g.degree(), std::move(gens));
}

// Testing generators against generators suffices in a finite group, as conjugation by x respects
// products.
bool is_normal(const Lattice& L, const Subgroup& s) {
    for (std::uint32_t x : L.gens)
        for (std::uint32_t h : s.gens) {
            const std::uint32_t c = L.mul[std::size_t(L.mul[std::size_t(x) * L.N + h]) * L.N + L.inv[x]];
            if (!has(s.bits, c)) return false;
        }
    return true;
}

std::vector<PermutationGroup> lattice_groups(const PermutationGroup& g, bool normal_only) {
    const Lattice L = build_lattice(g);
    const auto subs = walk_lattice(L);
    // Positions from the walk index this second table, so both calls of element_table must list g
    // in the same order.
    const ElementTable e = element_table(g);
    std::vector<PermutationGroup> out;
    for (const auto& s : subs)
        if (!normal_only || is_normal(L, s)) out.push_back(group_of(g, e, s));
    return out;
}

}  // namespace

std::vector<PermutationGroup> subgroups(const PermutationGroup& g) { return lattice_groups(g, false); }

std::vector<PermutationGroup> normal_subgroups(const PermutationGroup& g) { return lattice_groups(g, true); }

// Grows a p-subgroup P from the identity, each round adding a p-element that normalises P, until
// |P| is the full power of p in the order. While P is smaller, p divides [N(P) : P], so such an
// element exists. Gives the trivial group when p is not a prime divisor of the order.
PermutationGroup sylow_subgroup(const PermutationGroup& g, std::uint64_t p) {
    const std::size_t n = g.degree();
    const mpz_class order = g.order();
    if (p < 2 || !is_prime_u64(p) || mpz_divisible_ui_p(order.get_mpz_t(), p) == 0) return trivial_group(n);
    // For order 24 and p = 2, rest goes 12, 6, 3 and target ends at 8.
    mpz_class target = 1;
    for (mpz_class rest = order; mpz_divisible_ui_p(rest.get_mpz_t(), p);) {
        rest /= static_cast<unsigned long>(p);
        target *= static_cast<unsigned long>(p);
    }
    const ElementTable e = element_table(g);
    std::vector<std::vector<Point>> gens;
    ElementTable members(n);
    std::vector<Point> id(n), c(n), tmp(n), inv(n), y(n);
    std::iota(id.begin(), id.end(), Point{0});
    members.insert(id.data());
    while (members.size() < target) {
        bool grown = false;
        // Starts from the first element again each round, since elements that did not normalise
        // the smaller P may normalise the new one.
        for (std::size_t i = 0; i < e.size() && !grown; ++i) {
            check_wall_clock();
            const Point* x = e[i];
            if (members.find(x) >= 0) continue;
            perm_invert(inv.data(), x, n);
            bool normalises = true;
            for (const auto& h : gens) {
                perm_compose(tmp.data(), h.data(), inv.data(), n);
                perm_compose(c.data(), x, tmp.data(), n);
                if (members.find(c.data()) < 0) {
                    normalises = false;
                    break;
                }
            }
            if (!normalises) continue;
            // The p-part y of x: a p-element normalising P, so P<y> is a p-group.
            std::uint64_t o = perm_order(x, n), m = o;
            while (m % p == 0) m /= p;
            // With o = 12 and p = 2, m is 3 and y = x^3 has order 4.
            y = id;
            for (std::uint64_t k = 0; k < m; ++k) {
                perm_compose(tmp.data(), x, y.data(), n);
                y.swap(tmp);
            }
            // y is the identity when p does not divide the order of x, and may lie in P otherwise;
            // either way P would not grow.
            if (members.find(y.data()) >= 0) continue;
            gens.push_back(y);
            // Close the member list under right multiplication by the generators.
            for (std::size_t k = 0; k < members.size(); ++k)
                for (const auto& s : gens) {
                    perm_compose(tmp.data(), members[k], s.data(), n);
                    members.insert(tmp.data());
                }
            grown = true;
        }
        if (!grown) throw Error(kErrDomain, "sylow_subgroup: no p-element normalises the subgroup");
    }
    if (gens.empty()) return trivial_group(n);
    std::vector<Permutation> out;
    for (const auto& s : gens) out.push_back(to_permutation(s.data(), n));
    return PermutationGroup(n, std::move(out));
}

// The generators of g act by left multiplication on the left cosets of nsub, numbered by first
// appearance, so the degree of the result is the index. When nsub is normal this is the quotient
// group acting on itself. Both groups must have the same degree.
PermutationGroup quotient_action(const PermutationGroup& g, const PermutationGroup& nsub) {
    const std::size_t n = g.degree();
    const ElementTable eg = element_table(g), en = element_table(nsub);
    std::vector<std::int64_t> coset(eg.size(), -1);
    std::vector<std::size_t> reps;
    std::vector<Point> q(n);
    for (std::size_t i = 0; i < eg.size(); ++i) {
        if (coset[i] >= 0) continue;
        const auto k = static_cast<std::int64_t>(reps.size());
        reps.push_back(i);
        for (std::size_t j = 0; j < en.size(); ++j) {
            perm_compose(q.data(), eg[i], en[j], n);
            const std::int64_t pos = eg.find(q.data());
            if (pos < 0) throw Error(kErrIncompatible, "quotient_action: the subgroup does not lie in the group");
            if (coset[pos] < 0) coset[pos] = k;
        }
    }
    std::vector<Permutation> gens;
    // One permutation for each generator of g, in the same order and with identities included, so
    // the generators correspond by position.
    for (const auto& gen : g.generators()) {
        const std::vector<Point> s = compact_images(gen);
        std::vector<std::uint64_t> images(reps.size());
        for (std::size_t i = 0; i < reps.size(); ++i) {
            perm_compose(q.data(), s.data(), eg[reps[i]], n);
            // The choice of representative does not matter, since s (r N) = (s r) N.
            images[i] = static_cast<std::uint64_t>(coset[eg.find(q.data())]);
        }
        gens.emplace_back(std::move(images));
    }
    return PermutationGroup(reps.size(), std::move(gens));
}

// Sorting makes the key independent of the generators and of the listing order, so equal subgroups
// get equal keys. It writes out each element, so the cost grows with the order.
std::string subgroup_key(const PermutationGroup& h) {
    std::vector<std::string> texts;
    for (const auto& x : h.elements()) texts.push_back(x.to_string());
    std::sort(texts.begin(), texts.end());
    std::string key;
    for (const auto& t : texts) key += t + ";";
    return key;
}

}  // namespace orvanel
