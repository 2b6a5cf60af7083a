#include "test_seed.h"
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "kernel/printer_infix.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
#include "simplify/simplify_testing.h"
#include "simplify/substitute.h"

namespace orvanel {
namespace {

using testing::expect_texts;
using testing::iterations;
using testing::parse_text;
using testing::TextCase;

// The expansion written out the plain way: every product formed in list order with its own
// Context::mul, no sharing of equal products. Checks the list (order and elements) of
// expand_terms, which forms each distinct product once.
std::vector<Expr> reference_terms(Context& ctx, const Expr& e) {
    auto distribute = [&](const std::vector<Expr>& l, const std::vector<Expr>& f) {
        std::vector<Expr> out;
        for (const Expr& r : l)
            for (const Expr& s : f) out.push_back(ctx.mul({r, s}));
        return out;
    };
    switch (e.kind()) {
        case ExprKind::Add: {
            std::vector<Expr> out;
            for (const Expr& t : e.children())
                for (Expr& u : reference_terms(ctx, t)) out.push_back(std::move(u));
            return out;
        }
        case ExprKind::Mul: {
            std::vector<Expr> l{ctx.one()};
            for (const Expr& f : e.children()) l = distribute(l, reference_terms(ctx, f));
            return l;
        }
        case ExprKind::Pow: {
            const Expr& b = e.children()[0];
            const Expr& x = e.children()[1];
            if (b.kind() == ExprKind::Add && x.kind() == ExprKind::Integer && sgn(x.integer_value()) >= 0) {
                const long n = x.integer_value().get_si();
                if (b.children().size() == 2 && n >= 6 && n <= 100) {
                    std::vector<Expr> sum;
                    mpz_class c;
                    for (long j = 0; j <= n; ++j) {
                        mpz_bin_uiui(c.get_mpz_t(), n, j);
                        sum.push_back(ctx.mul({ctx.make_integer(c), ctx.pow(b.children()[0], ctx.make_integer(n - j)),
                                               ctx.pow(b.children()[1], ctx.make_integer(j))}));
                    }
                    return {ctx.add(std::move(sum))};
                }
                std::vector<Expr> base = reference_terms(ctx, b);
                std::vector<Expr> l{ctx.one()};
                for (long k = 0; k < n; ++k) l = distribute(l, base);
                return l;
            }
            break;
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function: break;
    }
    std::vector<Expr> kids;
    for (const Expr& c : e.children()) kids.push_back(ctx.add(reference_terms(ctx, c)));
    return {ctx.rebuild(e, std::move(kids))};
}

// Random expressions over x, y, z: sums, products, small powers of sums (also in the binomial
// range), nested a few levels; unless polynomial, also negative fractional powers and sines.
class RandomExpr {
public:
    RandomExpr(Context& ctx, std::uint64_t seed, bool polynomial)
        : ctx_(ctx), rng_(seed), pick_(0, polynomial ? 7 : 9) {}

    Expr make(int depth) {
        const int pick = depth <= 0 ? 0 : pick_(rng_);
        switch (pick) {
            case 0:
            case 1: return leaf();
            case 2:
            case 3: return ctx_.add(list(depth));
            case 4:
            case 5: return ctx_.mul(list(depth));
            case 6: {
                std::uniform_int_distribution<int> n(0, 3);
                return ctx_.pow(two_term_sum(depth), ctx_.make_integer(n(rng_)));
            }
            case 7: {
                std::uniform_int_distribution<int> n(6, 8);
                return ctx_.pow(two_term_sum(1), ctx_.make_integer(n(rng_)));
            }
            case 8: return ctx_.pow(make(depth - 1), ctx_.make_number(testing::q(-1, 2)));
            default: return ctx_.make_function("sin", {make(depth - 1)});
        }
    }

private:
    Expr leaf() {
        std::uniform_int_distribution<int> which(0, 4);
        static const char* const names[] = {"x", "y", "z"};
        const int w = which(rng_);
        if (w < 3) return ctx_.make_symbol(names[w]);
        std::uniform_int_distribution<long> num(-5, 5), den(1, 3);
        return ctx_.make_number(testing::q(num(rng_), den(rng_)));
    }
    std::vector<Expr> list(int depth) {
        std::uniform_int_distribution<int> n(2, 3);
        std::vector<Expr> v;
        for (int k = n(rng_); k > 0; --k) v.push_back(make(depth - 1));
        return v;
    }
    Expr two_term_sum(int depth) {
        for (;;) {
            Expr s = ctx_.add({make(depth - 1), make(depth - 1)});
            if (s.kind() == ExprKind::Add && s.children().size() == 2) return s;
        }
    }

    Context& ctx_;
    std::mt19937_64 rng_;
    std::uniform_int_distribution<int> pick_;
};

// e at x, y, z set to random rationals; equal values of two forms of one expression.
class PointCheck {
public:
    explicit PointCheck(std::uint64_t seed) : rng_(seed) {}
    std::unordered_map<std::string, Expr> point(Context& ctx) {
        std::uniform_int_distribution<long> num(-40, 40), den(1, 9);
        std::unordered_map<std::string, Expr> m;
        for (const char* v : {"x", "y", "z"}) m[v] = ctx.make_number(testing::q(num(rng_), den(rng_)));
        return m;
    }

private:
    std::mt19937_64 rng_;
};

std::uint64_t fresh_seed(const char* test) {
    const std::uint64_t s = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] " << test << " " << s << "\n";
    return s;
}

TEST(Expand, KnownExpansions) {
    Context ctx;
    const TextCase cases[] = {
        {"(x+y)^6", "x^6 + 6*x^5*y + 15*x^4*y^2 + 20*x^3*y^3 + 15*x^2*y^4 + 6*x*y^5 + y^6"},
        {"(x-1)^7", "x^7 - 7*x^6 + 21*x^5 - 35*x^4 + 35*x^3 - 21*x^2 + 7*x - 1"},
        // Distribution leaves like terms apart; the sum does not merge them.
        {"(x+1)^2", "x^2 + x + x + 1"},
        {"(a+b)*(c+d)", "a*c + a*d + b*c + b*d"},
        // The binomial sum is one term of the product's list: 2 is not distributed over it.
        {"2*(x+y)^6", "2*(x^6 + 6*x^5*y + 15*x^4*y^2 + 20*x^3*y^3 + 15*x^2*y^4 + 6*x*y^5 + y^6)"},
        // Function arguments and the bases of other powers are expanded, the powers kept.
        {"sin(x*(x+1))", "sin(x^2 + x)"},
        {"(x*(x+1)+1)^(1/2)", "(x^2 + x + 1)^(1/2)"},
        {"(x*(x+1)+1)^(-2)", "(x^2 + x + 1)^(-2)"},
        {"(x+1)^y", "(x+1)^y"},
        {"x", "x"},
        {"7/3", "7/3"},
    };
    expect_texts(ctx, std::begin(cases), std::end(cases), [&](const Expr& e) { return expand_expression(ctx, e, 10000); });
}

TEST(Expand, ExpandAndCollect) {
    Context ctx;
    const TextCase cases[] = {
        {"(x+1)^2 - x^2", "2*x + 1"},
        {"(x+1)^2", "x^2 + 2*x + 1"},
        {"(x+y)^2 - (x-y)^2", "4*x*y"},
        {"(x+1)^3 - (x-1)^3 - 6*x^2", "2"},
        {"(a+b)*(a-b) + b^2", "a^2"},
        {"(x+y+z)^2 - x^2 - y^2 - z^2", "2*x*y + 2*x*z + 2*y*z"},
        {"(1+x+y+z)^8 - (1+x+y+z)^8", "0"},
    };
    expect_texts(ctx, std::begin(cases), std::end(cases),
                 [&](const Expr& e) { return expand_and_collect(ctx, e, 100000); });
}

// The limit counts unmerged terms; a list may hold exactly max_terms of them.
TEST(Expand, TermLimit) {
    Context ctx;
    struct Case {
        const char* in;
        std::uint64_t fits;  // smallest limit that passes
    };
    const Case cases[] = {
        {"(x+1)^2", 4},           {"(x+y+z)^6", 729},  {"(a+b)*(c+d)*(e+f)", 8},
        {"(x+1)^2 + (y+1)^2", 8}, {"sin((x+1)^2)", 4}, {"(x+y)^5", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const Expr e = parse_text(ctx, c.in);
        EXPECT_NO_THROW(expand_expression(ctx, e, c.fits));
        try {
            expand_expression(ctx, e, c.fits - 1);
            ADD_FAILURE() << "no error at limit " << c.fits - 1;
        } catch (const Error& err) {
            EXPECT_EQ(err.code(), kErrLimit);
            EXPECT_STREQ(err.what(), "expansion term limit exceeded");
        }
    }
    // The binomial shortcut makes one term, which no limit refuses.
    EXPECT_NO_THROW(expand_expression(ctx, parse_text(ctx, "(x+y)^6"), 0));
}

// Exponents beyond the binomial range double the list at every step: the limit stops them,
// at once for exponents that no list could reach.
TEST(Expand, LargeExponentsStopAtTheLimit) {
    Context ctx;
    for (const char* in : {"(x+y)^101", "(x+y)^1000000", "(x+y+z)^40", "(x+y)^(2^40)", "(x+y)^(10^30)"}) {
        SCOPED_TRACE(in);
        EXPECT_THROW(expand_expression(ctx, parse_text(ctx, in), 100000), Error);
    }
    // The binomial range ends at 100.
    const Expr e = expand_expression(ctx, parse_text(ctx, "(x+y)^100"), 1);
    ASSERT_EQ(e.kind(), ExprKind::Add);
    EXPECT_EQ(e.children().size(), 101u);
}

TEST(Expand, TermListMatchesPlainDistribution) {
    Context ctx;
    const std::uint64_t seed = fresh_seed("Expand.TermListMatchesPlainDistribution");
    RandomExpr gen(ctx, seed, false);
    for (int i = 0; i < 60 * iterations(); ++i) {
        const Expr e = gen.make(4);
        SCOPED_TRACE(to_string(e));
        std::vector<Expr> got;
        try {
            got = expand_terms(ctx, e, 3000);
        } catch (const Error& err) {
            // Past the limit the plain form is not built; other errors (0^-1) are the kernel's.
            if (err.code() != kErrLimit) {
                EXPECT_THROW(reference_terms(ctx, e), Error);
            }
            continue;
        }
        const std::vector<Expr> want = reference_terms(ctx, e);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(to_string(got[k]), to_string(want[k])) << k;
    }
}

// The expanded and the collected forms take the value of the input at random rational points.
TEST(Expand, ValuesAtRationalPoints) {
    Context ctx;
    const std::uint64_t seed = fresh_seed("Expand.ValuesAtRationalPoints");
    RandomExpr gen(ctx, seed, true);
    PointCheck points(seed + 1);
    for (int i = 0; i < 60 * iterations(); ++i) {
        const Expr e = gen.make(4);
        SCOPED_TRACE(to_string(e));
        Expr expanded, collected;
        try {
            expanded = expand_expression(ctx, e, 1000);
            collected = expand_and_collect(ctx, e, 1000);
        } catch (const Error& err) {
            EXPECT_EQ(err.code(), kErrLimit);
            continue;
        }
        // Collected: no two terms share their non-numeric part.
        if (collected.kind() == ExprKind::Add) {
            std::vector<Expr> rests;
            for (const Expr& t : collected.children()) {
                auto [k, rest] = split_coefficient(ctx, t);
                EXPECT_FALSE(k.is_zero());
                for (const Expr& r : rests) EXPECT_NE(r, rest) << to_string(collected);
                rests.push_back(rest);
            }
        }
        for (int k = 0; k < 2; ++k) {
            const auto at = points.point(ctx);
            const Expr want = substitute_map(ctx, e, at);
            ASSERT_TRUE(want.is_number()) << to_string(want);
            EXPECT_EQ(to_string(substitute_map(ctx, expanded, at)), to_string(want));
            EXPECT_EQ(to_string(substitute_map(ctx, collected, at)), to_string(want));
        }
    }
}

}  // namespace
}  // namespace orvanel
