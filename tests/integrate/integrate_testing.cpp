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
    for (int i = 0; i < 40 && agreements < 3; ++i) {
        std::map<std::string, double> at;
        for (const std::string& n : names) {
            if (n == var) {
                at[n] = i < 20 ? wide(rng) : positive(rng);
            } else {
                at[n] = (negative(rng) ? -1 : 1) * parameter(rng);
            }
        }
        const double d = eval_double(D, at), g = eval_double(f, at);
        if (!std::isfinite(d) || !std::isfinite(g)) continue;
        if (std::fabs(d - g) > 1e-7 * std::fmax(1.0, std::fmax(std::fabs(d), std::fabs(g)))) {
            return "d/d" + var + " " + to_string(F) + " = " + to_string(D) + " is " + std::to_string(d) + " but " +
                   to_string(f) + " is " + std::to_string(g) + " at " + var + " = " + std::to_string(at[var]);
        }
        ++agreements;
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
