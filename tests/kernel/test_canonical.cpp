#include "test_seed.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "kernel/canonical_sort.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::q;

class Canonical : public ::testing::Test {
protected:
    Context ctx;
    Expr x = ctx.make_symbol("x");
    Expr y = ctx.make_symbol("y");
    Expr I(long v) { return ctx.make_integer(mpz_class(v)); }
    Expr Q(long n, long d) { return ctx.make_number(q(n, d)); }
    Expr neg(const Expr& e) { return ctx.mul({I(-1), e}); }
    Expr P(const Expr& b, const Expr& e) { return ctx.pow(b, e); }
    Expr f(const char* name, std::vector<Expr> args) { return ctx.make_function(name, std::move(args)); }

    void expect_error(const std::function<void()>& fn, int code, const std::string& message) {
        try {
            fn();
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), code);
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
};

TEST_F(Canonical, KnownForms) {
    struct Case {
        const char* what;
        Expr result;
        const char* expected;
    };
    const Case cases[] = {
        // sums
        {"add []", ctx.add({}), "0"},
        {"add [2, -2]", ctx.add({I(2), I(-2)}), "0"},
        {"add [1/2, x, 1/2]", ctx.add({Q(1, 2), x, Q(1, 2)}), "Add(1, x)"},
        {"add [x]", ctx.add({x}), "x"},
        {"add [x + 1, 2]", ctx.add({ctx.add({x, I(1)}), I(2)}), "Add(3, x)"},
        {"add [x, -x]", ctx.add({x, neg(x)}), "0"},
        {"add [2x, -2x]", ctx.add({ctx.mul({I(2), x}), ctx.mul({I(-2), x})}), "Add(Mul(2, x), Mul(-2, x))"},
        {"add [2x, 3x]", ctx.add({ctx.mul({I(2), x}), ctx.mul({I(3), x})}), "Add(Mul(2, x), Mul(3, x))"},
        // products
        {"mul []", ctx.mul({}), "1"},
        {"mul [x]", ctx.mul({x}), "x"},
        {"mul [2, 1/2]", ctx.mul({I(2), Q(1, 2)}), "1"},
        {"mul [0, x]", ctx.mul({I(0), x}), "0"},
        {"mul [x, x]", ctx.mul({x, x}), "Pow(x, 2)"},
        {"mul [x^2, x^-2]", ctx.mul({P(x, I(2)), P(x, I(-2))}), "1"},
        {"mul [x, x^-1, x]", ctx.mul({x, P(x, I(-1)), x}), "x"},
        {"mul [x^y, x^2]", ctx.mul({P(x, y), P(x, I(2))}), "Mul(Pow(x, 2), Pow(x, y))"},
        {"mul [3, 2^(1/2), 2^(1/2)]", ctx.mul({I(3), P(I(2), Q(1, 2)), P(I(2), Q(1, 2))}), "Mul(2, 3)"},
        {"mul [x^(1/2), x^(1/2)]", ctx.mul({P(x, Q(1, 2)), P(x, Q(1, 2))}), "x"},
        {"mul [x^(1/3), x^2]", ctx.mul({P(x, Q(1, 3)), P(x, I(2))}), "Pow(x, 7/3)"},
        {"mul [x^2147483647, x]", ctx.mul({P(x, I(2147483647)), x}), "Pow(x, 2147483648)"},
        {"mul [y x^2, x^-1, y^-1]", ctx.mul({ctx.mul({y, P(x, I(2))}), P(x, I(-1)), P(y, I(-1))}), "x"},
        {"mul [2^3, x]", ctx.mul({ctx.make_raw_pow(I(2), I(3)), x}), "Mul(8, x)"},
        {"mul [x y, 1/3 x]", ctx.mul({ctx.mul({x, y}), ctx.mul({Q(1, 3), x})}), "Mul(1/3, y, Pow(x, 2))"},
        // powers
        {"pow(x, 0)", P(x, I(0)), "1"},
        {"pow(0, 0)", P(I(0), I(0)), "1"},
        {"pow(x, 1)", P(x, I(1)), "x"},
        {"pow(2, 10)", P(I(2), I(10)), "1024"},
        {"pow(2, -2)", P(I(2), I(-2)), "1/4"},
        {"pow(2/3, 2)", P(Q(2, 3), I(2)), "4/9"},
        {"pow(4, 1/2)", P(I(4), Q(1, 2)), "Pow(4, 1/2)"},
        {"pow(0, 1/2)", P(I(0), Q(1, 2)), "0"},
        {"pow(0, -1)", P(I(0), I(-1)), "Pow(0, -1)"},
        {"pow(1, x)", P(I(1), x), "Pow(1, x)"},
        {"pow(x^2, 3)", P(P(x, I(2)), I(3)), "Pow(x, 6)"},
        // (b^a)^c folds only where it holds for every b: c an integer or -1 < a <= 1
        {"pow(x^2, 1/2)", P(P(x, I(2)), Q(1, 2)), "Pow(Pow(x, 2), 1/2)"},
        {"pow(x^-1, 1/2)", P(P(x, I(-1)), Q(1, 2)), "Pow(Pow(x, -1), 1/2)"},
        {"pow(x^(1/3), 1/2)", P(P(x, Q(1, 3)), Q(1, 2)), "Pow(x, 1/6)"},
        {"pow(x^(2/3), 3/2)", P(P(x, Q(2, 3)), Q(3, 2)), "x"},
        {"pow(x^(3/2), 2/3)", P(P(x, Q(3, 2)), Q(2, 3)), "Pow(Pow(x, 3/2), 2/3)"},
        {"pow(x^-2, -1)", P(P(x, I(-2)), I(-1)), "Pow(x, 2)"},
        {"pow(x^(1/2), 2)", P(P(x, Q(1, 2)), I(2)), "x"},
        {"pow(x^y, 2)", P(P(x, y), I(2)), "Pow(Pow(x, y), 2)"},
        {"pow(2x, 2)", P(ctx.mul({I(2), x}), I(2)), "Mul(4, Pow(x, 2))"},
        {"pow(2x, -1)", P(ctx.mul({I(2), x}), I(-1)), "Pow(Mul(2, x), -1)"},
        {"pow(2x, 1/2)", P(ctx.mul({I(2), x}), Q(1, 2)), "Pow(Mul(2, x), 1/2)"},
        // calls
        {"arctan(x)", f("arctan", {x}), "atan(x)"},
        {"ln(x)", f("ln", {x}), "log(x)"},
        {"log10(x)", f("log10", {x}), "log10(x)"},
        {"min(y, x)", f("min", {y, x}), "min(y, x)"},
        {"Pi()", f("Pi", {}), "Pi()"},
        // substitution and rebuilding
        {"(x + y)[x := 2]", ctx.substitute(ctx.add({x, y}), x, I(2)), "Add(2, y)"},
        {"sin(x)[x := x + 1]", ctx.substitute(f("sin", {x}), x, ctx.add({x, I(1)})), "sin(Add(1, x))"},
        {"(x y)[x := 0]", ctx.substitute(ctx.mul({x, y}), x, I(0)), "0"},
        {"rebuild Add [1, -1]", ctx.rebuild(ctx.add({x, y}), {I(1), I(-1)}), "0"},
        {"rebuild Pow [x, 3]", ctx.rebuild(P(y, I(2)), {x, I(3)}), "Pow(x, 3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(dump(c.result), c.expected) << c.what;
}

// A term and its negation cancel wherever they stand in the sorted sum (y^2 sorts between x
// and -x), however the sum is built: in one call, nested, or in pieces.
TEST_F(Canonical, TermCancelsItsNegationAnywhere) {
    const Expr a = ctx.make_symbol("a"), b = ctx.make_symbol("b");
    const Expr y2 = P(y, I(2));
    EXPECT_EQ(ctx.add({x, y2, neg(x)}).get(), y2.get());
    EXPECT_EQ(ctx.add({x, a, b, neg(x)}).get(), ctx.add({a, b}).get());
    EXPECT_EQ(ctx.add({ctx.add({x, a}), ctx.add({b, neg(x)})}).get(), ctx.add({a, b}).get());
    EXPECT_EQ(ctx.add({neg(f("sin", {y})), x, f("sin", {y}), neg(x)}).get(), I(0).get());
    // Each negation takes one occurrence: x + x - x keeps one x.
    const Expr left = ctx.add({x, x, neg(x)});
    EXPECT_EQ(left.get(), x.get());
    // Parsed text goes through the same flat sum.
    EXPECT_EQ(ctx.parse("x + a + b - x").get(), ctx.add({a, b}).get());
    EXPECT_EQ(ctx.parse("-x + y^2 + sin(x) + x - sin(x)").get(), y2.get());
}

// Short sums (scanned) and long ones (looked up) cancel alike: whatever the order, p copies of
// a term and m of its negation leave p - m of the one or m - p of the other.
TEST_F(Canonical, CancellationCountsShortAndLongSums) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    std::vector<Expr> pool;
    for (const char* name : {"a", "b", "c", "d"}) pool.push_back(ctx.make_symbol(name));
    pool.push_back(P(x, I(2)));
    pool.push_back(f("sin", {y}));
    for (int round = 0; round < 30 * testing::iterations(); ++round) {
        const std::size_t length = 2 + rng() % 70;
        std::vector<Expr> terms;
        std::vector<long> plus(pool.size(), 0), minus(pool.size(), 0);
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t which = rng() % pool.size();
            const bool negated = rng() % 2 == 0;
            terms.push_back(negated ? neg(pool[which]) : pool[which]);
            ++(negated ? minus : plus)[which];
        }
        std::vector<Expr> left;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            for (long k = 0; k < plus[i] - minus[i]; ++k) left.push_back(pool[i]);
            for (long k = 0; k < minus[i] - plus[i]; ++k) left.push_back(neg(pool[i]));
        }
        std::shuffle(terms.begin(), terms.end(), rng);
        EXPECT_EQ(ctx.add(terms).get(), ctx.add(left).get()) << "length " << length;
    }
}

