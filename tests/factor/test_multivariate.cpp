#include "test_seed.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "factor/bivariate_quadratic.h"
#include "factor/evaluation_search.h"
#include "factor/factor_multivariate.h"
#include "factor/multivariate_content.h"
#include "factor/multivariate_util.h"
#include "factor/quadric.h"
#include "factor/separated_variables.h"
#include "factor_test_util.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"

namespace orvanel {
namespace {

using Vars = std::vector<std::string>;
const Vars kXY{"x", "y"};
const Vars kXYZ{"x", "y", "z"};

Context& ctx() {
    static Context c;
    return c;
}

PolyQ Q(const std::string& text, const Vars& vars = kXY) {
    auto p = expr_to_poly(ctx(), ctx().parse(text), vars);
    if (!p) throw std::runtime_error("not a polynomial: " + text);
    return *p;
}

PolyQ product(const std::vector<PolyQ>& factors, const Vars& vars) {
    PolyQ p(vars, Rational(1));
    for (const auto& f : factors) p = p * f;
    return p;
}

std::string poly_text(const PolyQ& f) {
    std::string out;
    for (const auto& t : f.terms()) {
        out += " + " + t.coefficient.to_string();
        for (std::size_t v = 0; v < f.num_variables(); ++v)
            if (t.exponents.get(v)) out += "*" + f.variables()[v] + "^" + std::to_string(t.exponents.get(v));
    }
    return out;
}

std::size_t non_constant(const std::vector<PolyQ>& factors) {
    std::size_t k = 0;
    for (const auto& f : factors) k += f.is_constant() ? 0 : 1;
    return k;
}

// Entries that are constant multiples of each other are one polynomial: the
// copies of a repeated factor are equal, the constant stands elsewhere.
void expect_copies_identical(const std::vector<PolyQ>& factors) {
    for (std::size_t i = 0; i < factors.size(); ++i)
        for (std::size_t j = i + 1; j < factors.size(); ++j) {
            if (factors[i].is_constant() || factors[j].is_constant()) continue;
            if (factors[i].monic() == factors[j].monic())
                EXPECT_EQ(factors[i], factors[j]) << "entries " << i << " and " << j << ":" << poly_text(factors[i])
                                                  << " vs" << poly_text(factors[j]);
        }
}

using Strategy = std::vector<PolyQ> (*)(const PolyQ&);

struct ListCase {
    const char* in;
    std::vector<const char*> out;  // empty: the input comes back alone
    Vars vars = kXY;
};

void expect_lists(Strategy strategy, const std::vector<ListCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const PolyQ f = Q(c.in, c.vars);
        const auto got = strategy(f);
        if (c.out.empty()) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], f);
            continue;
        }
        ASSERT_EQ(got.size(), c.out.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], Q(c.out[i], c.vars)) << "entry " << i;
        EXPECT_EQ(product(got, c.vars), f);
    }
}

TEST(FactorMultivariate, KnownLists) {
    expect_lists(factor_multivariate, {
        {"x^2 - y^2", {"x + y", "x - y"}},
        {"2*x^2 + 3*x*y + y^2 + 2*x + y", {"2*x + 2*y + 2", "x + y/2"}},
        {"-(x - 1)*(y - 1)", {"x - 1", "y - 1", "-1"}},
        {"(x - 1)*(y - 1)", {"x - 1", "y - 1"}},
        {"2*x^2 - 2*y^2", {"2*x + 2*y", "x - y"}},
        {"(x^2 - 1)*(y + 2)", {"x - 1", "x + 1", "y + 2"}},
        {"x^2 + x*y + y^2 + 1", {}},
        {"x^2 + y^2", {}},
        {"7", {}},
        {"0", {}},
        {"x + 2*y - 1", {}},
        {"x*y + 1", {}},
        {"x^2 + y^2 + z^2", {}, kXYZ},
    });
}

