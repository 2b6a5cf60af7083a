// Isomorphism tests and automorphism groups by backtracking over generator
// images, on multiplication tables.
#include "groups/isomorphism.h"

#include <algorithm>
#include <map>
#include <string>

#include "groups/element_table.h"
#include "groups/group_limits.h"
#include "groups/multiplication_table.h"
#include "groups/stabilizer_chain.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

/// A group ready for the search: its table, element orders and class sizes.
struct Tabled {
    MultiplicationTable T;
    std::vector<std::uint32_t> order, class_size;
};

Tabled tabulate(const PermutationGroup& g, std::uint64_t limit) {
    const mpz_class o = g.order();
    if (o > limit)
        throw Error(kErrLimit, "homomorphism search: group order " + o.get_str() + " exceeds the limit of " +
                                   std::to_string(limit));
    Tabled t;
    t.T = multiplication_table(g, element_table(g), limit);
    const std::size_t N = t.T.N;
    t.order.resize(N);
    for (std::uint32_t a = 0; a < N; ++a) t.order[a] = t.T.order(a);
    // Classes: orbits under conjugation by the generators.
    t.class_size.assign(N, 0);
    std::vector<std::uint32_t> cls(N, UINT32_MAX), members;
    for (std::uint32_t a = 0; a < N; ++a) {
        if (cls[a] != UINT32_MAX) continue;
        members = {a};
        cls[a] = a;
        for (std::size_t k = 0; k < members.size(); ++k)
            for (std::uint32_t s : t.T.gens) {
                const std::uint32_t c = t.T(t.T(s, members[k]), t.T.inv[s]);
                if (cls[c] == UINT32_MAX) {
                    cls[c] = a;
                    members.push_back(c);
                }
            }
        for (std::uint32_t m : members) t.class_size[m] = static_cast<std::uint32_t>(members.size());
    }
    return t;
}

/// (order, class size) -> count: equal for isomorphic groups.
std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> invariants(const Tabled& t) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> out;
    for (std::size_t a = 0; a < t.T.N; ++a) ++out[{t.order[a], t.class_size[a]}];
    return out;
}

/// A short generating set: greedily the element that enlarges the generated
/// subgroup most (ties: smaller class, larger order, earlier position).
std::vector<std::uint32_t> short_generators(const Tabled& t) {
    const std::size_t N = t.T.N;
    std::vector<std::uint32_t> gens;
    std::vector<bool> in(N, false);
    in[0] = true;
    std::size_t size = 1;
    auto closure = [&](std::uint32_t x, std::vector<bool>& set) {
        std::vector<std::uint32_t> list;
        for (std::uint32_t a = 0; a < N; ++a)
            if (set[a]) list.push_back(a);
        if (!set[x]) {
            set[x] = true;
            list.push_back(x);
        }
        std::vector<std::uint32_t> all = gens;
        all.push_back(x);
        for (std::size_t k = 0; k < list.size(); ++k)
            for (std::uint32_t s : all) {
                const std::uint32_t y = t.T(list[k], s);
                if (!set[y]) {
                    set[y] = true;
                    list.push_back(y);
                }
            }
        return list.size();
    };
    while (size < N) {
        check_wall_clock();
        std::uint32_t best = 0;
        std::size_t best_size = 0;
        std::vector<bool> tmp;
        for (std::uint32_t x = 1; x < N; ++x) {
            if (in[x]) continue;
            tmp = in;
            const std::size_t s = closure(x, tmp);
            const bool better = s > best_size ||
                                (s == best_size && (t.class_size[x] < t.class_size[best] ||
                                                    (t.class_size[x] == t.class_size[best] && t.order[x] > t.order[best])));
            if (better) {
                best = x;
                best_size = s;
            }
        }
        size = closure(best, in);
        gens.push_back(best);
    }
    return gens;
}

