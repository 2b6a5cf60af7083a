#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "factor/exponent_lattice.h"
#include "factor/factor_multivariate.h"
#include "factor/power_root.h"
#include "factor/sparse_hensel.h"
#include "factor/sparse_square_free.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"

namespace orvanel {
namespace {

Context& sparse_ctx() {
    static Context c;
    return c;
}

std::vector<std::string> names(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("x" + std::to_string(i));
    return v;
}

PolyQ read(const std::string& text, const std::vector<std::string>& vars) {
    auto p = expr_to_poly(sparse_ctx(), sparse_ctx().parse(text), vars);
    if (!p) throw std::runtime_error("not a polynomial: " + text);
    return *p;
}

/// x_from * ... * x_to.
std::string monomial(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += (out.empty() ? "x" : "*x") + std::to_string(i);
    return out;
}

/// x_from + ... + x_to.
std::string sum(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += (out.empty() ? "x" : "+x") + std::to_string(i);
    return out;
}

// `got` multiplies back to f, and holds each expected factor (up to a constant) exactly
// as often as its multiplicity, and no other non-constant factor.
template <class Text>
void expect_factorization(const std::vector<PolyQ>& got, const PolyQ& f,
                          const std::vector<std::pair<Text, unsigned>>& factors, const std::vector<std::string>& vars) {
    PolyQ product(vars, Rational(1));
    std::size_t non_constant = 0, expected = 0;
    for (const PolyQ& q : got) {
        product = product * q;
        non_constant += q.is_constant() ? 0 : 1;
    }
    EXPECT_EQ(product, f);
    for (const auto& [text, times] : factors) {
        const PolyQ want = read(text, vars).monic();
        std::size_t seen = 0;
        for (const PolyQ& q : got) seen += !q.is_constant() && q.monic() == want ? 1 : 0;
        EXPECT_EQ(seen, times) << text;
        expected += times;
    }
    EXPECT_EQ(non_constant, expected);
}

// Powers and products with repeated factors of polynomials with few terms in many
// variables, against the factors they were built from (each irreducible: linear in
// some variable with a coprime coefficient, or a binomial whose exponents' gcd is 1).
// Lifting a univariate image shifts every variable and makes such polynomials dense,
// 2^variables terms and more; under a 32 MB account that ends with Error 300, while
// the sparse routes stay within a few MB.
TEST(FactorSparsePowers, ManyVariablesAgainstTheirFactors) {
    struct Case {
        int vars;
        std::string f;
        std::vector<std::pair<std::string, unsigned>> factors;  // each with its multiplicity
    };
    const std::string m13 = monomial(2, 13), m20 = monomial(1, 20), m16 = monomial(1, 16);
    const std::string a20 = m20 + "+" + sum(1, 20), a14 = monomial(1, 14) + "+" + sum(1, 14) + "-x1^2";
    const Case cases[] = {
        {13, "(1+" + m13 + ")^3", {{"1+" + m13, 3}}},
        {20, "(" + m20 + "-3)^2", {{m20 + "-3", 2}}},
        {20, "(" + m20 + "-3)*(" + m20 + "+5)^3", {{m20 + "-3", 1}, {m20 + "+5", 3}}},
        {16, "(1+x1*" + m16 + ")*(x2+" + m16 + ")^2", {{"1+x1^2*" + monomial(2, 16), 1}, {"1+x1*" + monomial(3, 16), 2}, {"x2", 2}}},
        {20, "-7*(" + a20 + ")^3", {{a20, 3}}},
        {14, "(" + a14 + ")^4", {{a14, 4}}},
        {20, "(2*" + m20 + "+3*x1+x1*x2+5)^2", {{"2*" + m20 + "+3*x1+x1*x2+5", 2}}},
        {12, "(x1^2*x2^2*x3^2 - x4^2*x5^2*(" + monomial(6, 12) + ")^2)^2",
         {{"x1*x2*x3 - x4*x5*" + monomial(6, 12), 2}, {"x1*x2*x3 + x4*x5*" + monomial(6, 12), 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const auto vars = names(c.vars);
        const PolyQ f = read(c.f, vars);
        MemoryAccount account;
        account.limit = std::uint64_t{32} << 20;
        const MemoryAccountAdoption armed(&account);
        expect_factorization(factor_dispatch(f), f, c.factors, vars);
    }
}

// Products of different repeated factors with few terms in many variables, against
// the factors they were built from: the square-free parts come from gcds with the
// derivative that keep the sparse form, each part factored alone. The leading
// coefficients in every variable are binomials in the first case (the gcd's content
// in the main variable is taken off), monomials in the others. Under a 32 MB account
// a dense intermediate ends with Error 300.
TEST(FactorSparsePowers, ProductsOfDifferentRepeatedFactors) {
    struct Case {
        int vars;
        std::vector<std::pair<std::string, unsigned>> factors;  // each with its multiplicity
    };
    const std::string a8 = "x1*x2 + x2*x3 + x3*x4 + x4*x5 + x5*x6 + x6*x7 + x7*x8 + x8*x1 + 1";
    const std::string a14 = "2*x1*x5^3*x8*x7*x6*x4^3 - x7*x2*x8*x3*x4*x6 - 3*x13*x8 + x14 + 1";
    const std::string b14 = "7*x2^2*x7*x4*x11 - 3*x8*x1*x5*x6*x7 + x9*x10^2*x12 + 1";
    const Case cases[] = {
        {8, {{a8, 2}, {"x1*x3*x5 + x2*x4*x6 + x7*x8 - 2", 3}}},
        {11,
         {{"-3*x3*x6*x1^3 + 7*x1*x8*x7*x2^3*x4*x10 + 7*x7*x9*x4 - 2", 3},
          {"x11*x4*x1 + 2*x1*x3*x8^2*x9^3*x6^3*x4 + 5*x4^3 + 5*x9^2*x8*x1*x2 - x6^2 - 2", 1}}},
        {14, {{a14, 3}, {b14, 2}}},
        {14, {{a14, 1}, {b14, 2}, {"x3*x9 - x12^2*x1 + 5", 3}}},
        {12, {{monomial(1, 9) + " + x1 - 2", 2}, {"x10*x11 + x1*x12 - 3", 3}}},
    };
    for (const Case& c : cases) {
        // In the order of the names as text, as the commands read them (x1, x10, x11, x2, ...).
        auto vars = names(c.vars);
        std::sort(vars.begin(), vars.end());
        PolyQ f(vars, Rational(-5));
        for (const auto& [text, times] : c.factors)
            for (unsigned i = 0; i < times; ++i) f = f * read(text, vars);
        SCOPED_TRACE(c.factors.front().first);
        MemoryAccount account;
        account.limit = std::uint64_t{32} << 20;
        const MemoryAccountAdoption armed(&account);
        expect_factorization(factor_dispatch(f), f, c.factors, vars);
    }
}

// A polynomial linear in a variable: its content in that variable (a sparse gcd)
// is all that splits off, the rest being irreducible; with no content it is
// irreducible itself. Each case with its factors and multiplicities.
TEST(FactorSparsePowers, LinearInAVariable) {
    struct Case {
        int vars;
        std::vector<std::pair<std::string, unsigned>> factors;
    };
    const Case cases[] = {
        {12, {{"x2*x5*x7^3 + 2*x1*x6 - 3*x9*x10 + 1", 1}, {"x3*x4*x11 - 5*x12^2*x1 + x8 + 2", 1}}},
        {9, {{"x1*x2 + x3^2 - 1", 2}, {"x4*x5*x6 + x7 - x8*x9^2", 1}}},
        {10, {{"x1*x2*x3 + x4*x5 + x6^2*x7 - 2 + x8*x9*x10", 1}}},
        {14, {{"x1*x2 - x3", 1}, {"x4*x5^2 + x6 - 1", 1}, {"x7*x8*x9*x10 + x11*x12*x13*x14 - 3", 1}}},
    };
    for (const Case& c : cases) {
        const auto vars = names(c.vars);
        PolyQ f(vars, Rational(3));
        for (const auto& [text, times] : c.factors)
            for (unsigned i = 0; i < times; ++i) f = f * read(text, vars);
        SCOPED_TRACE(c.factors.front().first);
        const auto got = factor_by_linear_variable(f);
        ASSERT_TRUE(got);
        const std::vector<PolyQ> all = factor_dispatch(f);
        for (const std::vector<PolyQ>* list : {&*got, &all}) expect_factorization(*list, f, c.factors, vars);
    }
    // Linear in no variable: not this route's.
    EXPECT_FALSE(factor_by_linear_variable(read("x1^2*x2^2 + x3^2 - 1", names(3))));
}

// The root of a power found one coefficient at a time; a polynomial whose degrees
// all divide by k but which is no k-th power has none.
TEST(FactorSparsePowers, ExactRoots) {
    const auto vars = names(4);
    struct Case { const char* q; unsigned k; };
    const Case powers[] = {{"x1*x2 - 2*x3 + x4^2*x1 + 1", 2}, {"3*x1^2*x2 - x3*x4 - 5", 3},
                           {"x1 + x2 + x3 + x4", 5}, {"-x1*x3 + 2", 3}, {"x1^2 - x2^3*x4 + x3", 2}};
    for (const Case& c : powers) {
        SCOPED_TRACE(c.q);
        const PolyQ q = read(c.q, vars);
        PolyQ f(vars, Rational(1));
        for (unsigned i = 0; i < c.k; ++i) f = f * q;
        const auto root = exact_power_root(f, c.k);
        ASSERT_TRUE(root);
        EXPECT_TRUE(*root == q || *root == q * Rational(-1));
        EXPECT_FALSE(exact_power_root(f + PolyQ(vars, Rational(1)), c.k));
        EXPECT_FALSE(exact_power_root(f * Rational(2), c.k));
    }
    // Degrees even in every variable, a square in no way.
    EXPECT_FALSE(exact_power_root(read("x1^2*x2^2 + x1^2 + x2^2 + 1 + x1*x2", vars), 2));
    EXPECT_FALSE(exact_power_root(read("x1^2 - x2^2", vars), 2));
}

// Lattices of exponents that are not saturated (1 - t^2 with t = x1*x2*x3, a^4 + 4b^4 with
// a = x1*x3, b = x2): the factors come from a basis of the saturation. Peer answers
// (SymPy factor_list), each factor with its multiplicity.
TEST(FactorSparsePowers, ExponentLatticeAgainstPeer) {
    const auto vars = names(3);
    struct Case { const char* f; std::vector<std::pair<const char*, unsigned>> factors; };
    const Case cases[] = {
        {"1 - x1^2*x2^2*x3^2", {{"x1*x2*x3 - 1", 1}, {"x1*x2*x3 + 1", 1}}},
        {"x1^6*x2^3 - x3^3", {{"x1^2*x2 - x3", 1}, {"x1^4*x2^2 + x1^2*x2*x3 + x3^2", 1}}},
        {"x1^3*x2 + x3^5", {{"x1^3*x2 + x3^5", 1}}},
        {"x1*x2^3*(x1^2*x3 - 7)", {{"x1", 1}, {"x2", 3}, {"x1^2*x3 - 7", 1}}},
        {"x1^4*x2^4 - 4*x3^2*x1^2*x2^2 + 4*x3^4", {{"x1^2*x2^2 - 2*x3^2", 2}}},
        {"x1^4*x3^4 + 4*x2^4",
         {{"x1^2*x3^2 - 2*x1*x2*x3 + 2*x2^2", 1}, {"x1^2*x3^2 + 2*x1*x2*x3 + 2*x2^2", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const PolyQ f = read(c.f, vars);
        const auto got = factor_by_exponent_lattice(f);
        ASSERT_TRUE(got);
        expect_factorization(*got, f, c.factors, vars);
    }
    // Exponents of full rank: not this route's.
    EXPECT_FALSE(factor_by_exponent_lattice(read("x1*x2 + x2*x3 + x1 + 1", vars)));
}

// An irreducible polynomial with few terms, or one linear in a variable, whose coefficients
// share a factor: the sparse routes give its primitive part and then its content, as the
// usual route does (they gave the polynomial whole).
TEST(FactorSparsePowers, IrreducibleWithContentSplitsItsConstant) {
    const auto vars = names(14);
    const std::string big = monomial(1, 12) + "*" + monomial(2, 12);  // x1 x2^2 ... x12^2
    const struct Case { std::string f, primitive; Rational content; } cases[] = {
        {"6*" + big + " + 12*x2^2*x3*x13^3 - 18", big + " + 2*x2^2*x3*x13^3 - 3", Rational(6)},
        {"-6*" + big + " - 12*x2^2*x3*x13^3 + 18", "-" + big + " - 2*x2^2*x3*x13^3 + 3", Rational(6)},
        {big + "/2 + x13^3/3 + 1", "3*" + big + " + 2*x13^3 + 6", Rational(1) / Rational(6)},
        {"10*x14*" + big + " + 4*x13^2 - 6", "5*x14*" + big + " + 2*x13^2 - 3", Rational(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const PolyQ f = read(c.f, vars);
        for (const auto& got : {factor_by_exponent_lattice(f), factor_by_linear_variable(f), std::optional(factor_dispatch(f))}) {
            if (!got) continue;
            ASSERT_EQ(got->size(), 2u);
            EXPECT_EQ((*got)[0], read(c.primitive, vars));
            EXPECT_EQ((*got)[1], PolyQ(vars, c.content));
        }
    }
}

// Square-free products and squares of products of random polynomials with few terms,
// no variable of degree 1 in any factor: every route but the lifting sees them. A
// dense lifting shifts every variable to the point (over 100 MB here); under a 16 MB
// account it ends with Error 300, where the sparse lifting keeps to the factors' terms.
// The product of three in 20 variables has an exponent lattice of rank 15 whose
// coordinates reach degree 22254: that route ran for minutes (a generous clock here).
TEST(FactorSparsePowers, ProductsWithNoLinearVariable) {
    struct Case {
        int vars;
        const char* a;
        const char* b;
        unsigned times;  // multiplicity of each factor
        const char* c = nullptr;  // a third factor, once
    };
    const Case cases[] = {
        {9, "2*x4^3*x3^2 + 2*x6^2*x3^3*x2^3*x5^2 + 2*x1^3*x9^3*x5^3*x3^3 + 5*x2^2*x9^3*x3^3*x5^2*x7^2 + x4^3*x3^2 - x3^2*x7^2*x1^2 + 3",
         "7*x6^2*x7^2*x9^2*x4^2*x3^2 - x2^3*x8^3*x6^2*x1^2 - x4^3*x6^2 + 2*x4^3*x3^3*x6^2 + 2*x4^2*x9^3*x5^2*x8^2*x7^2 + 7*x7^3*x9^3*x4^3*x3^2 - 2", 1},
        {13, "5*x1*x4^2*x3 - x8^3 - x2^3*x13^2 + x5^3*x1^2*x7^2*x11^2 + 7*x3^3*x1^2*x2^3*x6^3 - 3*x3^2 + 3",
         "-3*x8^3*x2*x1^2*x12^2*x11^3 - 3*x4^2*x3^2*x10^2 + x5^2*x1^3*x10^2*x8^3*x6^3 + 2*x13^2 + x1^3*x2^3*x9^2*x6^3*x13^3 - x5^2*x9^2*x3^2 - 2", 1},
        {13, "2*x3^3*x4^3 + 2*x1^2*x9^2*x10^3*x12^2 - 3*x3^2*x1^2*x13^3*x12^2 + x12^3*x5^2*x6^2*x10^3*x2^2 + 7*x13^2*x10^2*x9^2 + x2^2*x9^2*x12^2*x1^2*x10^2 - x9^3*x11^2 + 3",
         "7*x1^3 - x10^2 + 2*x7^2*x13^3*x4^3*x9^3*x5^3 + 3", 2},
        {7, "5*x1^3*x2^2*x5^3*x6^3*x7^3 + 5*x4^2*x7^3*x3^2*x6^3*x1^3 - x1^2*x2^3*x7^2 + 7*x5^3*x4^3 + 5*x2^3*x6^3*x4^3*x1^2 + 2*x6^3*x4^2*x1^3*x2^3 - x5^3 - 2",
         "7*x5^3*x4^2*x7^3*x3^3*x2^2 - 3*x2^3*x5^3*x6*x7^3*x1^3 - 3*x2^3*x7^3*x4^3*x5^3*x3^3 + 5*x1^2*x6^3*x7^3*x5^3*x3^3 - 3*x7^2*x4^3 + 5*x6^3*x4^2*x2^2*x5^3 - 2", 2},
        {20, "2*x1^2 - x10^3 + 7*x17^3*x3^3*x15^2 - 3*x8^3*x11^2 - 3*x13^3*x18^3*x16^2*x3^3*x8^2 + 5*x1^3 + 1",
         "-3*x16^3*x20^3*x15^2*x7^2*x13^3 + 2*x9^2*x16^2 - 3*x17^2*x13^2*x16^3*x8^2*x2^2 - x7^3*x14^2*x8^3*x13^3*x20^2 + 7*x8^3*x13^2*x10^2 + 4", 1,
         "7*x12^2*x13^3*x10^3 - x18^3*x2^2 - 3*x17^3*x13^3*x14^2 + x13^2*x11^3 + x10^3*x14^2 + 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto vars = names(c.vars);
        std::sort(vars.begin(), vars.end());
        PolyQ f(vars, Rational(1));
        for (unsigned i = 0; i < c.times; ++i) f = f * read(c.a, vars) * read(c.b, vars);
        std::vector<std::pair<std::string, unsigned>> factors{{c.a, c.times}, {c.b, c.times}};
        if (c.c) {
            f = f * read(c.c, vars);
            factors.emplace_back(c.c, 1);
        }
        MemoryAccount account;
        account.limit = std::uint64_t{16} << 20;
        const MemoryAccountAdoption armed(&account);
        const ScopedWallClockLimit clock(60000);
        expect_factorization(factor_dispatch(f), f, factors, vars);
    }
}

// The sparse lifting gives the factors with the leading coefficients it is handed, and
// nothing when those do not belong to the images (the product then cannot be met).
TEST(FactorSparsePowers, SparseLiftingFromImages) {
    const auto vars = names(5);
    const PolyQ a = read("x1^2*x2 + 3*x3^2*x4 - x5^3 + 2", vars);
    const PolyQ b = read("x1^3 - x2^2*x5 + 7*x1*x3*x4^2 + 1", vars);
    const std::vector<Rational> point{Rational(3), Rational(-2), Rational(5), Rational(7)};
    const auto monic_image = [&](const PolyQ& p) {
        std::vector<Rational> c(p.degree_in(0) + 1, Rational::zero());
        for (const auto& t : p.terms()) {
            Rational v = t.coefficient;
            for (std::size_t j = 0; j < point.size(); ++j)
                for (std::int32_t e = 0; e < static_cast<std::int32_t>(t.exponents.get(j + 1)); ++e) v *= point[j];
            c[t.exponents.get(0)] += v;
        }
        const Rational top = c.back();
        for (auto& x : c) x /= top;
        return c;
    };
    const auto lead = [&](const PolyQ& p) {
        PolyQ::TermList terms;
        const std::uint32_t d = p.degree_in(0);
        for (const auto& t : p.terms())
            if (t.exponents.get(0) == d) {
                Monomial m = t.exponents;
                m.set(0, 0);
                terms.push_back({std::move(m), t.coefficient});
            }
        return PolyQ::from_terms(vars, p.order_code(), p.parameter(), std::move(terms));
    };
    const auto got = sparse_hensel_lift(a * b, {lead(a), lead(b)}, {monic_image(a), monic_image(b)}, point);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0], a);
    EXPECT_EQ((*got)[1], b);
    EXPECT_FALSE(sparse_hensel_lift(a * b, {lead(b), lead(a)}, {monic_image(a), monic_image(b)}, point));
}

}  // namespace
}  // namespace orvanel
