#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "calculus/differentiate.h"
#include "calculus/expr_size.h"
#include "calculus/gradient.h"
#include "calculus_testing.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"
#include "simplify/substitute.h"

namespace orvanel {
namespace {

using testing::eval_double;
using testing::parse_text;

// Every row of the derivative table, each with an inner argument so that the chain rule is
// exercised, checked against a central difference at random points of an interval where the
// function is smooth.
TEST(Differentiate, EveryTableRowAgainstFiniteDifferences) {
    struct Row {
        const char* f;
        double lo, hi;
    };
    const Row rows[] = {
        {"sin(x^2 + 1)", -2, 2},          {"cos(3*x - 1)", -2, 2},        {"tan(x/2)", -2, 2},
        {"cot(x^2 + 1/2)", 0.1, 1},       {"sec(x/3)", -2, 2},            {"csc(x + 4)", -0.5, 0.5},
        {"asin(x/3 + x^2/9)", -1, 1},     {"acos(x/3)", -2, 2},           {"atan(x^3 - x)", -2, 2},
        {"sinh(x^2/3)", -2, 2},           {"cosh(2*x)", -2, 2},           {"tanh(x - x^2)", -2, 2},
        {"sech(x/2)", -2, 2},             {"csch(x^2 + 1)", -2, 2},       {"coth(x^2 + 1)", -2, 2},
        {"asinh(x^3)", -2, 2},            {"acosh(x^2 + 2)", -2, 2},      {"atanh(x/3)", -2, 2},
        {"acoth(x^2 + 2)", -2, 2},        {"acoth(3*x)", 0.5, 2},         {"exp(x*sin(x))", -2, 2},
        {"log(x^2 + 1)", -2, 2},          {"log2(x^2 + 3)", -2, 2},       {"log10(5*x + 11)", -2, 2},
        {"sqrt(x^4 + 1)", -2, 2},         {"abs(x^3 - 8)", -1.5, 1.5},    {"Gamma(x^2 + 1)", -1.5, 1.5},
        {"Polylog(2, x/3)", -2, 2},       {"Polylog(3, x^2/5)", -2, 2},   {"Polylog(4, x/4)", -2, 2},
        {"Erf(x^2 - 1)", -2, 2},          {"Si(2*x)", -2, 2},             {"Ci(x^2 + 1)", -2, 2},
        {"Shi(x/2)", -2, 2},              {"Chi(x + 3)", -2, 2},          {"Erfc(x/2)", -2, 2},
        {"Erfi(x/2)", -2, 2},             {"Ei(x + 3)", -2, 2},           {"BesselY(1, x^2 + 1)", -2, 2},
        {"BesselY(0, x + 3)", -2, 2},     {"BesselI(0, 2*x)", -2, 2},     {"BesselI(2, x)", -2, 2},
        {"LegendreP(3, x/3)", -2, 2},     {"LegendreP(0, x)", -0.9, 0.9}, {"BesselJ(0, x^2)", -2, 2},
        {"BesselJ(3, 2*x + 1)", -2, 2},   {"li(x^2 + 2)", -2, 2},
        // chain, product and power rules together
        {"x^x", 0.2, 3},                  {"(x^2 + 1)^(sin(x))", -2, 2},  {"x^(1/3)*exp(-x)", 0.2, 3},
        {"2^x*x^-2", 0.3, 3},             {"sin(cos(tan(x/2)))", -2, 2},  {"(1 + x^2)^-3*(x - 1)^5", -2, 2},
    };
    Context ctx;
    std::mt19937_64 rng(testing::seed("Differentiate.EveryTableRowAgainstFiniteDifferences"));
    const int points = 4 * testing::iterations();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.f);
        const Expr f = parse_text(ctx, r.f);
        const Expr d = differentiate(ctx, f, "x");
        std::uniform_real_distribution<double> at(r.lo, r.hi);
        for (int i = 0; i < points; ++i) {
            const double x = at(rng), h = 1e-5;
            const double fd = (eval_double(f, {{"x", x + h}}) - eval_double(f, {{"x", x - h}})) / (2 * h);
            const double got = eval_double(d, {{"x", x}});
            ASSERT_TRUE(std::isfinite(fd) && std::isfinite(got)) << "x = " << x << ", derivative " << to_string(d);
            EXPECT_NEAR(got, fd, 1e-6 * (1 + std::fabs(fd))) << "x = " << x << ", derivative " << to_string(d);
        }
    }
}

