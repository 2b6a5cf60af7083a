#include "integrate_testing.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include "calculus/differentiate.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "simplify/collect.h"

// The independent double evaluator of the calculus tests judges the engine here too.
#include "calculus/calculus_testing.cpp"

namespace orvanel::testing {

std::string derivative_mismatch(Context& ctx, const Expr& F, const Expr& f, const std::string& var,
                                std::mt19937_64& rng) {
    Expr D;
    try {
        D = differentiate(ctx, F, var);
    } catch (const Error& e) {
        return std::string("no derivative: ") + e.what();
    }
    try {
        const Expr diff = expand_and_collect(ctx, ctx.add({D, ctx.mul({ctx.make_integer(-1), f})}), 5000);
        if (diff.is_number() && diff.to_rational().is_zero()) return "";
    } catch (const Error&) {
    }
    std::set<std::string> names;
    names.merge(symbol_names(D));
    names.merge(symbol_names(f));
    names.erase("e");
    names.erase("E");
    names.erase("pi");
    names.erase("Pi");
    names.insert(var);
    std::uniform_real_distribution<double> wide(-4, 4), positive(0.05, 3), parameter(0.3, 2);
    std::bernoulli_distribution negative(0.5);
    int agreements = 0;
    std::string mismatch;
    // Compares both sides at one point: false on a disagreement (described in mismatch).
    const auto agrees_at = [&](std::map<std::string, double>& at) {
        const double d = eval_double(D, at), g = eval_double(f, at);
        if (!std::isfinite(d) || !std::isfinite(g)) return true;
        if (std::fabs(d - g) > 1e-7 * std::fmax(1.0, std::fmax(std::fabs(d), std::fabs(g)))) {
            mismatch = "d/d" + var + " " + to_string(F) + " = " + to_string(D) + " is " + std::to_string(d) + " but " +
                       to_string(f) + " is " + std::to_string(g) + " at " + var + " = " + std::to_string(at[var]);
            return false;
        }
        ++agreements;
        return true;
    };
    const auto draw_parameters = [&](std::map<std::string, double>& at) {
        for (const std::string& n : names)
            if (n != var) at[n] = (negative(rng) ? -1 : 1) * parameter(rng);
    };
    for (int i = 0; i < 40 && agreements < 3; ++i) {
        std::map<std::string, double> at;
        for (const std::string& n : names) {
            if (n == var) {
                at[n] = i < 20 ? wide(rng) : positive(rng);
            } else {
                at[n] = (negative(rng) ? -1 : 1) * parameter(rng);
            }
        }
        if (!agrees_at(at)) return mismatch;
    }
    if (agreements < 3) {
        // A narrow or distant real domain the draws above missed (atanh(5*x + 3/4) lives on
        // an interval of width 2/5, atanh(x/4 - 5) on (16, 24)): with the parameters fixed,
        // both sides are scanned on a grid of step 1/50 over [-64, 64], and points are drawn
        // inside the grid cells where both are defined at either end.
        std::map<std::string, double> at;
        draw_parameters(at);
        constexpr int kCells = 6400;
        const auto grid = [](int j) { return -64.0 + 128.0 * j / kCells; };
        const auto defined = [&](double x) {
            at[var] = x;
            return std::isfinite(eval_double(D, at)) && std::isfinite(eval_double(f, at));
        };
        std::vector<int> cells;
        bool left = defined(grid(0));
        for (int j = 0; j < kCells; ++j) {
            const bool right = defined(grid(j + 1));
            if (left && right) cells.push_back(j);
            left = right;
        }
        for (int i = 0; i < 40 && agreements < 3 && !cells.empty(); ++i) {
            const int j = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng)];
            at[var] = std::uniform_real_distribution<double>(grid(j), grid(j + 1))(rng);
            if (!agrees_at(at)) return mismatch;
        }
    }
    return agreements >= 3 ? "" : "too few points where both sides are defined";
}

void check_rule_cases(const std::vector<RuleCase>& cases, const char* test_name) {
    Context ctx;
    std::mt19937_64 rng(seed(test_name));
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = parse_text(ctx, c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        if (!c.answer) {
            EXPECT_FALSE(r.has_value()) << "answered " << to_string(r->antiderivative);
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->ok);
        EXPECT_FALSE(r->non_elementary);
        EXPECT_EQ(to_string(r->antiderivative), c.answer);
        if (c.text) {
            EXPECT_EQ(r->text, c.text);
        }
        EXPECT_EQ(derivative_mismatch(ctx, r->antiderivative, f, "x", rng), "");
    }
}

}  // namespace orvanel::testing