// A sum or product whose one number passes through unchanged keeps that number's node; folded
// numbers give the node of their value. Either way the leading number is the interned one.
TEST_F(Canonical, FoldedNumberIsTheInternedNode) {
    const Expr a = ctx.make_symbol("a");
    struct Case { Expr result; Expr number; };
    const Case cases[] = {
        {ctx.mul({I(7), x}), I(7)},
        {ctx.mul({Q(-3, 4), x, y}), Q(-3, 4)},
        {ctx.mul({ctx.mul({I(5), x}), y}), I(5)},
        {ctx.mul({I(2), I(3), x}), I(6)},
        {ctx.mul({Q(1, 2), I(4), x}), I(2)},
        {ctx.mul({P(I(2), I(3)), x}), I(8)},
        {ctx.add({I(123456789), x}), I(123456789)},
        {ctx.add({Q(5, 6), a, x}), Q(5, 6)},
        {ctx.add({ctx.add({Q(1, 3), x}), Q(1, 6), a}), Q(1, 2)},
        {ctx.add({I(-40), ctx.mul({I(3), a})}), I(-40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dump(c.result));
        ASSERT_GE(c.result.children().size(), 2u);
        EXPECT_EQ(c.result.children()[0].get(), c.number.get());
    }
    // A number whose value is not its node's (from another context) is not taken over.
    Context other;
    const Expr foreign = other.make_integer(mpz_class(991));
    const Expr product = ctx.mul({foreign, x});
    EXPECT_EQ(product.children()[0].get(), I(991).get());
    EXPECT_EQ(ctx.add({foreign, x}).children()[0].get(), I(991).get());
}

TEST_F(Canonical, OperandOrderDoesNotMatter) {
    std::mt19937_64 rng(7);
    std::printf("seed 7\n");
    std::vector<Expr> terms = {x, y, ctx.make_symbol("a"), P(x, I(3)), f("sin", {y}), Q(-5, 3), ctx.mul({I(4), y})};
    Expr sum = ctx.add(terms);
    Expr prod = ctx.mul(terms);
    for (int i = 0; i < 20 * testing::iterations(); ++i) {
        std::shuffle(terms.begin(), terms.end(), rng);
        EXPECT_EQ(ctx.add(terms).get(), sum.get());
        EXPECT_EQ(ctx.mul(terms).get(), prod.get());
    }
    EXPECT_EQ(ctx.add({y, x}).get(), ctx.add({x, y}).get());
    EXPECT_EQ(ctx.mul({y, x}).get(), ctx.mul({x, y}).get());
}

// The canonical form must not depend on what a context built before (serials, slot addresses).
TEST(CanonicalHistory, FormIndependentOfInterningHistory) {
    auto build = [](Context& c, bool reversed) {
        std::vector<std::string> names = {"u", "v", "w", "alpha", "beta", "x", "y"};
        if (reversed) std::reverse(names.begin(), names.end());
        std::vector<Expr> terms;
        for (const auto& n : names) {
            Expr s = c.make_symbol(n);
            terms.push_back(c.mul({c.make_integer(3), c.pow(s, c.make_integer(2))}));
            terms.push_back(c.make_function("sin", {s}));
            terms.push_back(s);
        }
        return dump(c.add(terms)) + " | " + dump(c.mul(terms));
    };
    Context a, b;
    for (int i = 0; i < 500; ++i) b.make_symbol("noise" + std::to_string(i));
    EXPECT_EQ(build(a, false), build(b, true));
}

TEST_F(Canonical, Errors) {
    expect_error([&] { ctx.add({x, Expr()}); }, kErrInvalidArgument, "invalid argument in add");
    expect_error([&] { ctx.mul({I(0), x, Expr()}); }, kErrInvalidArgument, "invalid argument in mul");
    expect_error([&] { ctx.mul({P(I(0), I(-1)), x}); }, kErrDivisionByZero, "division by zero");
    expect_error([&] { P(Expr(), x); }, kErrInvalidArgument, "invalid expression");
    expect_error([&] { P(I(2), ctx.make_integer(mpz_class("2147483648"))); }, kErrLimit,
                 "rational_pow exponent 2147483648 exceeds maximum 2147483647");
    expect_error([&] { P(I(2), ctx.make_integer(mpz_class("4294967297"))); }, kErrLimit,
                 "rational_pow exponent 4294967297 exceeds maximum 2147483647");
    expect_error([&] { P(I(2), ctx.make_integer(mpz_class("-36893488147419103232"))); }, kErrLimit,
                 "rational_pow exponent 36893488147419103232 exceeds maximum 2147483647");
    expect_error([&] { f("log10", {x, y}); }, kErrInvalidArgument, "unknown function or invalid arity: log10");
    expect_error([&] { f("ln", {x, y}); }, kErrInvalidArgument, "unknown function or invalid arity: log");
    expect_error([&] { f("foo", {x}); }, kErrInvalidArgument, "unknown function or invalid arity: foo");
    std::vector<Expr> many(65, x);
    expect_error([&] { f("max", many); }, kErrInvalidArgument, "unknown function or invalid arity: max");
}

// Every power of a number stays within a million bits, but a product of many of them could grow
// without bound: the coefficient is checked after each factor, before it grows further.
TEST_F(Canonical, ProductCoefficientIsBounded) {
    const std::string too_big = "product coefficient exceeds 4000000 bits";
    const Expr big = P(I(3), I(500000));  // 792482 bits
    std::vector<Expr> factors(5, big);
    factors.push_back(x);
    const Expr within = ctx.mul(factors);
    ASSERT_EQ(within.kind(), ExprKind::Mul);
    mpz_class expected;
    mpz_ui_pow_ui(expected.get_mpz_t(), 3, 2500000);  // 3962407 bits
    EXPECT_EQ(within.children()[0].integer_value(), expected);
    factors.push_back(big);
    expect_error([&] { ctx.mul(factors); }, kErrLimit, too_big);
    // Numerator and denominator count together: 0.50 + 0.94 + 0.86 + 0.93 + 0.94 million bits.
    const Expr seventh = P(Q(1, 7), I(333333));
    expect_error([&] { ctx.mul({P(I(2), I(499999)), seventh, P(I(11), I(250000)), P(Q(1, 13), I(250000)), seventh}); },
                 kErrLimit, too_big);
}

TEST_F(Canonical, SubstituteKeepsUntouchedNodes) {
    Expr e = ctx.add({f("sin", {x}), ctx.mul({I(3), y})});
    EXPECT_EQ(ctx.substitute(e, ctx.make_symbol("z"), I(1)).get(), e.get());
    Expr sx = f("sin", {x});
    Expr replaced = ctx.substitute(e, sx, y);  // a compound target, matched through interning
    EXPECT_EQ(dump(replaced), dump(ctx.add({y, ctx.mul({I(3), y})})));
}

TEST_F(Canonical, MulCombinesDistinctCallsWithEqualHashesSeparately) {
    Expr a = f("atan2", {x, y}), b = f("atan2", {y, x});
    ASSERT_EQ(a.hash(), b.hash());
    Expr m = ctx.mul({a, b, a});
    ASSERT_EQ(m.kind(), ExprKind::Mul);
    std::vector<std::string> parts;
    for (const Expr& c : m.children()) parts.push_back(dump(c));
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<std::string>{"Pow(atan2(x, y), 2)", "atan2(y, x)"}));
}