// The derivatives as the constructors build them.
TEST(Differentiate, ExactForms) {
    struct Case {
        const char* f;
        const char* var;
        const char* want;
    };
    const Case cases[] = {
        {"7", "x", "0"},
        {"x", "x", "1"},
        {"y", "x", "0"},
        {"x^3", "x", "3*x^2"},
        {"x^(1/2)", "x", "1/2*x^(-1/2)"},
        {"2^x", "x", "2^x*log(2)"},
        {"x^x", "x", "x^x*(log(x) + 1)"},
        {"sin(x^2)", "x", "2*x*cos(x^2)"},
        {"exp(3*x)", "x", "3*exp(3*x)"},
        {"x*y*z", "y", "x*z"},
        {"acoth(x)", "x", "(1 - x^2)^-1"},
        {"atanh(x)", "x", "(1 - x^2)^-1"},
        {"Pi()", "x", "0"},
        {"EulerGamma()*x", "x", "EulerGamma()"},
        {"Erf(x)", "x", "2*sqrt(Pi())^-1*exp(-x^2)"},
        {"Int(sin(x)*x, x)", "x", "sin(x)*x"},
        {"y*Int(exp(x^2), x)", "y", "Int(exp(x^2), x)"},  // an iterated integral
        {"Polylog(2, x)", "x", "-log(1 - x)*x^-1"},
        {"Polylog(3, x)", "x", "Polylog(2, x)*x^-1"},
        {"BesselJ(0, x)", "x", "1/2*(BesselJ(-1, x) - BesselJ(1, x))"},
        {"BesselI(n, x)", "x", "1/2*(BesselI(n - 1, x) + BesselI(n + 1, x))"},
        {"abs(x)", "x", "sign(x)"},
        // terms that differ only in their coefficient are merged
        {"2*x*sin(x) + x^2*cos(x)", "x", "2*sin(x) + 4*x*cos(x) - x^2*sin(x)"},
        {"3*x^2*sin(x) + x^3*cos(x)", "x", "6*x*sin(x) + 6*x^2*cos(x) - x^3*sin(x)"},
        {"2*x*(1 + x) - x*(1 + x)", "x", "1 + 2*x"},  // a merged term that is a sum spreads out
        {"x*y + y*x", "x", "2*y"},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr got = differentiate(ctx, parse_text(ctx, c.f), c.var);
        EXPECT_EQ(got, parse_text(ctx, c.want)) << to_string(got);
    }
    // Successive variables: d/dy d/dx x^3*y^2.
    const Expr f = parse_text(ctx, "x^3*y^2");
    EXPECT_EQ(differentiate(ctx, differentiate(ctx, f, "x"), "y"), parse_text(ctx, "6*x^2*y"));
}

// No sum anywhere in e holds two terms that differ only in their numeric coefficient.
void expect_like_terms_merged(Context& ctx, const Expr& e) {
    if (e.kind() == ExprKind::Add) {
        std::vector<Expr> rests;
        for (const Expr& t : e.children()) {
            std::vector<Expr> other;
            if (t.kind() == ExprKind::Mul) {
                for (const Expr& f : t.children())
                    if (!f.is_number()) other.push_back(f);
            } else if (!t.is_number()) {
                other.push_back(t);
            }
            const Expr rest = ctx.mul(std::move(other));
            for (const Expr& seen : rests) EXPECT_NE(rest, seen) << "like terms in " << to_string(e);
            rests.push_back(rest);
        }
    }
    for (const Expr& c : e.children()) expect_like_terms_merged(ctx, c);
}

