// Routines the engine hands work to, and the matchers the rules share.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "integrate/engine_routines.h"
#include "integrate/rule_matchers.h"
#include "integrate_testing.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "poly/resultant.h"

namespace orvanel {
namespace {

using testing::parse_text;

TEST(EngineRoutines, RewriteTrigAsSinCos) {
    Context ctx;
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"tan(x)^2", "sin(x)^2*cos(x)^-2"},
        {"sec(2*x)", "cos(2*x)^-1"},
        {"csc(x) + cot(x)", "sin(x)^-1 + sin(x)^-1*cos(x)"},
        {"tan(x)^y", "(cos(x)^-1*sin(x))^y"},
        {"tan(x) + 1", "1 + cos(x)^-1*sin(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_string(rewrite_trig_as_sin_cos(ctx, parse_text(ctx, c.in))), c.out);
    }
    // Nothing to rewrite: the very node comes back; a call is not looked into.
    for (const char* same : {"exp(tan(x))", "x^2 + sin(x)", "y"}) {
        const Expr e = parse_text(ctx, same);
        EXPECT_EQ(rewrite_trig_as_sin_cos(ctx, e).get(), e.get()) << same;
    }
}

TEST(EngineRoutines, FindSqrtOfQuadratic) {
    Context ctx;
    struct Case {
        const char* in;
        const char* a;
        const char* b;
        const char* c;
        const char* root;  // nullptr: none
    };
    const Case cases[] = {
        {"x*sqrt(x^2 + 2*x + 5)", "1", "2", "5", "sqrt(5 + x^2 + 2*x)"},
        {"sqrt(x) + sqrt(x^2 + 1)", "1", "0", "1", "sqrt(1 + x^2)"},
        {"sqrt(3*x^2 - x/2)", "3", "-1/2", "0", "sqrt(-1/2*x + 3*x^2)"},
        {"sqrt(1 + x)", "0", "1", "1", "sqrt(1 + x)"},
        // a radicand with a term of another shape is no quadratic; the search goes inside it
        {"sqrt(y + sqrt(x^2 - 1))", "1", "0", "-1", "sqrt(-1 + x^2)"},
        {"sqrt(x^3 + 1)", nullptr, nullptr, nullptr, nullptr},
        {"sqrt(y + z)", nullptr, nullptr, nullptr, nullptr},
        {"x^2 + 1", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto found = find_sqrt_of_quadratic(parse_text(ctx, c.in), "x");
        if (!c.root) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->a.to_string(), c.a);
        EXPECT_EQ(found->b.to_string(), c.b);
        EXPECT_EQ(found->c.to_string(), c.c);
        EXPECT_EQ(to_string(found->root), c.root);
    }
}

TEST(EngineRoutines, ResultantModPrimeEdgeCases) {
    const std::int64_t p = 2147483647;
    EXPECT_EQ(resultant_mod_prime({p - 1, 1}, {p - 2, 1}, p), p - 1);  // Res(x-1, x-2) = -1
    EXPECT_EQ(resultant_mod_prime({5}, {1, 2, 3}, p), 25);              // c^deg
    EXPECT_EQ(resultant_mod_prime({p - 1, 0, 1}, {1, 1}, p), 0);        // common factor x + 1
    EXPECT_EQ(resultant_mod_prime({}, {1, 1}, p), 0);
    EXPECT_EQ(resultant_mod_prime({0, 0}, {1, 1}, p), 0);
    // A shorter first argument with both degrees odd: the negated value of the swap.
    const std::int64_t swapped = resultant_mod_prime({1, 0, 0, 1}, {2, 1}, p);
    EXPECT_EQ(resultant_mod_prime({2, 1}, {1, 0, 0, 1}, p), -swapped);
}

// Against the exact resultant (Sylvester determinant) reduced modulo each prime.
TEST(EngineRoutines, ResultantModPrimeAgreesWithExactResultant) {
    std::mt19937_64 rng(testing::seed("EngineRoutines.ResultantModPrimeAgreesWithExactResultant"));
    std::uniform_int_distribution<int> coefficient(-9, 9), degree(0, 6);
    const std::int64_t primes[] = {2147483629, 2147483647, 2147483587, 101, 2};
    for (int round = 0; round < 40 * testing::iterations(); ++round) {
        std::vector<std::int32_t> a(degree(rng) + 1), b(degree(rng) + 1);
        for (auto& c : a) c = coefficient(rng);
        for (auto& c : b) c = coefficient(rng);
        a.back() = a.back() == 0 ? 1 : a.back();
        b.back() = b.back() == 0 ? 1 : b.back();
        PolyQ A(default_variables(), Rational()), B(default_variables(), Rational());
        for (std::size_t i = 0; i < a.size(); ++i) A.add_term(Monomial({static_cast<int>(i)}), Rational(a[i]));
        for (std::size_t i = 0; i < b.size(); ++i) B.add_term(Monomial({static_cast<int>(i)}), Rational(b[i]));
        const Rational exact = poly_resultant(A, B);
        for (const std::int64_t p : primes) {
            std::vector<std::int64_t> va, vb;
            for (int c : a) va.push_back(((c % p) + p) % p);
            for (int c : b) vb.push_back(((c % p) + p) % p);
            if (va.back() == 0 || vb.back() == 0) continue;  // the degree drops modulo p
            mpz_class expected = exact.num() % p;
            if (expected < 0) expected += p;
            std::int64_t got = resultant_mod_prime(va, vb, p);
            if (got < 0) got += p;
            EXPECT_EQ(got, expected.get_si()) << "p = " << p << ", round " << round;
        }
    }
}

TEST(EngineRoutines, ReduceExactSquareRoots) {
    Context ctx;
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"sqrt(9/4)", "3/2"},           {"sqrt(8)", "sqrt(8)"},
        {"sqrt(0)", "sqrt(0)"},         {"sqrt(-4)", "sqrt(-4)"},
        {"sqrt(9/4)*x + sqrt(x)", "3/2*x + sqrt(x)"},
        {"sqrt(x + sqrt(9/4))", "sqrt(3/2 + x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_string(reduce_exact_square_roots(ctx, parse_text(ctx, c.in))), c.out);
    }
}

