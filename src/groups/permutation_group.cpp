#include "groups/permutation_group.h"

#include <string>

#include "groups/element_table.h"
#include "groups/group_limits.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

void check_degree(std::uint64_t n, const char* who) {
    if (n > kMaxGroupDegree)
        throw Error(kErrLimit, std::string(who) + ": degree " + std::to_string(n) + " exceeds the limit of " +
                                   std::to_string(kMaxGroupDegree));
}

}  // namespace

PermutationGroup::PermutationGroup(std::uint64_t degree, std::vector<Permutation> generators)
    : degree_(degree), generators_(std::move(generators)) {
    check_degree(degree, "PermutationGroup");
    for (const auto& g : generators_)
        if (g.degree() != degree_) throw Error(kErrIncompatible, "PermutationGroup: generator degree mismatch");
}

PermutationGroup trivial_group(std::uint64_t n) {
    check_degree(n, "trivial_group");
    return PermutationGroup(n, {Permutation::identity(n)});
}

PermutationGroup symmetric(std::uint64_t n) {
    check_degree(n, "symmetric");
    if (n < 2) return trivial_group(n);
    std::vector<std::uint64_t> all(n);
    for (std::uint64_t i = 0; i < n; ++i) all[i] = i;
    return PermutationGroup(n, {Permutation::transposition(n, 0, 1), Permutation::cycle(n, all)});
}

PermutationGroup alternating(std::uint64_t n) {
    check_degree(n, "alternating");
    if (n <= 2) return trivial_group(n);
    std::vector<Permutation> gens{Permutation::cycle(n, {0, 1, 2})};
    const Permutation t01 = Permutation::transposition(n, 0, 1);
    for (std::uint64_t i = 3; i < n; ++i) gens.push_back(compose(t01, Permutation::transposition(n, 2, i)));
    return PermutationGroup(n, std::move(gens));
}

PermutationGroup cyclic(std::uint64_t degree, std::uint64_t cycle_len) {
    check_degree(degree, "cyclic");
    if (cycle_len > degree) throw Error(kErrInvalidArgument, "cyclic: cycle_len exceeds degree");
    if (cycle_len <= 1) return PermutationGroup(degree, {Permutation::identity(degree)});
    std::vector<std::uint64_t> pts(cycle_len);
    for (std::uint64_t i = 0; i < cycle_len; ++i) pts[i] = i;
    return PermutationGroup(degree, {Permutation::cycle(degree, pts)});
}

PermutationGroup dihedral(std::uint64_t n) {
    if (n <= 2) throw Error(kErrInvalidArgument, "dihedral: degree >= 3 required");
    check_degree(n, "dihedral");
    std::vector<std::uint64_t> pts(n), refl(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        pts[i] = i;
        refl[i] = (n - i) % n;
    }
    return PermutationGroup(n, {Permutation::cycle(n, pts), Permutation(std::move(refl))});
}

OrbitTransversal orbit_transversal(std::uint64_t n, const std::vector<Permutation>& generators, std::uint64_t b) {
    OrbitTransversal ot;
    ot.position.assign(n, -1);
    ot.orbit.push_back(b);
    ot.position[b] = 0;
    ot.transversal.push_back(Permutation::identity(n));
    std::vector<Permutation> inverses;
    for (const auto& g : generators) inverses.push_back(g.inverse());
    for (std::size_t k = 0; k < ot.orbit.size(); ++k) {
        check_wall_clock();
        const std::uint64_t x = ot.orbit[k];
        for (std::size_t j = 0; j < generators.size(); ++j) {
            const std::uint64_t y = generators[j].image(x);
            if (ot.position[y] != -1) continue;
            ot.position[y] = static_cast<std::int64_t>(ot.orbit.size());
            ot.orbit.push_back(y);
            ot.transversal.push_back(compose(ot.transversal[k], inverses[j]));
        }
    }
    return ot;
}

std::vector<std::vector<std::uint64_t>> PermutationGroup::orbits() const {
    std::vector<std::vector<std::uint64_t>> out;
    std::vector<bool> visited(degree_, false);
    for (std::uint64_t i = 0; i < degree_; ++i) {
        if (visited[i]) continue;
        std::vector<std::uint64_t> orbit{i};
        visited[i] = true;
        for (std::size_t k = 0; k < orbit.size(); ++k) {
            for (const auto& g : generators_) {
                const std::uint64_t y = g.image(orbit[k]);
                if (!visited[y]) {
                    visited[y] = true;
                    orbit.push_back(y);
                }
            }
        }
        out.push_back(std::move(orbit));
    }
    return out;
}

bool PermutationGroup::is_abelian() const {
    for (std::size_t i = 0; i < generators_.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            check_wall_clock();
            const auto& a = generators_[i];
            const auto& b = generators_[j];
            for (std::uint64_t x = 0; x < degree_; ++x)
                if (b.image(a.image(x)) != a.image(b.image(x))) return false;
        }
    }
    return true;
}

bool PermutationGroup::is_transitive() const { return orbits().size() == 1; }

mpz_class check_listable(const PermutationGroup& g, std::uint64_t limit, const char* what) {
    mpz_class order = g.order();
    if (order * mpz_class(std::to_string(g.degree())) > mpz_class(std::to_string(limit)))
        throw Error(kErrLimit, std::string(what) + ": the group of order " + order.get_str() + " and degree " +
                                   std::to_string(g.degree()) + " is too large (order times degree at most " +
                                   std::to_string(limit) + ")");
    return order;
}

ElementTable element_table(const PermutationGroup& g) {
    const mpz_class order = check_listable(g, kMaxElementEntries, "element list");
    const std::size_t n = g.degree();
    std::vector<std::vector<Point>> gens;
    for (const auto& p : g.generators()) gens.push_back(compact_images(p));
    ElementTable table(n);
    table.reserve(order.get_ui());
    std::vector<Point> q(n);
    for (std::size_t i = 0; i < n; ++i) q[i] = static_cast<Point>(i);
    table.insert(q.data());
    for (std::size_t k = 0; k < table.size(); ++k) {
        check_wall_clock();
        for (const auto& s : gens) {
            perm_compose(q.data(), s.data(), table[k], n);
            table.insert(q.data());
        }
    }
    return table;
}

std::vector<Permutation> PermutationGroup::elements() const {
    const ElementTable table = element_table(*this);
    std::vector<Permutation> out;
    out.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) out.push_back(to_permutation(table[i], degree_));
    return out;
}

}  // namespace orvanel