// Random sums of coefficient * polynomial * elementary function: the product rule gives the
// same term from several factors and summands, and the first and second derivatives must come
// out with those terms merged, and agree with central differences of the function.
TEST(Differentiate, RandomSumsComeOutCollected) {
    const char* coefficients[] = {"1", "2", "3", "-1", "-2", "1/2", "5/3"};
    const char* polynomials[] = {"1", "x", "x^2", "x^3", "(1 + x)", "(1 + x)^2", "(x^2 - 3)"};
    const char* functions[] = {"1",        "sin(x)",    "cos(x)",  "exp(x)",        "sin(x)^2",
                               "exp(-x)",  "cos(2*x)",  "atan(x)", "log(x^2 + 1)",  "sin(x)*cos(x)",
                               "sqrt(x^2 + 1)", "x*exp(x)"};
    std::mt19937_64 rng(testing::seed("Differentiate.RandomSumsComeOutCollected"));
    auto pick = [&](const auto& table) {
        return std::string(table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)]);
    };
    std::uniform_real_distribution<double> at(-2, 2);
    const int cases = 60 * testing::iterations();
    for (int n = 0; n < cases; ++n) {
        Context ctx;
        std::string text;
        const int terms = std::uniform_int_distribution<int>(1, 5)(rng);
        for (int t = 0; t < terms; ++t)
            text += (t ? " + " : "") + pick(coefficients) + "*" + pick(polynomials) + "*" + pick(functions);
        SCOPED_TRACE(text);
        const Expr f = parse_text(ctx, text);
        const Expr d1 = differentiate(ctx, f, "x");
        const Expr d2 = differentiate(ctx, d1, "x");
        expect_like_terms_merged(ctx, d1);
        expect_like_terms_merged(ctx, d2);
        for (int i = 0; i < 3; ++i) {
            const double x = at(rng);
            auto fx = [&](double v) { return eval_double(f, {{"x", v}}); };
            const double h1 = 1e-5, h2 = 1e-3;
            const double fd1 = (fx(x + h1) - fx(x - h1)) / (2 * h1);
            const double fd2 = (fx(x + h2) - 2 * fx(x) + fx(x - h2)) / (h2 * h2);
            const double got1 = eval_double(d1, {{"x", x}}), got2 = eval_double(d2, {{"x", x}});
            EXPECT_NEAR(got1, fd1, 1e-6 * (1 + std::fabs(fd1))) << "x = " << x << ": " << to_string(d1);
            EXPECT_NEAR(got2, fd2, 1e-4 * (1 + std::fabs(fd2))) << "x = " << x << ": " << to_string(d2);
        }
    }
}

TEST(Differentiate, CallsWithoutRuleRaise) {
    const char* cases[] = {"atan2(y, x)", "floor(x)", "Heaviside(x)", "floor(y)", "x + LambertW(x)",
                           "Int(x, y)", "BesselJ(x, 2)", "Polylog(x, 1/2)", "Int(floor(x), x)"};
    Context ctx;
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        try {
            differentiate(ctx, parse_text(ctx, c), "x");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 400);
            EXPECT_STREQ(e.what(), "derivative rule not implemented for Function");
        }
    }
}

TEST(Differentiate, SecondRequestComesFromTheCache) {
    Context ctx;
    const Expr f = parse_text(ctx, "sin(x)*exp(x^2) + log(x)");
    const Expr d1 = differentiate(ctx, f, "x");
    const Expr d2 = differentiate(ctx, f, "x");
    EXPECT_EQ(d1.get(), d2.get());
    // The same expression in another variable is a different entry.
    EXPECT_EQ(differentiate(ctx, f, "y"), ctx.zero());
}

// The distinct-node count that bounds a derivative's size, against a plain set of the nodes, on
// expressions below and past the nodes a walk keeps inline; past the limit it only says "more".
TEST(Differentiate, DagSizeCountsSharedNodesOnce) {
    Context ctx;
    const Expr shared = ctx.pow(ctx.add({ctx.make_symbol("y"), ctx.make_symbol("z")}), ctx.make_integer(3));
    for (int n : {1, 10, 30, 100}) {
        SCOPED_TRACE(n);
        std::vector<Expr> terms;
        for (int i = 0; i < n; ++i)
            terms.push_back(ctx.mul({ctx.make_symbol("x" + std::to_string(i)), shared}));
        const Expr e = ctx.add(terms);
        std::set<const ExprNode*> nodes;
        std::vector<const Expr*> stack{&e};
        while (!stack.empty()) {
            const Expr* x = stack.back();
            stack.pop_back();
            if (!nodes.insert(x->get()).second) continue;
            for (const Expr& c : x->children()) stack.push_back(&c);
        }
        EXPECT_EQ(dag_size(e, 1u << 20), nodes.size());
        EXPECT_GT(dag_size(e, nodes.size() - 1), nodes.size() - 1);
    }
}

// The derivative of a long product is a sum of as many long products: building it, measuring it
// and printing it each read the clock, so that past the limit every one of them ends with
// Error 304 rather than running to its end.
TEST(Differentiate, LongProductStepsEndAtTheWallClockLimit) {
    Context ctx;
    std::string text = "(x - 1)";
    for (int k = 2; k <= 300; ++k) text += "*(x - " + std::to_string(k) + ")";
    const Expr f = parse_text(ctx, text);
    const Expr d = differentiate(ctx, f, "x");
    const Expr g = parse_text(ctx, text + "*(x + 1)");
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"differentiate", [&] { (void)differentiate(ctx, g, "x"); }},
        {"dag_size", [&] { (void)dag_size(d, 1u << 30); }},
        {"tree_size", [&] { (void)tree_size(d, 1u << 30); }},
        {"to_string", [&] { (void)to_string(d); }},
        {"append_infix", [&] {
             std::string out = "[";
             append_infix(out, d);
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        try {
            const ScopedWallClockLimit limit(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            step();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrWallClock) << e.what();
        }
    }
}

