/*
 * Checks the structure of permutation groups: series, subgroup lattices, conjugacy classes, Sylow
 * subgroups, automorphisms, quotients and isomorphism. Two tests read reference tables, build the
 * groups by name and compare answers as decimal text, because orders are GMP integers. The others
 * pin what such a table leaves open, such as the order in which subgroups are found, trivial and
 * very large groups, and the size and memory limits that must end in Error 300.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "group_test_util.h"
#include "groups/conjugacy.h"
#include "groups/isomorphism.h"
#include "groups/subgroups.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"

namespace orvanel {
namespace {

using group_test::data_lines;
using group_test::fields;
using group_test::named_group;
using group_test::numbers;

std::vector<std::string> orders(const std::vector<PermutationGroup>& gs) {
    std::vector<std::string> out;
    for (const auto& g : gs) out.push_back(g.order().get_str());
    return out;
}

// Compares values, not text: as strings, "12" would come before "4".
std::vector<std::string> sorted_numerically(std::vector<std::string> v) {
    std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
        return mpz_class(a) < mpz_class(b);
    });
    return v;
}

/// The indices |H(i)| / |H(i+1)| of a series, sorted.
std::vector<std::string> sorted_indices(const std::vector<std::string>& series) {
    std::vector<std::string> out;
    // Orders 24, 12, 4, 2, 1 give 2, 3, 2, 2, sorted to 2, 2, 2, 3. Writing i + 1 < size() keeps
    // an empty series from wrapping the unsigned size below zero.
    for (std::size_t i = 0; i + 1 < series.size(); ++i)
        out.push_back(mpz_class(mpz_class(series[i]) / mpz_class(series[i + 1])).get_str());
    return sorted_numerically(out);
}

std::string b(bool v) { return v ? "1" : "0"; }

/// Every structural answer against the reference table. The lattice walk,
/// class partition and closures are checked on groups whose answers differ in
/// kind: simple, perfect, nilpotent, abelian and not, direct products.
TEST(GroupStructure, AgreesWithReferenceTable) {
    const auto lines = data_lines("structure.txt");
    ASSERT_FALSE(lines.empty());
    std::map<std::string, PermutationGroup> cache;
    int checked = 0;
    for (const auto& line : lines) {
        // A line holds a group's name, the question asked about it and the expected numbers.
        const auto f = fields(line);
        ASSERT_EQ(f.size(), 3u) << line;
        const std::string& name = f[0];
        const std::string& what = f[1];
        const auto expected = numbers(f[2]);
        // A group stays in the cache for all its lines, so that it is built once per name.
        auto it = cache.find(name);
        if (it == cache.end()) it = cache.emplace(name, named_group(name)).first;
        const PermutationGroup& g = it->second;
        SCOPED_TRACE(name + " " + what);
        std::vector<std::string> got;
        if (what == "order") {
            got = {g.order().get_str()};
        } else if (what == "center") {
            got = {g.center().order().get_str()};
        } else if (what == "commutator") {
            got = {g.commutator_subgroup().order().get_str()};
        } else if (what == "derived") {
            got = orders(derived_series(g));
        } else if (what == "composition") {
            // A composition series is not unique, but by the Jordan-Hölder theorem its factors
            // are, up to order. So only the sorted indices are compared with the table, and the
            // series itself is checked to be normal step by step and to end in the trivial group.
            const auto series = composition_series(g);
            EXPECT_EQ(sorted_indices(orders(series)), sorted_indices(expected));
            for (std::size_t i = 0; i + 1 < series.size(); ++i) EXPECT_TRUE(series[i + 1].is_normal_in(series[i]));
            EXPECT_EQ(series.back().order(), 1);
            ++checked;
            continue;
        } else if (what == "normal") {
            // Only the computed side is sorted, so the table must list these orders in ascending
            // order. The same holds for the subgroups and the class sizes.
            got = sorted_numerically(orders(normal_subgroups(g)));
        } else if (what == "subgroups") {
            got = sorted_numerically(orders(subgroups(g)));
        } else if (what == "classes") {
            for (const auto& c : conjugacy_classes(g)) got.push_back(std::to_string(c.size));
            got = sorted_numerically(got);
        } else if (what == "sylow") {
            // The expected numbers are pairs of a prime and the order of its Sylow subgroup, for
            // S4 2 8 3 3. The prime is copied into the result, so that only the orders are put to
            // the test.
            for (std::size_t i = 0; i < expected.size(); i += 2) {
                got.push_back(expected[i]);
                got.push_back(sylow_subgroup(g, std::stoull(expected[i])).order().get_str());
            }
        } else if (what == "automorphisms") {
            got = {automorphism_group(g).order().get_str()};
        } else if (what == "flags") {
            got = {b(g.is_abelian()), b(g.is_nilpotent()), b(g.is_solvable()), b(g.is_simple()), b(g.is_transitive())};
        } else {
            continue;  // answers of other parts of the engine, checked in their own tests
        }
        EXPECT_EQ(got, expected);
        ++checked;
    }
    // Lines with unknown questions are skipped, so without this floor a table of renamed questions
    // would pass with nothing checked.
    EXPECT_GT(checked, 100);
}

TEST(GroupStructure, IsomorphismAgreesWithReferenceTable) {
    const auto lines = data_lines("isomorphic.txt");
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        std::stringstream ss(line);
        std::string a, b, answer;
        ss >> a >> b >> answer;
        SCOPED_TRACE(line);
        // Asked in both directions, since the answer must not depend on which group is searched
        // for images of the other.
        EXPECT_EQ(named_group(a).is_isomorphic(named_group(b)), answer == "true");
        EXPECT_EQ(named_group(b).is_isomorphic(named_group(a)), answer == "true");
    }
}

TEST(GroupStructure, AutomorphismGroupsActOnElementPositions) {
    const auto aut = automorphism_group(symmetric(4));
    EXPECT_EQ(aut.degree(), 24u);
    EXPECT_EQ(aut.order(), 24);
    // Every generator fixes the identity's position and respects products.
    const auto elems = symmetric(4).elements();
    for (const auto& phi : aut.generators()) {
        EXPECT_EQ(phi.image(0), 0u);
        // Steps of 5 and 7 over 24 elements sample 5 * 4 = 20 pairs for each generator, instead of
        // all 576.
        for (std::size_t a = 0; a < elems.size(); a += 5)
            for (std::size_t b = 0; b < elems.size(); b += 7) {
                const auto ab = compose(elems[a], elems[b]);
                // The search has no bound of its own: it ends because the list holds the whole
                // group, and thus each product.
                std::size_t pos = 0;
                while (!(elems[pos] == ab)) ++pos;
                EXPECT_EQ(elems[phi.image(pos)], compose(elems[phi.image(a)], elems[phi.image(b)]));
            }
    }
    // <(0 1), (2 3)>: Aut(C2 x C2) = S3, acting on the four positions.
    const PermutationGroup v4(4, {Permutation::transposition(4, 0, 1), Permutation::transposition(4, 2, 3)});
    // An automorphism may permute the three elements of order 2 in any way, which gives 3! = 6.
    // For C6 a generator can go only to itself or its inverse, which gives 2.
    EXPECT_EQ(automorphism_group(v4).order(), 6);
    EXPECT_EQ(automorphism_group(v4).degree(), 4u);
    EXPECT_EQ(automorphism_group(trivial_group(3)).order(), 1);
    EXPECT_EQ(automorphism_group(cyclic(6, 6)).order(), 2);
}

TEST(GroupStructure, WalkOrderOfTheLattice) {
    // Discovery order: the trivial group, then closures with each element in
    // element-list order.
    const std::vector<std::string> s3{"1", "2", "3", "2", "2", "6"};
    EXPECT_EQ(orders(subgroups(symmetric(3))), s3);
    EXPECT_EQ(orders(normal_subgroups(symmetric(4))), (std::vector<std::string>{"1", "24", "12", "4"}));
    EXPECT_EQ(orders(normal_subgroups(symmetric(3))), (std::vector<std::string>{"1", "3", "6"}));
    EXPECT_EQ(subgroups(cyclic(6, 6)).size(), 4u);
    EXPECT_EQ(subgroups(symmetric(4)).size(), 30u);
    // The trivial subgroup carries the identity as a generator, so its generator list is not
    // empty.
    EXPECT_EQ(subgroups(symmetric(4)).front().generators().front().to_string(), "()");
}

TEST(GroupStructure, TrivialGroup) {
    const auto t = trivial_group(3);
    EXPECT_EQ(t.center().order(), 1);
    EXPECT_EQ(t.commutator_subgroup().order(), 1);
    EXPECT_EQ(subgroups(t).size(), 1u);
    EXPECT_EQ(normal_subgroups(t).size(), 1u);
    EXPECT_EQ(derived_series(t).size(), 1u);
    EXPECT_EQ(composition_series(t).size(), 1u);
    EXPECT_TRUE(t.is_nilpotent());
    EXPECT_TRUE(t.is_solvable());
    // By definition a simple group is not trivial, although this one has no proper normal
    // subgroup.
    EXPECT_FALSE(t.is_simple());
    EXPECT_EQ(sylow_subgroup(t, 2).order(), 1);
}

TEST(GroupStructure, SylowOfNonPrimesAndOtherPrimesIsTrivial) {
    // |S4| = 24 = 2^3 * 3. 5 is a prime that does not divide it, and the others are not primes; 4
    // and 6 must not pass merely because they divide 24.
    for (std::uint64_t p : {0, 1, 4, 5, 6, 9}) EXPECT_EQ(sylow_subgroup(symmetric(4), p).order(), 1) << p;
    // 7! = 5040 = 2^4 * 3^2 * 5 * 7, hence 16 and 7.
    EXPECT_EQ(sylow_subgroup(symmetric(7), 2).order(), 16);
    EXPECT_EQ(sylow_subgroup(symmetric(7), 7).order(), 7);
}

TEST(GroupStructure, LargeGroupsThroughNormalClosures) {
    // Series of groups far too large to list: S30 > A30, A30 perfect.
    const auto s30 = symmetric(30);
    const auto series = derived_series(s30);
    // The series stops once a derived subgroup equals its parent, so a last term other than the
    // trivial group means not solvable.
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[1].order(), s30.order() / 2);
    EXPECT_FALSE(s30.is_solvable());
    EXPECT_FALSE(s30.is_nilpotent());
    EXPECT_TRUE(dihedral(256).is_nilpotent());  // a 2-group
    // The order is 516 = 4 * 3 * 43. Reflections invert the rotations of odd order instead of
    // commuting with them, which rules out nilpotency; the rotations are still a cyclic subgroup
    // of index 2, so the group is solvable.
    EXPECT_FALSE(dihedral(258).is_nilpotent());
    EXPECT_TRUE(dihedral(258).is_solvable());
}

TEST(GroupStructure, QuotientActionAndKeys) {
    // D4 on the cosets of its centre: the Klein four-group, whose centre is all of it.
    const auto d4 = dihedral(4);
    const auto q = quotient_action(d4, d4.center());
    EXPECT_EQ(q.degree(), 4u);
    EXPECT_EQ(q.order(), 4);
    EXPECT_EQ(q.center().order(), 4);
    const PermutationGroup c2(3, {Permutation::transposition(3, 0, 1)});
    EXPECT_EQ(subgroup_key(c2), "();(0 1);");
    // The key lists the elements, not the generators, so one subgroup given by different
    // generators has one key.
    EXPECT_EQ(subgroup_key(alternating(3)), subgroup_key(PermutationGroup(3, {Permutation::cycle(3, {0, 2, 1})})));
}

TEST(GroupStructure, SizeLimitsAreErrors) {
    auto code = [](auto&& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code([] { subgroups(symmetric(7)); }), 300);
    EXPECT_EQ(code([] { symmetric(10).elements(); }), 300);
    EXPECT_EQ(code([] { symmetric(20).center(); }), 300);
    // The transversals of a stabiliser chain are charged to the command's memory budget
    // (S_n holds about n^3 / 2 points): past it the chain ends with Error 300.
    {
        MemoryAccount account;
        // This is 16,777,216 bytes. By the estimate above, S400 needs about 32 million points, too
        // many even at one byte each.
        account.limit = 16u << 20;
        const MemoryAccountAdoption armed(&account);
        EXPECT_EQ(code([] { symmetric(400).order(); }), 300);
    }
    // A command of its own, with an account of its own.
    MemoryAccount account;
    account.limit = 16u << 20;
    // Declared after the account it points to, so it is destroyed first.
    const MemoryAccountAdoption armed(&account);
    mpz_class factorial;
    mpz_fac_ui(factorial.get_mpz_t(), 150);
    EXPECT_EQ(symmetric(150).order(), factorial);  // 1.7 million points fit in 16 MB
}

}  // namespace
}  // namespace orvanel
