#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "group_test_util.h"
#include "groups/character_table.h"
#include "groups/cyclotomic.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using group_test::data_lines;
using group_test::named_group;

std::string one_based(const Permutation& p) {
    std::string out;
    for (const auto& c : p.cycles()) {
        out += '(';
        for (std::size_t i = 0; i < c.size(); ++i) out += (i ? "," : "") + std::to_string(c[i] + 1);
        out += ')';
    }
    return out.empty() ? "()" : out;
}

/// A value given as its coefficients on zeta_e^0 .. zeta_e^(e-1).
std::complex<double> from_coefficients(const std::string& text, int e) {
    std::complex<double> v = 0;
    std::stringstream ss(text);
    std::string c;
    for (int k = 0; std::getline(ss, c, ','); ++k) v += std::stod(c) * std::polar(1.0, 2 * std::numbers::pi * k / e);
    return v;
}

/// The reference tables list every element with the values of all irreducible
/// characters at it. Each row of the computed table must equal exactly one
/// reference character on the class representatives.
TEST(CharacterTable, AgreesWithReferenceValues) {
    const auto lines = data_lines("characters.txt");
    ASSERT_FALSE(lines.empty());
    std::size_t i = 0;
    int groups = 0;
    while (i < lines.size()) {
        std::stringstream head(lines[i++]);
        std::string word, name;
        int e = 0;
        head >> word >> name >> e;
        ASSERT_EQ(word, "group");
        std::map<std::string, std::vector<std::complex<double>>> at;  // element -> values of all characters
        for (; i < lines.size() && lines[i].rfind("group", 0) != 0; ++i) {
            const auto bar = lines[i].find('|');
            std::stringstream vs(lines[i].substr(bar + 1));
            std::string v;
            auto& row = at[lines[i].substr(0, bar - 1)];
            while (vs >> v) row.push_back(from_coefficients(v, e));
        }
        SCOPED_TRACE(name);
        const CharacterTable t = character_table(named_group(name));
        const std::size_t k = t.classes.size();
        ASSERT_EQ(t.values.size(), k);
        std::uint64_t total = 0;
        for (const auto& c : t.classes) total += c.size;
        EXPECT_EQ(total, at.size());
        std::vector<bool> matched(k, false);
        for (const auto& row : t.values) {
            int hits = 0;
            for (std::size_t chi = 0; chi < k; ++chi) {
                bool same = true;
                for (std::size_t j = 0; j < k && same; ++j)
                    same = std::abs(row[j].to_complex() - at.at(one_based(t.classes[j].representative))[chi]) < 1e-9;
                if (same && !matched[chi]) {
                    matched[chi] = true;
                    ++hits;
                }
            }
            EXPECT_EQ(hits, 1);
        }
        ++groups;
    }
    EXPECT_GE(groups, 6);
}

std::vector<std::vector<std::string>> texts(const CharacterTable& t) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : t.values) {
        out.emplace_back();
        for (const auto& v : row) out.back().push_back(v.to_string());
    }
    return out;
}

TEST(CharacterTable, RowOrderAndPrintedValues) {
    const CharacterTable s4 = character_table(symmetric(4));
    std::vector<std::uint64_t> sizes;
    for (const auto& c : s4.classes) sizes.push_back(c.size);
    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{1, 6, 6, 8, 3}));
    EXPECT_EQ(texts(s4), (std::vector<std::vector<std::string>>{{"1", "1", "1", "1", "1"},
                                                              {"1", "-1", "-1", "1", "1"},
                                                              {"2", "0", "0", "-1", "2"},
                                                              {"3", "-1", "1", "0", "-1"},
                                                              {"3", "1", "-1", "0", "-1"}}));
    // A4: the two non-trivial linear characters take the cube roots of unity.
    EXPECT_EQ(texts(character_table(alternating(4))),
              (std::vector<std::vector<std::string>>{{"1", "1", "1", "1"},
                                                     {"1", "z3", "1", "z3^2"},
                                                     {"1", "z3^2", "1", "z3"},
                                                     {"3", "0", "-1", "0"}}));
    EXPECT_EQ(texts(character_table(trivial_group(2))), (std::vector<std::vector<std::string>>{{"1"}}));
    // A5 carries (1 + sqrt 5)/2 = -z5^2 - z5^3 and its conjugate.
    bool golden = false;
    for (const auto& row : texts(character_table(alternating(5))))
        for (const auto& v : row) golden = golden || v == "-z5^2 - z5^3";
    EXPECT_TRUE(golden);
}

