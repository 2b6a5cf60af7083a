#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/expr_symbols.h"
#include "kernel/expr_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::q;

template <class F>
void expect_error(F&& f, int code, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected " << code << " " << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Reference values computed by an independent implementation of the same hash functions. The
// canonical order of every printed result follows from these bits.
TEST(ExprHash, BitExactValues) {
    struct Case {
        const char* text;
        std::uint64_t hash;
    };
    const Case strings[] = {{"", 0xd22da42062c9479dULL},
                            {"abcdefgh", 0x2ab2d6ce398696a2ULL},
                            {"hello world, long", 0x1a575b568353027eULL}};
    for (const auto& c : strings) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(string_hash(c.text, std::strlen(c.text)), c.hash);
    }

    Context ctx;
    const Case symbols[] = {{"x", 0x98b2929bb4a0f1e3ULL}, {"y", 0x89db2b831e0cf37fULL},
                            {"a", 0x1f45d6a03ae6ae0bULL}, {"b", 0xdb8d2d4ce777185cULL}};
    for (const auto& c : symbols) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ctx.make_symbol(c.text).hash(), c.hash);
    }
    const struct {
        long v;
        std::uint64_t hash;
    } ints[] = {{0, 0xc47d32f5c80c8b93ULL}, {2, 0x308764f4ca04e8e4ULL}, {-1, 0xa25d7d0194af7855ULL},
                {1024, 0xbce22c4747c95a99ULL}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.v);
        Expr e = ctx.make_integer(mpz_class(c.v));
        EXPECT_EQ(e.hash(), c.hash);
        EXPECT_EQ(e.get()->sort_key, static_cast<std::uint32_t>(c.hash & 0xFFFFFF));
    }
}

TEST(ExprOrder, SortKeyBeforeValue) {
    Context ctx;
    Expr x = ctx.make_symbol("x"), y = ctx.make_symbol("y");
    Expr a = ctx.make_symbol("a"), b = ctx.make_symbol("b");
    EXPECT_TRUE(expr_less(y, x));
    EXPECT_FALSE(expr_less(x, y));
    EXPECT_TRUE(expr_less(b, a));
    EXPECT_EQ(dump(ctx.add({x, y})), "Add(y, x)");
    EXPECT_EQ(dump(ctx.mul({a, b})), "Mul(b, a)");
    // Integers order by the low hash bits first: 2 sorts before 0.
    EXPECT_TRUE(expr_less(ctx.make_integer(2), ctx.make_integer(0)));
    // Kinds order by rank: numbers, symbols, powers, products, sums, calls.
    Expr p = ctx.pow(x, ctx.make_integer(2));
    Expr m = ctx.mul({ctx.make_integer(2), x});
    Expr s = ctx.add({ctx.make_integer(1), x});
    Expr f = ctx.make_function("sin", {x});
    std::vector<Expr> ranked = {ctx.make_integer(5), ctx.make_number(q(1, 2)), x, p, m, s, f};
    for (std::size_t i = 0; i + 1 < ranked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(expr_less(ranked[i], ranked[i + 1]));
        EXPECT_FALSE(expr_less(ranked[i + 1], ranked[i]));
    }
}

// expr_less must be a strict weak order, and sorting must not depend on the input order.
TEST(ExprOrder, StrictOrderOnRandomExpressions) {
    std::mt19937_64 rng(20261213);
    std::printf("seed 20261213\n");
    Context ctx;
    std::vector<Expr> atoms = {ctx.make_symbol("x"), ctx.make_symbol("y"), ctx.make_symbol("a"),
                               ctx.make_integer(3), ctx.make_number(q(-2, 7)), ctx.make_symbol("zeta")};
    std::vector<Expr> pool = atoms;
    const int n = 120 * testing::iterations();
    while (static_cast<int>(pool.size()) < n) {
        const Expr& u = pool[rng() % pool.size()];
        const Expr& v = pool[rng() % pool.size()];
        switch (rng() % 4) {
            case 0: pool.push_back(ctx.add({u, v})); break;
            case 1: pool.push_back(ctx.mul({u, v})); break;
            case 2: pool.push_back(ctx.make_raw_pow(u, v)); break;
            default: pool.push_back(ctx.make_function("atan2", {u, v})); break;
        }
    }
    for (const Expr& u : pool) {
        EXPECT_FALSE(expr_less(u, u));
        for (const Expr& v : pool) {
            bool uv = expr_less(u, v), vu = expr_less(v, u);
            ASSERT_FALSE(uv && vu) << dump(u) << " / " << dump(v);
            ASSERT_EQ(!uv && !vu, u == v) << dump(u) << " / " << dump(v);
        }
    }
    std::vector<Expr> a = pool, b = pool;
    std::sort(a.begin(), a.end(), expr_less);
    std::shuffle(b.begin(), b.end(), rng);
    std::sort(b.begin(), b.end(), expr_less);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i] == b[i]);
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = i + 1; j < a.size(); ++j) ASSERT_FALSE(expr_less(a[j], a[i]));
}