TEST(FactorMultivariate, StrategiesOnTheirOwn) {
    expect_lists(factor_quadric, {
        {"x^2 - y^2", {"x - y", "x + y"}},
        {"x^2 + 2*x*y + y^2", {"x + y", "x + y"}},
        {"x*y + x*z", {"y + z", "x"}, kXYZ},
        {"x*y + x", {"x", "y + 1"}},
        {"x^2 + y^2", {}},
        {"x^2 - 2*y^2", {}},
        {"x^2 + y^2 + z^2", {}, kXYZ},
        {"x^2 - 1", {}, Vars{"x"}},
    });
    expect_lists(factor_bivariate_quadratic, {
        {"x^2 - y^2", {"x + y", "x - y"}},
        {"x*y + x", {}},
        {"x^2 + x*y + y^2 + 1", {}},
        {"x^3 - y^3", {}},
        {"x^2 - z^2", {}, kXYZ},
    });
    expect_lists(factor_separated_variables, {
        {"(x - 1)*(y - 1)", {"x - 1", "y - 1"}},
        {"x*y + 1", {}},
        {"(x + y)*(x - y)", {}},
        {"6*(x - 1)*(y - 1)", {}},
        {"x^2 - 1", {}, Vars{"x"}},
    });
    auto evaluation = [](const PolyQ& f) { return factor_by_evaluation(f, "x", "y"); };
    expect_lists(evaluation, {
        {"x^2 + x*y + y^2 + 1", {}},
        {"x^2 + 1", {}},
    });
    const auto divs = divisor_candidates(Q("6/5").constant_term());
    ASSERT_EQ(divs.size(), 8u);
    EXPECT_EQ(divs[2], Q("2/5").constant_term());
    EXPECT_EQ(divs[3], Q("-2/5").constant_term());
}