// The derivative of a long product writes out as many products as it has factors, each as long:
// a product of 1000 factors gives a million factor places, which count in the command's memory
// budget (hessian of a product of 1500 factors held a gigabyte under a 200 MB setting). Under a
// larger limit the same derivative is built, and its value at a point checks it.
TEST(Differentiate, LongProductsChargeTheirDerivativeToTheMemoryBudget) {
    Context ctx;
    std::string text = "(x - 1)";
    for (int k = 2; k <= 1000; ++k) text += "*(x - " + std::to_string(k) + ")";
    const Expr f = parse_text(ctx, text);
    {
        MemoryAccount account;
        account.limit = std::uint64_t{4} << 20;
        const MemoryAccountAdoption armed(&account);
        try {
            (void)differentiate(ctx, f, "x");
            ADD_FAILURE() << "no error past the limit";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
            EXPECT_STREQ(e.what(), "memory limit of 4 MB reached (derivative of a product)");
        }
        EXPECT_EQ(account.used.load(), 0u);
    }
    MemoryAccount account;
    account.limit = std::uint64_t{1} << 30;
    const MemoryAccountAdoption armed(&account);
    const Expr d = differentiate(ctx, f, "x");
    // At x = 1 only the term without (x - 1) is left: (1 - 2)*(1 - 3)*...*(1 - 1000) = -999!.
    Rational at_one = Rational::one();
    for (int k = 2; k <= 1000; ++k) at_one = at_one * Rational::from_int64(1 - k);
    EXPECT_EQ(substitute_symbol(ctx, d, "x", ctx.one()), ctx.make_number(at_one));
}

TEST(Gradient, HessianJacobianShapesAndEntries) {
    Context ctx;
    const Expr f = parse_text(ctx, "x^2*y");
    const ExprMatrix h = compute_hessian(ctx, f, {"x", "y"});
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0][0], parse_text(ctx, "2*y"));
    EXPECT_EQ(h[0][1], parse_text(ctx, "2*x"));
    EXPECT_EQ(h[1][0], parse_text(ctx, "2*x"));
    EXPECT_EQ(h[1][1], ctx.zero());

    const ExprMatrix j = compute_jacobian(ctx, {parse_text(ctx, "x*y"), parse_text(ctx, "x + y")}, {"x", "y"});
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0], (ExprRow{parse_text(ctx, "y"), parse_text(ctx, "x")}));
    EXPECT_EQ(j[1], (ExprRow{ctx.one(), ctx.one()}));

    const ExprRow g = compute_gradient(ctx, f, {"x", "x", "z"});
    EXPECT_EQ(g, (ExprRow{parse_text(ctx, "2*x*y"), parse_text(ctx, "2*x*y"), ctx.zero()}));

    EXPECT_TRUE(compute_gradient(ctx, f, {}).empty());
    EXPECT_TRUE(compute_hessian(ctx, f, {}).empty());
    const ExprMatrix empty_rows = compute_jacobian(ctx, {f, f}, {});
    ASSERT_EQ(empty_rows.size(), 2u);
    EXPECT_TRUE(empty_rows[0].empty() && empty_rows[1].empty());
    EXPECT_TRUE(compute_jacobian(ctx, {}, {"x"}).empty());

    // One entry without a rule fails the whole matrix.
    EXPECT_THROW(compute_hessian(ctx, parse_text(ctx, "x + y*floor(y)"), {"x", "y"}), Error);
    EXPECT_THROW(compute_gradient(ctx, parse_text(ctx, "x + floor(y)"), {"x", "y"}), Error);
}

// Mixed partials of a dense polynomial agree once read as polynomials.
TEST(Gradient, HessianOfPolynomialIsSymmetric) {
    Context ctx;
    const std::vector<std::string> vars{"a", "b", "c", "d"};
    const Expr f = parse_text(ctx, "(a + 2*b - c*d + 1)^4*(a*b - d^2)^2 + a^3*c^5");
    const ExprMatrix h = compute_hessian(ctx, f, vars);
    for (std::size_t i = 0; i < vars.size(); ++i)
        for (std::size_t k = 0; k < i; ++k) {
            const auto p = expr_to_poly(ctx, h[i][k], vars), q = expr_to_poly(ctx, h[k][i], vars);
            ASSERT_TRUE(p && q);
            EXPECT_EQ(*p, *q) << vars[i] << vars[k];
        }
}

}  // namespace
}  // namespace orvanel
