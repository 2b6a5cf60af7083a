#pragma once
// The ordered table of integration rules and its dispatcher.
//
// How a rule family plugs in: every rule of the table is declared below and
// referenced by the table in rule_table.cpp, so the table never changes shape.
// Each rule is defined (same name, IntegrationRule signature) in its family's
// own file, src/integrate/rules_<family>.cpp; matchers shared by several rules
// go to rule_matchers.h, and each family has its table of cases under
// tests/integrate/. The index is the priority: a lower entry
// answers first, and an engaged result of any kind ends the walk. Rules return
// their closed forms unsimplified (the driver tidies them); the entry checks
// every answer by differentiation, so a faulty closed form ends as Int(f, x).
#include <array>
#include <cstddef>
#include <string>

#include "integrate/integration_result.h"

namespace orvanel {

class Context;

/// One row of the table: the rule and its name (for traces and tests).
struct RuleEntry {
    const char* name;
    IntegrationRule rule;
};

inline constexpr std::size_t kIntegrationRuleCount = 80;

/// The table, entry 0 first. Built at compile time; the order is part of the behaviour.
extern const std::array<RuleEntry, kIntegrationRuleCount> integration_rules;

/// Calls the entries in index order with the same integrand handle and returns the first
/// engaged record unchanged, whatever its flags; with none, {ok false, null, "no basic rule
/// matched", false}. No simplification, no depth count. An Error raised by a rule counts as
/// that rule declining and the walk goes on, except the wall-clock Error 304, which passes
/// through.
IntegrationResult apply_integration_rules(Context& ctx, Expr integrand, const std::string& var);

// ---- the rules, by table entry ----------------------------------------------------------
#define ORVANEL_DECLARE_RULE(name) \
    std::optional<IntegrationResult> name(Context& ctx, const Expr& integrand, const std::string& var);

ORVANEL_DECLARE_RULE(integrate_odd_trig_power_quotient)                   //  0
ORVANEL_DECLARE_RULE(integrate_sin_squared_over_cos_cubed)                //  1
ORVANEL_DECLARE_RULE(integrate_odd_trig_power_over_square)                //  2
ORVANEL_DECLARE_RULE(integrate_constant_and_power)                        //  3
ORVANEL_DECLARE_RULE(integrate_exp_times_erf)                             //  4
ORVANEL_DECLARE_RULE(integrate_gaussian_times_erf)                        //  5
ORVANEL_DECLARE_RULE(integrate_exp_linear)                                //  6
ORVANEL_DECLARE_RULE(integrate_one_over_linear)                           //  7
ORVANEL_DECLARE_RULE(integrate_linear_power)                              //  8
ORVANEL_DECLARE_RULE(integrate_power_times_gaussian)                      //  9
ORVANEL_DECLARE_RULE(integrate_power_over_one_plus_exp_non_elementary)    // 10
ORVANEL_DECLARE_RULE(integrate_one_over_one_plus_exp)                     // 11
ORVANEL_DECLARE_RULE(integrate_exp_substitution)                          // 12
ORVANEL_DECLARE_RULE(integrate_trig_product_over_x)                       // 13
ORVANEL_DECLARE_RULE(integrate_special_function_primitives)               // 14
ORVANEL_DECLARE_RULE(integrate_known_non_elementary)                      // 15
ORVANEL_DECLARE_RULE(integrate_trig_basic)                                // 16
ORVANEL_DECLARE_RULE(integrate_trig_linear)                               // 17
ORVANEL_DECLARE_RULE(integrate_x_sec_tan)                                 // 18
ORVANEL_DECLARE_RULE(integrate_trig_power_reduction)                      // 19
ORVANEL_DECLARE_RULE(integrate_sin_cos_products)                          // 20
ORVANEL_DECLARE_RULE(integrate_log_over_one_minus_x_squared)              // 21
ORVANEL_DECLARE_RULE(integrate_odd_hyperbolic_power)                      // 22
ORVANEL_DECLARE_RULE(integrate_log_powers)                                // 23
ORVANEL_DECLARE_RULE(integrate_log_power_over_x)                          // 24
ORVANEL_DECLARE_RULE(integrate_log_derivative)                            // 25
ORVANEL_DECLARE_RULE(integrate_inverse_trig_hyperbolic)                   // 26
ORVANEL_DECLARE_RULE(integrate_inverse_function_of_linear)                // 27
ORVANEL_DECLARE_RULE(integrate_inverse_trig_of_sqrt)                      // 28
ORVANEL_DECLARE_RULE(integrate_inverse_tangent_over_sqrt)                 // 29
ORVANEL_DECLARE_RULE(integrate_asin_acos_squared)                         // 30
ORVANEL_DECLARE_RULE(integrate_erf_erfc)                                  // 31
ORVANEL_DECLARE_RULE(integrate_x_erf_and_erf_squared)                     // 32
ORVANEL_DECLARE_RULE(integrate_power_times_log_power)                     // 33
ORVANEL_DECLARE_RULE(integrate_exp_times_log)                             // 34
ORVANEL_DECLARE_RULE(integrate_trig_times_log)                            // 35
ORVANEL_DECLARE_RULE(integrate_power_times_log)                           // 36
ORVANEL_DECLARE_RULE(integrate_log_over_linear)                           // 37
ORVANEL_DECLARE_RULE(integrate_log_linear_over_x)                         // 38
ORVANEL_DECLARE_RULE(integrate_log_squared_over_linear)                   // 39
ORVANEL_DECLARE_RULE(integrate_x_times_inverse_trig)                      // 40
ORVANEL_DECLARE_RULE(integrate_x_times_inverse_trig_squared)              // 41
ORVANEL_DECLARE_RULE(integrate_atan_squared_over_x)                       // 42
ORVANEL_DECLARE_RULE(integrate_one_over_one_plus_trig)                    // 43
ORVANEL_DECLARE_RULE(integrate_weierstrass)                               // 44
ORVANEL_DECLARE_RULE(integrate_atan_over_one_plus_x_squared)              // 45
ORVANEL_DECLARE_RULE(integrate_inverse_function_power_times_derivative)   // 46
ORVANEL_DECLARE_RULE(integrate_inverse_power_times_sqrt_quadratic)        // 47
ORVANEL_DECLARE_RULE(integrate_x_cubed_over_sqrt_one_plus_x_squared)      // 48
ORVANEL_DECLARE_RULE(integrate_x_over_sqrt_quadratic)                     // 49
ORVANEL_DECLARE_RULE(integrate_one_over_sqrt_plus_x)                      // 50
ORVANEL_DECLARE_RULE(integrate_sin_over_one_plus_cos_squared)             // 51
ORVANEL_DECLARE_RULE(integrate_sin_cos_powers_odd)                        // 52
ORVANEL_DECLARE_RULE(integrate_trig_rational_special)                     // 53
ORVANEL_DECLARE_RULE(integrate_one_over_tan_forms)                        // 54
ORVANEL_DECLARE_RULE(integrate_one_over_sqrt_x_sqrt_a_minus_x)            // 55
ORVANEL_DECLARE_RULE(integrate_one_over_sqrt_x_times_a_minus_x)           // 56
ORVANEL_DECLARE_RULE(integrate_x_sin_or_cos)                              // 57
ORVANEL_DECLARE_RULE(integrate_power_times_exp)                           // 58
ORVANEL_DECLARE_RULE(integrate_u_substitution_composite)                  // 59
ORVANEL_DECLARE_RULE(integrate_u_substitution_power)                      // 60
ORVANEL_DECLARE_RULE(integrate_symbolic_atan_quadratic)                   // 61
ORVANEL_DECLARE_RULE(integrate_atan_quadratic)                            // 62
ORVANEL_DECLARE_RULE(integrate_symbolic_atan_binomial)                    // 63
ORVANEL_DECLARE_RULE(integrate_symbolic_atan_binomial_squared)            // 64
ORVANEL_DECLARE_RULE(integrate_binomial_minus_three_halves)               // 65
ORVANEL_DECLARE_RULE(integrate_x_squared_gaussian)                        // 66
ORVANEL_DECLARE_RULE(integrate_exp_times_trig_squared)                    // 67
ORVANEL_DECLARE_RULE(integrate_power_exp_trig)                            // 68
ORVANEL_DECLARE_RULE(integrate_x_exp_trig)                                // 69
ORVANEL_DECLARE_RULE(integrate_binomial_power_reduction)                  // 70
ORVANEL_DECLARE_RULE(integrate_binomial_inverse_square)                   // 71
ORVANEL_DECLARE_RULE(integrate_power_times_tanh_non_elementary)           // 72
ORVANEL_DECLARE_RULE(integrate_x_sin_cos)                                 // 73
ORVANEL_DECLARE_RULE(integrate_power_sin_cos_product)                     // 74
ORVANEL_DECLARE_RULE(integrate_hyperbolic_basic)                          // 75
ORVANEL_DECLARE_RULE(integrate_hyperbolic_powers)                         // 76
ORVANEL_DECLARE_RULE(integrate_one_over_one_plus_hyperbolic)              // 77
ORVANEL_DECLARE_RULE(integrate_hyperbolic_linear)                         // 78
ORVANEL_DECLARE_RULE(integrate_hyperbolic_product_to_sum)                 // 79

// Tried by integrate_step before the table, in this order.
ORVANEL_DECLARE_RULE(integrate_one_over_quartic)
ORVANEL_DECLARE_RULE(integrate_x_squared_over_quartic)

#undef ORVANEL_DECLARE_RULE

}  // namespace orvanel