TEST(ExprHash, PowAndCallHashesIgnoreOrderButEqualityDoesNot) {
    Context ctx;
    Expr a = ctx.make_symbol("a"), b = ctx.make_symbol("b");
    Expr ab = ctx.make_raw_pow(a, b), ba = ctx.make_raw_pow(b, a);
    EXPECT_EQ(ab.hash(), ba.hash());
    EXPECT_NE(ab, ba);
    Expr f1 = ctx.make_function("atan2", {a, b}), f2 = ctx.make_function("atan2", {b, a});
    EXPECT_EQ(f1.hash(), f2.hash());
    EXPECT_NE(f1, f2);
    EXPECT_NE(expr_less(f1, f2), expr_less(f2, f1));
}

TEST(ExprAccessors, Errors) {
    Context ctx;
    Expr null;
    Expr x = ctx.make_symbol("x");
    Expr two = ctx.make_integer(2);
    expect_error([&] { (void)null.kind(); }, kErrInvalidArgument, "invalid expression");
    expect_error([&] { (void)null.children(); }, kErrInvalidArgument, "invalid expression");
    expect_error([&] { (void)two.name(); }, kErrDomain, "expression has no name");
    expect_error([&] { (void)x.integer_value(); }, kErrDomain, "expression is not integer");
    expect_error([&] { (void)x.to_rational(); }, kErrDomain, "expression is not numeric");
    expect_error([&] { (void)expr_less(null, x); }, kErrInvalidArgument, "invalid expression");
    EXPECT_TRUE(null == Expr());
    EXPECT_FALSE(expr_less(null, Expr()));
    EXPECT_FALSE(null.is_number());
    EXPECT_EQ(null.hash(), 0u);
    EXPECT_EQ(kind_name(static_cast<ExprKind>(9)), "Unknown");
    EXPECT_EQ(kind_name(ExprKind::Pow), "Pow");
}

TEST(ExprAccessors, RationalValues) {
    Context ctx;
    const struct {
        long n, d;
        const char* text;
    } cases[] = {{3, 4, "3/4"}, {65, 2, "65/2"}, {1, 257, "1/257"}, {-64, 255, "-64/255"}, {-7, 1, "-7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Expr e = ctx.make_number(q(c.n, c.d));
        Rational r = e.to_rational();
        EXPECT_EQ(r.to_string(), c.text);
        EXPECT_EQ(r, q(c.n, c.d));
        EXPECT_EQ(r.hash(), q(c.n, c.d).hash());
    }
}

TEST(ExprTraversal, FreeOfAndPi) {
    Context ctx;
    Expr x = ctx.make_symbol("x");
    EXPECT_TRUE(free_of(ctx.make_function("sin", {x}), "sin"));
    EXPECT_FALSE(free_of(ctx.add({x, ctx.make_integer(1)}), "x"));
    EXPECT_TRUE(free_of(ctx.add({x, ctx.make_integer(1)}), "y"));
    EXPECT_TRUE(is_pi_constant(ctx.make_symbol("Pi")));
    EXPECT_TRUE(is_pi_constant(ctx.make_symbol("pi")));
    EXPECT_TRUE(is_pi_constant(ctx.make_function("Pi", {})));
    EXPECT_FALSE(is_pi_constant(ctx.make_symbol("PI")));
    EXPECT_FALSE(is_pi_constant(ctx.make_function("sin", {ctx.make_symbol("Pi")})));
}

// Walks over more distinct nodes than a walk keeps inline, with subexpressions shared between
// the terms: every symbol is named once, in the order a depth-first walk first meets it.
TEST(ExprTraversal, SymbolNamesOfLargeSharedExpressions) {
    Context ctx;
    const Expr shared = ctx.pow(ctx.add({ctx.make_symbol("y"), ctx.make_symbol("z")}), ctx.make_integer(2));
    for (int n : {1, 15, 16, 17, 40, 200}) {
        SCOPED_TRACE(n);
        std::vector<Expr> terms;
        std::set<std::string> expected{"y", "z"};
        for (int i = 0; i < n; ++i) {
            const std::string name = "x" + std::to_string(i);
            expected.insert(name);
            terms.push_back(ctx.mul({ctx.make_symbol(name), shared, ctx.make_integer(i + 2)}));
        }
        const Expr e = ctx.add(terms);
        EXPECT_EQ(symbol_names(e), expected);
        std::vector<std::string> listed{"y"};
        append_symbol_names(e, listed);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
        EXPECT_EQ(listed.size(), expected.size());
    }
}

TEST(ExprHandles, CopyMoveAndSelfAssignment) {
    Context ctx;
    Expr x = ctx.make_symbol("handle_x");
    const auto count = [&] { return x.get()->header()->strong_count.load(); };
    const int base = count();
    {
        Expr c = x;
        EXPECT_EQ(count(), base + 1);
        Expr m = std::move(c);
        EXPECT_FALSE(c);
        EXPECT_EQ(count(), base + 1);
        m = m;
        EXPECT_EQ(count(), base + 1);
        m = Expr();
        EXPECT_EQ(count(), base);
    }
    EXPECT_EQ(count(), base);
}

TEST(ExprDeathTest, CorruptedMagicAborts) {
    Context ctx;
    Expr x = ctx.make_symbol("corrupt_me");
    EXPECT_DEATH(
        {
            x.get()->header()->magic = 0x1234;
            (void)x.kind();
        },
        "");
}

}  // namespace
}  // namespace orvanel
