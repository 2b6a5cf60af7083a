#pragma once
// Helpers of the integration tests: parsing, the derivative oracle (an antiderivative must
// differentiate back to its integrand, exactly after simplification or numerically at random
// points of both signs), and tables of rule cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calculus/calculus_testing.h"
#include "integrate/integration_result.h"
#include "kernel/context.h"
#include "kernel/expr.h"

namespace orvanel::testing {

// parse_text, iterations and seed come from the calculus tests' helpers.

/// Empty when d/dvar F equals f: their difference expands to 0, or they agree to a relative
/// 1e-7 at at least three of up to forty random points (the variable drawn from [-4, 4], then
/// (0, 3); other symbols from [-2, 2] without a neighbourhood of 0); otherwise the reason. A
/// point where either side is not a finite real number is skipped.
std::string derivative_mismatch(Context& ctx, const Expr& F, const Expr& f, const std::string& var,
                                std::mt19937_64& rng);

/// One case of a rule table: the rule, the integrand in x, and either the printed answer and the
/// rule's text, or nullptr for "declines".
struct RuleCase {
    IntegrationRule rule;
    const char* integrand;
    const char* answer;
    const char* text = nullptr;
};

/// Runs each case in a fresh trace: a declining case must decline; an answering one must answer
/// with ok, without the non-elementary flag, with exactly the printed answer and text, and
/// differentiate back to its integrand.
void check_rule_cases(const std::vector<RuleCase>& cases, const char* test_name);

}  // namespace orvanel::testing