TEST(CharacterTable, LimitsAreErrors) {
    auto code = [](auto&& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code([] { character_table(symmetric(11)); }), 300);
}

// Groups of more than 128 classes, which were refused: the table is square, its first
// column sums the squared degrees to the order, and its columns are orthogonal, column i
// against itself giving |G| / |class i| (numerically, from the exact values).
TEST(CharacterTable, ManyClassesColumnOrthogonality) {
    struct Case {
        PermutationGroup group;
        std::size_t classes;
    };
    // D_n of order 2n: n/2 + 3 classes for n even, (n + 3)/2 for n odd; C_n: n.
    std::vector<Case> cases = {{dihedral(252), 129}};
#if !defined(__SANITIZE_ADDRESS__)
    // Seconds each under the sanitizers' slowdown: the optimised build runs them.
    cases.push_back({dihedral(255), 129});
    cases.push_back({cyclic(200, 200), 200});
#endif
    for (const Case& c : cases) {
        const CharacterTable t = character_table(c.group);
        const double order = c.group.order().get_d();
        ASSERT_EQ(t.classes.size(), c.classes);
        ASSERT_EQ(t.values.size(), c.classes);
        const std::size_t k = c.classes;
        std::vector<std::vector<std::complex<double>>> v(k, std::vector<std::complex<double>>(k));
        for (std::size_t r = 0; r < k; ++r) {
            ASSERT_EQ(t.values[r].size(), k);
            for (std::size_t i = 0; i < k; ++i) v[r][i] = t.values[r][i].to_complex();
        }
        for (std::size_t i = 0; i < k; ++i) {
            for (std::size_t j = i; j < k; ++j) {
                std::complex<double> sum = 0;
                for (std::size_t r = 0; r < k; ++r) sum += v[r][i] * std::conj(v[r][j]);
                const double expect = i == j ? order / static_cast<double>(t.classes[i].size) : 0.0;
                EXPECT_NEAR(sum.real(), expect, 1e-6 * order) << i << ", " << j;
                EXPECT_NEAR(sum.imag(), 0.0, 1e-6 * order) << i << ", " << j;
            }
        }
    }
}

TEST(Cyclotomic, CanonicalFormAndConductor) {
    struct Case {
        std::uint64_t n;
        std::vector<std::int64_t> c;
        const char* text;
    };
    const Case cases[] = {
        {3, {0, 1, 0}, "z3"},
        {3, {0, 1, 1}, "-1"},
        {6, {0, 0, 1, 0, 0, 0}, "z3"},
        {6, {0, 1, 0, 0, 0, 0}, "-z3^2"},
        {5, {0, 1, 0, 0, 1}, "z5 + z5^4"},
        {5, {1, 0, 0, 0, 0}, "1"},
        {4, {1, 2, 0, 0}, "1 + 2*z4"},
        {4, {0, 0, 0, 1}, "-z4"},
        {8, {0, 1, 0, -1, 0, 0, 0, 0}, "z8 - z8^3"},  // sqrt 2
        {12, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "z3"},
        {1, {7}, "7"},
        {2, {0, 1}, "-1"},
        {60, std::vector<std::int64_t>(60, 1), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cyclotomic::from_powers(c.n, c.c).to_string(), c.text);
    }
}

TEST(Cyclotomic, EqualValuesGiveEqualForms) {
    // Random sums of roots of unity in Q(zeta_N), and the same sum with a
    // vanishing sum sum_j zeta^(k + jN/p) added: identical canonical forms, and
    // the value survives the rewriting.
    std::mt19937_64 rng(7);
    for (std::uint64_t n : {4, 9, 12, 15, 20, 24, 30, 36, 45, 60, 84}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::int64_t> c(n);
            for (auto& x : c) x = static_cast<std::int64_t>(rng() % 5) - 2;
            auto d = c;
            std::uint64_t p = 2;
            while (n % p) ++p;
            const std::uint64_t k = rng() % n;
            for (std::uint64_t j = 0; j < p; ++j) d[(k + j * n / p) % n] += 3;
            const Cyclotomic a = Cyclotomic::from_powers(n, c), b = Cyclotomic::from_powers(n, d);
            EXPECT_EQ(a, b);
            std::complex<double> direct = 0;
            for (std::uint64_t i = 0; i < n; ++i)
                direct += static_cast<double>(c[i]) * std::polar(1.0, 2 * std::numbers::pi * i / n);
            EXPECT_LT(std::abs(a.to_complex() - direct), 1e-9);
            EXPECT_EQ(n % a.conductor(), 0u);
        }
    }
}

}  // namespace
}  // namespace orvanel