/// Backtracking over images of the generators of `from` in `to`; calls
/// accept(phi) for every assignment that extends to an isomorphism and stops
/// when accept returns false.
template <class Accept>
void search(const Tabled& from, const std::vector<std::uint32_t>& gens, const Tabled& to, Accept&& accept) {
    const std::size_t N = from.T.N, k = gens.size();
    std::vector<std::vector<std::uint32_t>> candidates(k);
    for (std::size_t i = 0; i < k; ++i)
        for (std::uint32_t y = 0; y < to.T.N; ++y)
            if (to.order[y] == from.order[gens[i]] && to.class_size[y] == from.class_size[gens[i]])
                candidates[i].push_back(y);
    std::vector<std::uint32_t> image(k);
    std::vector<std::int64_t> phi(N);
    std::vector<std::uint64_t> stamp(to.T.N, 0);
    std::uint64_t round = 0, steps = 0;
    std::vector<std::uint32_t> queue;
    queue.reserve(N);
    auto charge = [&](std::uint64_t n) {
        steps += n;
        if (steps > kMaxHomomorphismSearchSteps)
            throw Error(kErrLimit, "homomorphism search: more than " + std::to_string(kMaxHomomorphismSearchSteps) +
                                       " steps");
    };
    auto extend = [&]() -> bool {
        std::fill(phi.begin(), phi.end(), -1);
        phi[0] = 0;
        queue.assign(1, 0);
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::uint32_t c = queue[q];
            for (std::size_t i = 0; i < k; ++i) {
                const std::uint32_t x = from.T(c, gens[i]);
                const std::uint32_t y = to.T(static_cast<std::uint32_t>(phi[c]), image[i]);
                if (phi[x] < 0) {
                    phi[x] = y;
                    queue.push_back(x);
                } else if (phi[x] != y) {
                    charge(q + 1);
                    return false;
                }
            }
        }
        charge(N);
        ++round;
        for (std::size_t a = 0; a < N; ++a) {
            if (stamp[phi[a]] == round) return false;
            stamp[phi[a]] = round;
        }
        return true;
    };
    bool stop = false;
    auto recurse = [&](auto&& self, std::size_t i) -> void {
        if (stop) return;
        if (i == k) {
            if (extend()) stop = !accept(phi);
            return;
        }
        for (std::uint32_t y : candidates[i]) {
            check_wall_clock();
            charge(1);
            image[i] = y;
            bool ok = true;
            for (std::size_t j = 0; j < i && ok; ++j)
                ok = to.order[to.T(image[j], y)] == from.order[from.T(gens[j], gens[i])];
            if (ok) self(self, i + 1);
            if (stop) return;
        }
    };
    recurse(recurse, 0);
}

}  // namespace

bool PermutationGroup::is_isomorphic(const PermutationGroup& h) const {
    if (degree_ == h.degree_ && generators_ == h.generators_) return true;
    if (order() != h.order()) return false;
    const Tabled a = tabulate(*this, kMaxHomomorphismGroupOrder), b = tabulate(h, kMaxHomomorphismGroupOrder);
    if (invariants(a) != invariants(b)) return false;
    bool found = false;
    search(a, short_generators(a), b, [&](const std::vector<std::int64_t>&) {
        found = true;
        return false;
    });
    return found;
}

PermutationGroup automorphism_group(const PermutationGroup& g) {
    const Tabled t = tabulate(g, kMaxHomomorphismGroupOrder);
    const std::size_t N = t.T.N;
    // Keep the automorphisms that enlarge the group found so far; all of them
    // are counted, and the count must be the order of the group they generate.
    StabilizerChain chain(N, {});
    std::vector<Permutation> generators;
    std::uint64_t count = 0;
    std::vector<Point> images(N);
    search(t, short_generators(t), t, [&](const std::vector<std::int64_t>& phi) {
        ++count;
        for (std::size_t a = 0; a < N; ++a) images[a] = static_cast<Point>(phi[a]);
        if (chain.extend(images.data())) generators.push_back(to_permutation(images.data(), N));
        return true;
    });
    if (chain.order() != count)
        throw Error(kErrDomain, "automorphism_group: the automorphisms found do not form a group");
    if (generators.empty()) return trivial_group(N);
    return PermutationGroup(N, std::move(generators));
}

}  // namespace orvanel
