#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/strong_gb_z.h"
#include "groebner/strong_gb_z_engine.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

PolyZ Z(const std::string& text, const std::vector<std::string>& vs) {
    const PolyQ q = gbtest::parse(text, vs);
    PolyZ out(vs, 0, 2);
    for (const auto& t : q.terms()) out.add_term(t.exponents, t.coefficient.num());
    return out;
}

std::vector<PolyZ> Zs(std::initializer_list<std::pair<const char*, std::vector<std::string>>> items) {
    std::vector<PolyZ> out;
    for (const auto& [t, vs] : items) out.push_back(Z(t, vs));
    return out;
}

// Equal as lists of polynomials over their common variables.
::testing::AssertionResult same_list(const std::vector<PolyZ>& got, const std::vector<PolyZ>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes " << got.size() << " " << want.size();
    for (const auto& w : want) {
        bool found = false;
        for (const auto& g : got) found = found || g == w;
        if (!found) return ::testing::AssertionFailure() << "an expected element is missing";
    }
    return ::testing::AssertionSuccess();
}

TEST(StrongGroebnerZ, KnownBases) {
    const std::vector<std::string> x{"x"}, xy{"x", "y"};
    struct Case {
        const char* name;
        std::vector<PolyZ> gens;
        std::vector<PolyZ> want;
    };
    const Case cases[] = {
        {"2x, 3x", Zs({{"2*x", x}, {"3*x", x}}), Zs({{"x", x}})},
        {"x, x", Zs({{"x", x}, {"x", x}}), Zs({{"x", x}})},
        {"x, -x", Zs({{"x", x}, {"-x", x}}), Zs({{"-x", x}})},
        {"2x, 2x + 1", Zs({{"2*x", x}, {"2*x + 1", x}}), Zs({{"1", x}})},
        {"6, 4", Zs({{"6", x}, {"4", x}}), Zs({{"2", x}})},
        {"2x + 1, 4x + 3", Zs({{"2*x + 1", x}, {"4*x + 3", x}}), Zs({{"1", x}})},
        {"2xy, 3xy^2", Zs({{"2*x*y", xy}, {"3*x*y^2", xy}}), Zs({{"2*x*y", xy}, {"x*y^2", xy}})},
        {"one generator", Zs({{"-6*x^2 + 4", x}}), Zs({{"-6*x^2 + 4", x}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(same_list(groebner_basis_z(c.gens), c.want));
    }
    EXPECT_TRUE(groebner_basis_z({}).empty());
    EXPECT_TRUE(groebner_basis_z({PolyZ(x, 0, 2)}).empty());
}

TEST(StrongGroebnerZ, VariablesAreTheUnionOfTheGenerators) {
    // x over [x] and y over [y]: brought to [x, y], nothing cancels.
    const auto b = groebner_basis_z(Zs({{"x", {"x"}}, {"y", {"y"}}}));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].variables(), (std::vector<std::string>{"x", "y"}));
    // 2y and 3xy over different lists: the strong basis needs the G-polynomial x*y.
    const auto c = groebner_basis_z(Zs({{"2*y", {"y"}}, {"3*x*y", {"x", "y"}}}));
    EXPECT_TRUE(same_list(c, Zs({{"2*y", {"x", "y"}}, {"x*y", {"x", "y"}}})));
}

TEST(StrongGroebnerZ, HelpersAndMembership) {
    const auto [d, s, t] = extended_gcd(mpz_class(6), mpz_class(4));
    EXPECT_EQ(d, 2);
    EXPECT_EQ(s * 6 + t * 4, 2);
    const std::vector<std::string> xy{"x", "y"};
    EXPECT_EQ(multiply_by_term(Z("x + 1", xy), mpz_class(3), Monomial{0, 2}), Z("3*x*y^2 + 3*y^2", xy));
    // Every generator, and every integer combination, has normal form zero.
    const auto gens = Zs({{"4*x*y + 2*y", xy}, {"6*x^2 - 3", xy}, {"10*y^2", xy}});
    const auto basis = groebner_basis_z(gens);
    for (const auto& g : gens) EXPECT_TRUE(normal_form_z(g, basis).is_zero());
    const PolyZ combo = multiply_by_term(gens[0], mpz_class(5), Monomial{1, 0}) - multiply_by_term(gens[1], mpz_class(-7), Monomial{0, 1});
    EXPECT_TRUE(normal_form_z(combo, basis).is_zero());
    EXPECT_FALSE(normal_form_z(Z("2*y", xy), basis).is_zero());
    EXPECT_TRUE(gbz::remainder(combo, basis).is_zero());
    EXPECT_FALSE(gbz::remainder(Z("2*y", xy), basis).is_zero());
    // Coefficients not divisible by a leading coefficient are brought into [0, LC).
    EXPECT_EQ(gbz::remainder(Z("7*x*y - 5", xy), Zs({{"3*x", xy}})), Z("x*y - 5", xy));
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

std::vector<PolyZ> split_z(const std::string& text, char sep, const std::vector<std::string>& vs) {
    std::vector<PolyZ> out;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, sep);) out.push_back(Z(piece, vs));
    return out;
}