// Oracle: the canonical constructors must not change the value. Random trees of sums, products
// and integer powers are built twice, once through the constructors and once as plain rational
// arithmetic at a point, and the canonical result is evaluated at that point.
Rational evaluate(const Expr& e, const std::map<std::string, Rational>& at) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: return e.to_rational();
        case ExprKind::Symbol: return at.at(e.name());
        case ExprKind::Add: {
            Rational s;
            for (const Expr& c : e.children()) s += evaluate(c, at);
            return s;
        }
        case ExprKind::Mul: {
            Rational p(1);
            for (const Expr& c : e.children()) p *= evaluate(c, at);
            return p;
        }
        case ExprKind::Pow: {
            Rational b = evaluate(e.children()[0], at);
            const mpz_class& k = e.children()[1].integer_value();
            Rational r = rational_pow(b, exponent_magnitude(k));
            return sgn(k) < 0 ? Rational(1) / r : r;
        }
        case ExprKind::Function: break;
    }
    throw Error(kErrUnsupported, "not evaluable");
}

TEST_F(Canonical, ValuePreservedOnRandomTrees) {
    const unsigned seed = 424242;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    const std::map<std::string, Rational> at = {{"x", q(2, 3)}, {"y", q(-5, 7)}, {"a", q(3)}};
    const Expr a = ctx.make_symbol("a");
    for (int round = 0; round < 40 * testing::iterations(); ++round) {
        std::vector<std::pair<Expr, Rational>> pool = {
            {x, at.at("x")}, {y, at.at("y")}, {a, at.at("a")}, {I(2), q(2)}, {I(-1), q(-1)}, {Q(1, 2), q(1, 2)}};
        for (int step = 0; step < 30; ++step) {
            auto pick = [&] { return pool[rng() % pool.size()]; };
            auto [u, uv] = pick();
            auto [v, vv] = pick();
            auto [w, wv] = pick();
            switch (rng() % 4) {
                case 0: pool.push_back({ctx.add({u, v, w}), uv + vv + wv}); break;
                case 1: pool.push_back({ctx.mul({u, v, w}), uv * vv * wv}); break;
                case 2: pool.push_back({ctx.add({u, ctx.mul({I(-1), v})}), uv - vv}); break;
                default: {
                    long k = static_cast<long>(rng() % 5) - 2;
                    if (uv.is_zero() && k < 0) k = 2;
                    Rational p = rational_pow(uv, static_cast<std::uint64_t>(k < 0 ? -k : k));
                    pool.push_back({P(u, I(k)), k < 0 ? Rational(1) / p : p});
                }
            }
            const auto& [e, value] = pool.back();
            ASSERT_EQ(evaluate(e, at), value) << "round " << round << ": " << dump(e);
        }
    }
}