// Inputs whose factors the strategies must find; checked by multiplying back
// and by the number of irreducible factors (counted by hand).
TEST(FactorMultivariate, SplitsCompletely) {
    struct Case {
        const char* in;
        std::size_t factors;
        Vars vars = kXY;
    };
    const Case cases[] = {
        {"x^2*y + x*y^2", 3},
        {"2*x^3 - 2*y^3", 2},
        {"(x + y)^2*(x - y)", 3},
        {"(x + y^2)^2", 2},
        {"(y + 1)*(x^2 + y)", 2},
        {"x^2*y^2 - 1", 2},
        {"(x*y + 2)*(x + y^2 + 3)", 2},
        {"(3*x*y^2 - y + 1)*(2*x^2 + x*y - 5)", 2},
        {"(x + y + 1)*(x^2 - y^3 + 2)*(x - y)", 3},
        {"(x + y + z)*(x - 2*y + 3*z)", 2, kXYZ},
        {"(x + y + z)*(x^2 + y^2 - z^2)", 2, kXYZ},
        {"(x - 1)*(y + 2)*(z^2 - 3)", 3, kXYZ},
        {"(x + y*z + 1)*(x^2 - y + z)", 2, kXYZ},
        {"(x*z - y)^2*(y + z + 2)", 3, kXYZ},
        {"(z + 1)*(x*y - z)*(x + y^2)", 3, kXYZ},
        {"y^2 - 1", 2},
        {"-3*(4*x + 1)*(3*x*y + 2)^2", 3},
        // Square-free, but not at any x in [-2, 2] (its discriminant in y is
        // x^12 (x - 1)(x + 1)(x - 2)^2 (x + 2)^2 times a constant).
        {"(y^2 - (2*x^2 + 16*x + 16)*y + x^4)*(y^2 - (2*x^2 - 16*x + 16)*y + x^4)", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const PolyQ f = Q(c.in, c.vars);
        const auto got = factor_dispatch(f);
        EXPECT_EQ(product(got, c.vars), f);
        EXPECT_EQ(non_constant(got), c.factors);
    }
}

// More irreducible factors than subsets of lifted factors are searched for: each lifts on its
// own, and every one is found.
TEST(FactorMultivariate, ManyFactorsBeyondTheSubsetSearch) {
    struct Family {
        const char* shape;  // k stands for 1, 2, ..., count
        int count;
        Vars vars = kXY;
    };
    const Family families[] = {
        {"x + y + k", 17},        {"x + y + k", 24},        {"x - k*y", 20},
        {"x^2 + x*y + k", 17},    {"x*y + k*z", 19, kXYZ},  {"x^2 - k*y^2 - k^2", 17},
    };
    for (const Family& fam : families) {
        SCOPED_TRACE(std::string(fam.shape) + " x " + std::to_string(fam.count));
        std::vector<PolyQ> built;
        for (int k = 1; k <= fam.count; ++k) {
            std::string text = fam.shape;
            for (std::size_t at; (at = text.find('k')) != std::string::npos;)
                text.replace(at, 1, "(" + std::to_string(k) + ")");
            built.push_back(Q(text, fam.vars));
        }
        const PolyQ f = product(built, fam.vars);
        const auto got = factor_dispatch(f);
        EXPECT_EQ(product(got, fam.vars), f);
        ASSERT_EQ(non_constant(got), built.size());
        // Each built factor is, up to a constant, one of the factors found.
        for (const PolyQ& b : built) {
            const bool found = std::any_of(got.begin(), got.end(), [&](const PolyQ& g) {
                return !g.is_constant() && g.primitive_part() == b.primitive_part();
            });
            EXPECT_TRUE(found) << poly_text(b);
        }
    }
}

// Random polynomial of total degree 1..max_degree with small coefficients.
PolyQ random_factor(std::mt19937& rng, const Vars& vars, int max_degree) {
    std::uniform_int_distribution<int> coef(-3, 3), deg(1, max_degree);
    const int d = deg(rng);
    for (;;) {
        PolyQ p(vars, 0, PolyQ::kDefaultParameter);
        std::uniform_int_distribution<int> e(0, d);
        for (int k = 0; k < 4; ++k) {
            Monomial m;
            m.resize(vars.size(), 0);
            int left = d;
            for (std::size_t v = 0; v < vars.size() && left > 0; ++v) {
                const int ev = std::uniform_int_distribution<int>(0, left)(rng);
                m.set(v, ev);
                left -= ev;
            }
            p.add_term(std::move(m), Rational(coef(rng)));
        }
        if (p.total_degree() > 0) return p;
    }
}

TEST(FactorMultivariate, RandomProductsFactorBack) {
    const uint32_t seed = ::orvanel::test::fixed_seed();
    std::cout << "RandomProductsFactorBack seed " << seed << "\n";
    std::mt19937 rng(seed);
    const int rounds = 25 * factor_test::iterations();
    for (int round = 0; round < rounds; ++round) {
        const Vars& vars = round % 3 != 2 ? kXY : kXYZ;
        std::vector<PolyQ> planted{random_factor(rng, vars, 2), random_factor(rng, vars, 1)};
        if (round % 4 == 1) planted.push_back(planted[0]);
        PolyQ f = product(planted, vars) * Rational(std::uniform_int_distribution<int>(-4, 4)(rng) | 1);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);
        const auto got = factor_dispatch(f);
        ASSERT_EQ(product(got, vars), f);
        for (const auto& g : got) {
            if (g.is_constant() || g.total_degree() == 1) continue;
            EXPECT_EQ(non_constant(factor_dispatch(g)), 1u);
        }
        // Every planted factor (repeated ones too) is found, or split further.
        EXPECT_GE(non_constant(got), planted.size()) << poly_text(f);
        expect_copies_identical(got);
    }
}

