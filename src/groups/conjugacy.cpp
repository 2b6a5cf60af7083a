/*
 * Splits a listed permutation group into conjugacy classes by growing orbits under conjugation by
 * the generators. class_partition works purely on positions in the element table, and
 * conjugacy_classes turns those positions back into permutations. Classes are numbered by their
 * lowest position, which is also the representative and the first member.
 */
#include "groups/conjugacy.h"

#include "groups/stabilizer_chain.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

ClassPartition class_partition(const ElementTable& elements, const std::vector<std::vector<Point>>& gens) {
    const std::size_t n = elements.degree(), count = elements.size();
    std::vector<std::vector<Point>> inverses;
    for (const auto& s : gens) {
        inverses.emplace_back(n);
        perm_invert(inverses.back().data(), s.data(), n);
    }
    ClassPartition cp;
    constexpr std::uint32_t kUnset = UINT32_MAX;
    cp.class_of.assign(count, kUnset);
    std::vector<Point> tmp(n), c(n);
    for (std::size_t p = 0; p < count; ++p) {
        if (cp.class_of[p] != kUnset) continue;
        const auto cls = static_cast<std::uint32_t>(cp.representative.size());
        cp.representative.push_back(static_cast<std::uint32_t>(p));
        std::vector<std::uint32_t> members{static_cast<std::uint32_t>(p)};
        cp.class_of[p] = cls;
        // members doubles as the work queue and grows inside the loop, hence the index instead of
        // an iterator. From (0 1), the generator (1 2) yields (0 2), from which (0 1) yields (1
        // 2).
        for (std::size_t k = 0; k < members.size(); ++k) {
            check_wall_clock();
            for (std::size_t j = 0; j < gens.size(); ++j) {
                // The two compositions form s x s^-1. Conjugating by the generators alone reaches
                // the whole class, since in a finite group their inverses are powers of them.
                perm_compose(tmp.data(), elements[members[k]], inverses[j].data(), n);
                perm_compose(c.data(), gens[j].data(), tmp.data(), n);
                const std::int64_t pos = elements.find(c.data());
                if (pos < 0) throw Error(kErrDomain, "class_partition: element list is not closed under conjugation");
                if (cp.class_of[pos] == kUnset) {
                    cp.class_of[pos] = cls;
                    members.push_back(static_cast<std::uint32_t>(pos));
                }
            }
        }
        // The size has to be read before members is moved away.
        cp.size.push_back(members.size());
        cp.members.push_back(std::move(members));
    }
    return cp;
}

std::vector<ConjugacyClass> conjugacy_classes(const PermutationGroup& g) {
    const ElementTable elements = element_table(g);
    const ClassPartition cp = class_partition(elements, compact_generators(g.generators()));
    std::vector<ConjugacyClass> out;
    for (std::size_t c = 0; c < cp.representative.size(); ++c) {
        ConjugacyClass cls;
        cls.representative = to_permutation(elements[cp.representative[c]], g.degree());
        // Copies every element of the group as its own permutation, so memory grows with order
        // times degree.
        for (std::uint32_t m : cp.members[c]) cls.members.push_back(to_permutation(elements[m], g.degree()));
        cls.size = cp.size[c];
        out.push_back(std::move(cls));
    }
    return out;
}

}  // namespace orvanel