// The fast paths of the canonical sort (sorted prefix with a tail merged in, repeated nodes) must
// give exactly the order of a plain full sort.
TEST_F(Canonical, SortMatchesFullSort) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    std::vector<Expr> pool;
    for (int i = 0; i < 40; ++i) pool.push_back(ctx.make_symbol("s" + std::to_string(i)));
    for (int i = -5; i <= 5; ++i) pool.push_back(I(i));
    pool.push_back(Q(1, 2));
    pool.push_back(Q(-7, 3));
    for (int i = 0; i < 20; ++i) {
        const Expr& u = pool[rng() % 40];
        const Expr& v = pool[rng() % 40];
        pool.push_back(ctx.mul({I(static_cast<long>(rng() % 9) - 4), u, v}));
        pool.push_back(P(u, I(static_cast<long>(rng() % 5) + 2)));
        pool.push_back(f("sin", {ctx.add({u, v})}));
    }
    auto sorted = [](std::vector<Expr> v) {
        detail::sort_canonical_full(v);
        return v;
    };
    for (int round = 0; round < 400 * testing::iterations(); ++round) {
        const std::size_t n = rng() % 300;
        const std::size_t distinct = 1 + rng() % (rng() % 2 ? pool.size() : 4);
        std::vector<Expr> v;
        for (std::size_t i = 0; i < n; ++i) v.push_back(pool[rng() % distinct]);
        const unsigned shape = rng() % 4;
        if (shape == 1 || shape == 2) {
            // sorted, then a tail of fresh operands (shape 2: just one number after it)
            v = sorted(v);
            const std::size_t tail = shape == 2 ? 1 : rng() % (n / 2 + 2);
            for (std::size_t i = 0; i < tail; ++i) v.push_back(shape == 2 ? I(3) : pool[rng() % pool.size()]);
        } else if (shape == 3) {
            // a sorted list with a few swapped pairs
            v = sorted(v);
            for (int k = 0; k < 3 && v.size() >= 2; ++k) std::swap(v[rng() % v.size()], v[rng() % v.size()]);
        }
        std::vector<Expr> fast = v;
        sort_canonical(fast);
        const std::vector<Expr> full = sorted(v);
        ASSERT_EQ(fast.size(), full.size());
        for (std::size_t i = 0; i < full.size(); ++i)
            ASSERT_EQ(fast[i].get(), full[i].get()) << "round " << round << " shape " << shape << " at " << i;
    }
}

}  // namespace
}  // namespace orvanel