// A repeated factor comes back as one polynomial however its copies were found
// (bivariate quadratic, quadric, homogeneous cases, lifting, one variable), the
// content in a constant entry, never folded into one copy.
TEST(FactorMultivariate, RepeatedFactorIsOnePolynomial) {
    struct Case {
        const char* in;
        std::vector<std::size_t> multiplicities;  // of the distinct non-constant factors, sorted
        Vars vars = kXY;
    };
    const Case cases[] = {
        {"-5*x*(2*x - y + 3)^2", {1, 2}},
        {"-5*(2*x - y + 3)^2", {2}},
        {"1/3*(2*x - y + 3)^2", {2}},
        {"-5*x*z*(2*x - y + 3)^2", {1, 1, 2}, kXYZ},
        {"-2/7*(x + 2*y - z)^2", {2}, kXYZ},
        {"-5*(x + 2*y)^3", {3}},
        {"32/3*(2*x - y)*(x + 2*y)^2*(x - y)^3", {1, 2, 3}},
        {"-3/4*(x + y + z)^2*(x - z)", {1, 2}, kXYZ},
        {"7*(x - y)*(2*x + 3*y - 1)^2", {1, 2}},
        {"-1/3*(2*x + y)^2*(x - 1)", {1, 2}},
        {"-6*(x*y + 1)^2*(x - y)^2", {2, 2}},
        {"-(x^2 + y)^3*(y + 1)", {1, 3}},
        {"-5/2*(2*x + 3)^2*(x - 1)", {1, 2}, Vars{"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const PolyQ f = Q(c.in, c.vars);
        const auto got = factor_dispatch(f);
        EXPECT_EQ(product(got, c.vars), f);
        expect_copies_identical(got);
        std::vector<std::size_t> multiplicities;
        std::vector<PolyQ> seen;
        std::size_t constants = 0;
        for (const PolyQ& g : got) {
            if (g.is_constant()) {
                ++constants;
                continue;
            }
            if (std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
            seen.push_back(g);
            multiplicities.push_back(std::count(got.begin(), got.end(), g));
        }
        std::sort(multiplicities.begin(), multiplicities.end());
        EXPECT_EQ(multiplicities, c.multiplicities);
        EXPECT_LE(constants, 1u);
    }
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// The products of the issue that the evaluation search could not finish, and
// random products in two to four variables with repeated factors, against the
// degrees of the peer's irreducible factors: with the product checked, equal
// counts mean every factor is irreducible.
TEST(FactorMultivariate, AgainstStoredPeer) {
    const Vars vars{"x", "y", "z", "w"};
    struct Case {
        std::string product;
        std::vector<uint32_t> degrees;
    };
    std::vector<Case> cases = {
        {"(4*x-5*y+5*z+4)*(3*x-5*y+7*z+6)*(2*x-2*y+4*z+7)*(2*x+3*y+7*z-2)*(3*x+6*y+5*z)^2", {1, 1, 1, 1, 1, 1}},
        {"108*(x^2+4)*(7*x*y^2+3*y*z^2-4*z)*(x*y-2)^2*(-x+2*z)^3*(7*x+3*z)^3", {1, 1, 1, 1, 1, 1, 2, 2, 2, 3}},
    };
    std::ifstream in(factor_test::data_file("multivariate_factor_cases.txt"));
    ASSERT_TRUE(in) << factor_test::data_file("multivariate_factor_cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (factor_test::trim(line).empty() || factor_test::trim(line)[0] == '#') continue;
        const auto bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        std::istringstream degrees(line.substr(bar + 1));
        Case c{factor_test::trim(line.substr(0, bar)), {}};
        for (uint32_t d; degrees >> d;) c.degrees.push_back(d);
        cases.push_back(std::move(c));
    }
    ASSERT_GT(cases.size(), 20u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const PolyQ f = Q(c.product, vars);
        const auto L = factor_dispatch(f);
        std::vector<uint32_t> got;
        for (const auto& q : L)
            if (!q.is_constant()) got.push_back(q.total_degree());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.degrees);
        EXPECT_EQ(product(L, vars), f);
        expect_copies_identical(L);
    }
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// x + a*y + b*z + c with a in 1..9 and b, c in -9..9 (b = 0 in two variables).
PolyQ random_linear_form(std::mt19937& rng, const Vars& vars) {
    std::uniform_int_distribution<int> a(1, 9), bc(-9, 9);
    PolyQ x = PolyQ::from_variable(vars, 0), y = PolyQ::from_variable(vars, 1);
    PolyQ form = x + y * Rational(a(rng));
    if (vars.size() > 2) form = form + PolyQ::from_variable(vars, 2) * Rational(bc(rng));
    return form + PolyQ(vars, Rational(bc(rng)));
}

// The terms of g made monic, in a fixed order whatever g's monomial order.
std::string monic_text(const PolyQ& g) {
    const PolyQ m = g.monic();
    std::vector<std::string> terms;
    for (const auto& t : m.terms()) {
        std::string s = t.coefficient.to_string();
        for (std::size_t v = 0; v < m.num_variables(); ++v) s += " " + std::to_string(t.exponents.get(v));
        terms.push_back(s);
    }
    std::sort(terms.begin(), terms.end());
    std::string out;
    for (const auto& s : terms) out += s + "; ";
    return out;
}

// The non-constant factors of `got` are those drawn, as multisets of the
// texts `text` gives them.
void expect_factors_drawn(const std::vector<PolyQ>& got, const std::vector<PolyQ>& drawn,
                          const std::function<std::string(const PolyQ&)>& text) {
    std::vector<std::string> want, found;
    for (const PolyQ& g : drawn) want.push_back(text(g));
    for (const PolyQ& g : got)
        if (!g.is_constant()) found.push_back(text(g));
    std::sort(want.begin(), want.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, want);
}

// Products of many linear forms factor into exactly
// those forms: the factors multiply back and, as a multiset, are the forms.
TEST(FactorMultivariate, ProductsOfManyLinearForms) {
    const uint32_t seed = ::orvanel::test::fixed_seed();
    std::cout << "ProductsOfManyLinearForms seed " << seed << "\n";
    std::mt19937 rng(seed);
    struct Shape {
        std::size_t forms;
        Vars vars;
    };
    const Shape shapes[] = {{22, kXY}, {25, kXY}, {20, kXYZ}, {24, kXYZ}};
    for (int round = 0; round < 2 * factor_test::iterations(); ++round)
        for (const Shape& shape : shapes) {
            std::vector<PolyQ> forms;
            for (std::size_t k = 0; k < shape.forms; ++k) forms.push_back(random_linear_form(rng, shape.vars));
            const PolyQ f = product(forms, shape.vars);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " forms " << forms.size()
                                            << " variables " << shape.vars.size());
            const auto got = factor_dispatch(f);
            ASSERT_EQ(product(got, shape.vars), f);
            expect_factors_drawn(got, forms, monic_text);
        }
}

// Products of many factors whose leading coefficients in every variable are
// not constant (x*y + a*x*z + b*y*z + c; (a*y + b)*x + c*y + d; x*y + a*x +
// b*y + c) factor into exactly the factors drawn, compared as primitive
// factors with a positive leading coefficient. Imposing the whole leading
// coefficient on every factor lifted L^(r-1) times the product and ran past
// any time limit; the limit here turns such a regression into a failure.
TEST(FactorMultivariate, ProductsWithLeadingCoefficientsThatAreNotConstant) {
    const uint32_t seed = ::orvanel::test::fixed_seed();
    std::cout << "ProductsWithLeadingCoefficientsThatAreNotConstant seed " << seed << "\n";
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> small(1, 5), sign(0, 1), constant(-9, 9);
    auto nonzero = [&] { return Rational(sign(rng) ? small(rng) : -small(rng)); };
    enum class Shape { mixed_three, linear_in_x, bilinear_two };
    // The first `repeated` factors stand twice, the first of them three times.
    struct Row {
        Shape shape;
        std::size_t factors;
        Vars vars;
        std::size_t repeated = 0;
    };
    const Row rows[] = {{Shape::mixed_three, 12, kXYZ},    {Shape::linear_in_x, 14, kXY},
                        {Shape::bilinear_two, 14, kXY},    {Shape::mixed_three, 9, kXYZ, 4},
                        {Shape::linear_in_x, 10, kXY, 4}, {Shape::bilinear_two, 10, kXY, 5}};
    auto draw = [&](const Row& row) {
        const PolyQ x = PolyQ::from_variable(row.vars, 0), y = PolyQ::from_variable(row.vars, 1);
        const PolyQ one(row.vars, Rational(1));
        for (;;) {
            const Rational a = nonzero(), b = nonzero(), c(constant(rng)), d(constant(rng));
            switch (row.shape) {
                case Shape::mixed_three: {
                    const PolyQ z = PolyQ::from_variable(row.vars, 2);
                    return x * y + x * z * a + y * z * b + one * c;
                }
                case Shape::linear_in_x:
                    // Reducible when a*d = b*c.
                    if (a * d != b * c) return (y * a + one * b) * x + y * c + one * d;
                    break;
                case Shape::bilinear_two:
                    // (x + b)*(y + a) when c = a*b.
                    if (c != a * b) return x * y + x * a + y * b + one * c;
                    break;
            }
        }
    };
    auto primitive_text = [](const PolyQ& g) {
        PolyQ p = g.primitive_part();
        if (p.terms().back().coefficient < Rational(0)) p = p * Rational(-1);
        return monic_text(p) + " times " + p.terms().back().coefficient.to_string();
    };
    for (int round = 0; round < factor_test::iterations(); ++round)
        for (const Row& row : rows) {
            std::vector<PolyQ> factors;
            for (std::size_t k = 0; k < row.factors; ++k) factors.push_back(draw(row));
            for (std::size_t k = 0; k < row.repeated; ++k) factors.insert(factors.end(), k == 0 ? 2 : 1, factors[k]);
            const PolyQ f = product(factors, row.vars);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " factors " << row.factors
                                            << " repeated " << row.repeated << " variables " << row.vars.size());
            std::vector<PolyQ> got;
            {
                const ScopedWallClockLimit limit(60000);
                got = factor_dispatch(f);
            }
            ASSERT_EQ(product(got, row.vars), f);
            expect_factors_drawn(got, factors, primitive_text);
        }
}

// A product that takes the factorizer far longer than a second ends at a
// short time limit with Error 304 (or, on a machine fast enough, with its
// factors); it never runs on past the limit's check.
TEST(FactorMultivariate, HardProductStopsAtTheTimeLimit) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> nz(1, 5), c(-9, 9);
    const PolyQ x = PolyQ::from_variable(kXYZ, 0), y = PolyQ::from_variable(kXYZ, 1), z = PolyQ::from_variable(kXYZ, 2);
    std::vector<PolyQ> forms;
    // Every variable has a leading coefficient that is not constant, and five of
    // the twenty forms are squared: the repeated part takes seconds to lift.
    for (int k = 0; k < 20; ++k)
        forms.push_back(x * y + x * z * Rational(nz(rng)) - y * z * Rational(nz(rng)) + PolyQ(kXYZ, Rational(c(rng))));
    for (int k = 0; k < 5; ++k) forms.push_back(forms[k]);
    const PolyQ f = product(forms, kXYZ);
    try {
        const ScopedWallClockLimit limit(1000);
        const auto got = factor_dispatch(f);
        EXPECT_EQ(product(got, kXYZ), f);
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock) << e.what();
    }
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

const Vars kXYZW{"x", "y", "z", "w"};

// The content split off by trial division of the factors of the smallest
// coefficient, against the content the gcd of all coefficients gives: equal up
// to a constant, each factor irreducible (as drawn), the cofactor times the
// factors equal to f.
TEST(FactorMultivariate, ContentSplitAgainstTheGcdOfTheCoefficients) {
    struct Case {
        const char* f;
        std::size_t v;
        std::vector<const char*> content;  // the factors drawn, each as often as it divides
    };
    const Case cases[] = {
        {"(y + 1)^2*(z - 2)*(x*y + z)", 0, {"y + 1", "y + 1", "z - 2"}},
        {"x*y + x*z + y + z", 0, {"y + z"}},
        {"x*y + z", 0, {}},
        // The smallest coefficient, z*(y + 1), has the factor z, which is not one of f.
        {"(y + 1)*(x*(y + 2) + z)", 0, {"y + 1"}},
        {"(y*z - 1)*(x^2 + y)*(3*w + z)^2", 0, {"y*z - 1", "3*w + z", "3*w + z"}},
        // A content in the second variable: the factors free of y.
        {"(x - 2*z)*(x*y + z + 1)*(x^2 + w)", 1, {"x - 2*z", "x^2 + w"}},
        {"y*(8*y + 7*w - 1)*(x + 3*y - z + 2)*(x - y + 4*w)", 0, {"y", "8*y + 7*w - 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const PolyQ f = Q(c.f, kXYZW);
        const auto split = factor_detail::split_content(f, c.v);
        ASSERT_TRUE(split);
        EXPECT_EQ(product(split->factors, kXYZW) * split->cofactor, f);
        std::vector<PolyQ> drawn;
        for (const char* d : c.content) drawn.push_back(Q(d, kXYZW));
        expect_factors_drawn(split->factors, drawn, monic_text);
        const PolyQ gcd = factor_detail::content_in(f, c.v);
        EXPECT_EQ(product(split->factors, kXYZW).monic(), gcd.monic());
        EXPECT_TRUE(factor_detail::content_in(split->cofactor, c.v).is_constant());
    }
}

TEST(FactorMultivariate, MonomialContent) {
    struct Case {
        const char* f;
        std::vector<const char*> factors;
        const char* cofactor;
    };
    const Case cases[] = {
        {"x^2*y^3*z + x*y^4", {"x", "y", "y", "y"}, "x*z + y"},
        {"3*y^2*w*(x + z)", {"y", "y", "w"}, "3*x + 3*z"},
        {"x*y + 1", {}, "x*y + 1"},
        {"-5*x^3*y", {"x", "x", "x", "y"}, "-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const PolyQ f = Q(c.f, kXYZW);
        const auto split = factor_detail::split_monomial_content(f);
        ASSERT_EQ(split.factors.size(), c.factors.size());
        for (std::size_t i = 0; i < c.factors.size(); ++i) EXPECT_EQ(split.factors[i], Q(c.factors[i], kXYZW));
        EXPECT_EQ(split.cofactor, Q(c.cofactor, kXYZW));
    }
}

// Products of many linear forms with a content (factors free of x, a monomial)
// drawn by bench_peer_flint_mfactor, against the peer's irreducible factors.
// Where no variable has a constant leading coefficient the content was a gcd
// of large coefficients that ran past any time limit; the limit here turns
// such a regression into a failure.
TEST(FactorMultivariate, ContentsAgainstStoredPeer) {
    std::ifstream in(factor_test::data_file("content_factor_cases.txt"));
    ASSERT_TRUE(in) << factor_test::data_file("content_factor_cases.txt");
    auto primitive_text = [](const PolyQ& g) {
        PolyQ p = g.primitive_part();
        if (p.terms().back().coefficient < Rational(0)) p = p * Rational(-1);
        return monic_text(p) + " times " + p.terms().back().coefficient.to_string();
    };
    std::size_t rows = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (factor_test::trim(line).empty() || factor_test::trim(line)[0] == '#') continue;
        const auto bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        SCOPED_TRACE(line.substr(0, bar));
        const PolyQ f = Q(line.substr(0, bar), kXYZW);
        std::vector<PolyQ> peer;
        std::istringstream factors(line.substr(bar + 1));
        for (std::string text; std::getline(factors, text, ';');) peer.push_back(Q(factor_test::trim(text), kXYZW));
        std::vector<PolyQ> got;
        {
            const ScopedWallClockLimit limit(30000);
            got = factor_dispatch(f);
        }
        EXPECT_EQ(product(got, kXYZW), f);
        expect_factors_drawn(got, peer, primitive_text);
        ++rows;
    }
    EXPECT_GT(rows, 0u);
}

}  // namespace
}  // namespace orvanel