// Leading terms up to sign, sorted: equal for two minimal strong bases of one ideal.
std::vector<std::pair<std::vector<int>, mpz_class>> leading_terms(const std::vector<PolyZ>& basis) {
    std::vector<std::pair<std::vector<int>, mpz_class>> out;
    for (const auto& g : basis) {
        const Monomial m = g.leading_monomial();
        out.emplace_back(std::vector<int>(m.data(), m.data() + m.size()), abs(g.leading_coefficient()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Random three-generator systems against Singular's strong bases: both bases
// reduce each other to zero and have the same leading terms.
TEST(StrongGroebnerZ, RandomSystemsAgreeWithSingular) {
    const std::vector<std::string> xyz{"x", "y", "z"};
    for (const std::string& line : gbtest::data_lines("gbz_random_z_lp.txt")) {
        if (line[0] == '#') continue;
        SCOPED_TRACE(line);
        const std::size_t arrow = line.find(" => ");
        const auto gens = split_z(line.substr(0, arrow), ',', xyz);
        const auto want = split_z(line.substr(arrow + 4), '|', xyz);
        const auto got = groebner_basis_z(gens);
        EXPECT_EQ(leading_terms(got), leading_terms(want));
        for (const auto& w : want) EXPECT_TRUE(normal_form_z(w, got).is_zero());
        for (const auto& g : got) EXPECT_TRUE(gbz::remainder(g, want).is_zero());
    }
}

// The basis, its pairs and the polynomials of a reduction count in the
// command's memory budget: katsura-5, whose coefficients swell past a
// gigabyte, ends with Error 300 under a 16 MB limit instead of running to the
// clock, small systems answer under 1 MB, the least limit the setting takes,
// and every charge is given back.
TEST(StrongGroebnerZ, WorkIsChargedToTheMemoryBudget) {
    MemoryAccount smallest;
    smallest.limit = std::uint64_t{1} << 20;
    {
        const MemoryAccountAdoption armed(&smallest);
        const std::vector<std::string> x{"x"}, xy{"x", "y"};
        EXPECT_TRUE(same_list(groebner_basis_z(Zs({{"2*x*y", xy}, {"3*x*y^2", xy}})),
                              Zs({{"2*x*y", xy}, {"x*y^2", xy}})));
        EXPECT_TRUE(same_list(groebner_basis_z(Zs({{"2*x + 1", x}, {"4*x + 3", x}})), Zs({{"1", x}})));
    }
    EXPECT_EQ(smallest.used.load(), 0u);

    const std::vector<std::string> vars = gbtest::katsura_vars(5);
    std::vector<PolyZ> katsura5;
    for (const auto& t : gbtest::katsura_texts(5)) katsura5.push_back(Z(t, vars));
    MemoryAccount small;
    small.limit = std::uint64_t{16} << 20;
    try {
        const MemoryAccountAdoption armed(&small);
        const ScopedWallClockLimit bound(60000);  // uncharged, the run would hold gigabytes for minutes
        (void)groebner_basis_z(katsura5);
        ADD_FAILURE() << "no error past a 16 MB budget";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
        EXPECT_EQ(std::string(e.what()).rfind("memory limit of 16 MB reached (", 0), 0u) << e.what();
    }
    EXPECT_EQ(small.used.load(), 0u);
}

}  // namespace
}  // namespace orvanel