TEST(EngineRoutines, RadicalTests) {
    Context ctx;
    for (const char* yes : {"sqrt(x)", "x^(1/2)", "x^(-1/2)", "sqrt(x)^3", "sqrt(x)^(-1)"})
        EXPECT_TRUE(is_sqrt_var_power("x", parse_text(ctx, yes))) << yes;
    for (const char* no : {"x^(3/2)", "sqrt(y)", "sqrt(2*x)", "x"})
        EXPECT_FALSE(is_sqrt_var_power("x", parse_text(ctx, no))) << no;
    struct Case {
        const char* in;
        const char* a;
    };
    const Case cases[] = {{"3 - x", "3"},     {"1/2 - x", "1/2"}, {"-3 - x", "0"}, {"3 + x", "0"},
                          {"3 - 2*x", "0"},   {"3 - x - y", "0"}, {"x", "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(match_constant_minus_var("x", parse_text(ctx, c.in)).to_string(), c.a) << c.in;
}

TEST(RuleMatchers, LinearArgument) {
    Context ctx;
    struct Case {
        const char* in;
        const char* c;  // nullptr: not linear
        const char* d;
    };
    const Case cases[] = {
        {"x", "1", "0"},           {"3*x", "3", "0"},   {"a*x", "a", "0"},
        {"x + 2", "1", "2"},       {"2*x + 3*y + 1", "2", "1 + 3*y"},
        {"a*x + b*x", "b + a", "0"},
        {"x^2", nullptr, nullptr}, {"5", nullptr, nullptr}, {"y", nullptr, nullptr},
        {"y + 1", nullptr, nullptr}, {"sin(x)", nullptr, nullptr}, {"x*sin(x)", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto m = match_linear_argument(ctx, parse_text(ctx, c.in), "x");
        if (!c.c) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(to_string(m->coefficient), c.c);
        EXPECT_EQ(to_string(m->offset), c.d);
    }
}

TEST(RuleMatchers, ConstantRatio) {
    Context ctx;
    struct Case {
        const char* p;
        const char* q;
        const char* c;  // nullptr: none
    };
    const Case cases[] = {
        {"2*x", "x", "2"},
        {"-cos(x)", "cos(x)", "-1"},
        {"sin(x)", "sin(x)", "1"},
        {"6*x^2 + 4", "3*x^2 + 2", "2"},
        {"2*x^2 + 3", "x^2", nullptr},
        {"3", "1", nullptr},
        {"x*y", "x", nullptr},
        {"x^2 + x", "x^2 + 2*x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.p) + " / " + c.q);
        const auto r = constant_ratio(ctx, parse_text(ctx, c.p), parse_text(ctx, c.q), "x");
        if (!c.c) {
            EXPECT_FALSE(r.has_value());
        } else {
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->to_string(), c.c);
        }
    }
}

TEST(RuleMatchers, ArcsineRadicals) {
    Context ctx;
    struct Case {
        const char* in;
        bool sqrt_var;
        const char* a;
    };
    const Case cases[] = {
        {"(2 - x)^(-1/2)", false, "2"},
        {"(x - 2)^(-1/2)", false, "0"},
        {"(sqrt(x)*sqrt(3 - x))^(-1)", true, "3"},
        {"sqrt(5 - x)^(-1)", false, "5"},
        {"sqrt(x)", true, "0"},
        {"(x*(1 - x))^(-1)", false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        ArcsineRadicals found;
        scan_arcsine_radicals("x", parse_text(ctx, c.in), found);
        EXPECT_EQ(found.saw_sqrt_var, c.sqrt_var);
        EXPECT_EQ(found.a.to_string(), c.a);
    }
}

}  // namespace
}  // namespace orvanel
