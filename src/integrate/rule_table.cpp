// The rule table and its dispatcher.
#include "integrate/rule_table.h"

#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

// clang-format off
const std::array<RuleEntry, kIntegrationRuleCount> integration_rules = {{
    RuleEntry{"integrate_odd_trig_power_quotient", &integrate_odd_trig_power_quotient},
    RuleEntry{"integrate_sin_squared_over_cos_cubed", &integrate_sin_squared_over_cos_cubed},
    RuleEntry{"integrate_odd_trig_power_over_square", &integrate_odd_trig_power_over_square},
    RuleEntry{"integrate_constant_and_power", &integrate_constant_and_power},
    RuleEntry{"integrate_exp_times_erf", &integrate_exp_times_erf},
    RuleEntry{"integrate_gaussian_times_erf", &integrate_gaussian_times_erf},
    RuleEntry{"integrate_exp_linear", &integrate_exp_linear},
    RuleEntry{"integrate_one_over_linear", &integrate_one_over_linear},
    RuleEntry{"integrate_linear_power", &integrate_linear_power},
    RuleEntry{"integrate_power_times_gaussian", &integrate_power_times_gaussian},
    RuleEntry{"integrate_power_over_one_plus_exp_non_elementary", &integrate_power_over_one_plus_exp_non_elementary},
    RuleEntry{"integrate_one_over_one_plus_exp", &integrate_one_over_one_plus_exp},
    RuleEntry{"integrate_exp_substitution", &integrate_exp_substitution},
    RuleEntry{"integrate_trig_product_over_x", &integrate_trig_product_over_x},
    RuleEntry{"integrate_special_function_primitives", &integrate_special_function_primitives},
    RuleEntry{"integrate_known_non_elementary", &integrate_known_non_elementary},
    RuleEntry{"integrate_trig_basic", &integrate_trig_basic},
    RuleEntry{"integrate_trig_linear", &integrate_trig_linear},
    RuleEntry{"integrate_x_sec_tan", &integrate_x_sec_tan},
    RuleEntry{"integrate_trig_power_reduction", &integrate_trig_power_reduction},
    RuleEntry{"integrate_sin_cos_products", &integrate_sin_cos_products},
    RuleEntry{"integrate_log_over_one_minus_x_squared", &integrate_log_over_one_minus_x_squared},
    RuleEntry{"integrate_odd_hyperbolic_power", &integrate_odd_hyperbolic_power},
    RuleEntry{"integrate_log_powers", &integrate_log_powers},
    RuleEntry{"integrate_log_power_over_x", &integrate_log_power_over_x},
    RuleEntry{"integrate_log_derivative", &integrate_log_derivative},
    RuleEntry{"integrate_inverse_trig_hyperbolic", &integrate_inverse_trig_hyperbolic},
    RuleEntry{"integrate_inverse_function_of_linear", &integrate_inverse_function_of_linear},
    RuleEntry{"integrate_inverse_trig_of_sqrt", &integrate_inverse_trig_of_sqrt},
    RuleEntry{"integrate_inverse_tangent_over_sqrt", &integrate_inverse_tangent_over_sqrt},
    RuleEntry{"integrate_asin_acos_squared", &integrate_asin_acos_squared},
    RuleEntry{"integrate_erf_erfc", &integrate_erf_erfc},
    RuleEntry{"integrate_x_erf_and_erf_squared", &integrate_x_erf_and_erf_squared},
    RuleEntry{"integrate_power_times_log_power", &integrate_power_times_log_power},
    RuleEntry{"integrate_exp_times_log", &integrate_exp_times_log},
    RuleEntry{"integrate_trig_times_log", &integrate_trig_times_log},
    RuleEntry{"integrate_power_times_log", &integrate_power_times_log},
    RuleEntry{"integrate_log_over_linear", &integrate_log_over_linear},
    RuleEntry{"integrate_log_linear_over_x", &integrate_log_linear_over_x},
    RuleEntry{"integrate_log_squared_over_linear", &integrate_log_squared_over_linear},
    RuleEntry{"integrate_x_times_inverse_trig", &integrate_x_times_inverse_trig},
    RuleEntry{"integrate_x_times_inverse_trig_squared", &integrate_x_times_inverse_trig_squared},
    RuleEntry{"integrate_atan_squared_over_x", &integrate_atan_squared_over_x},
    RuleEntry{"integrate_one_over_one_plus_trig", &integrate_one_over_one_plus_trig},
    RuleEntry{"integrate_weierstrass", &integrate_weierstrass},
    RuleEntry{"integrate_atan_over_one_plus_x_squared", &integrate_atan_over_one_plus_x_squared},
    RuleEntry{"integrate_inverse_function_power_times_derivative", &integrate_inverse_function_power_times_derivative},
    RuleEntry{"integrate_inverse_power_times_sqrt_quadratic", &integrate_inverse_power_times_sqrt_quadratic},
    RuleEntry{"integrate_x_cubed_over_sqrt_one_plus_x_squared", &integrate_x_cubed_over_sqrt_one_plus_x_squared},
    RuleEntry{"integrate_x_over_sqrt_quadratic", &integrate_x_over_sqrt_quadratic},
    RuleEntry{"integrate_one_over_sqrt_plus_x", &integrate_one_over_sqrt_plus_x},
    RuleEntry{"integrate_sin_over_one_plus_cos_squared", &integrate_sin_over_one_plus_cos_squared},
    RuleEntry{"integrate_sin_cos_powers_odd", &integrate_sin_cos_powers_odd},
    RuleEntry{"integrate_trig_rational_special", &integrate_trig_rational_special},
    RuleEntry{"integrate_one_over_tan_forms", &integrate_one_over_tan_forms},
    RuleEntry{"integrate_one_over_sqrt_x_sqrt_a_minus_x", &integrate_one_over_sqrt_x_sqrt_a_minus_x},
    RuleEntry{"integrate_one_over_sqrt_x_times_a_minus_x", &integrate_one_over_sqrt_x_times_a_minus_x},
    RuleEntry{"integrate_x_sin_or_cos", &integrate_x_sin_or_cos},
    RuleEntry{"integrate_power_times_exp", &integrate_power_times_exp},
    RuleEntry{"integrate_u_substitution_composite", &integrate_u_substitution_composite},
    RuleEntry{"integrate_u_substitution_power", &integrate_u_substitution_power},
    RuleEntry{"integrate_symbolic_atan_quadratic", &integrate_symbolic_atan_quadratic},
    RuleEntry{"integrate_atan_quadratic", &integrate_atan_quadratic},
    RuleEntry{"integrate_symbolic_atan_binomial", &integrate_symbolic_atan_binomial},
    RuleEntry{"integrate_symbolic_atan_binomial_squared", &integrate_symbolic_atan_binomial_squared},
    RuleEntry{"integrate_binomial_minus_three_halves", &integrate_binomial_minus_three_halves},
    RuleEntry{"integrate_x_squared_gaussian", &integrate_x_squared_gaussian},
    RuleEntry{"integrate_exp_times_trig_squared", &integrate_exp_times_trig_squared},
    RuleEntry{"integrate_power_exp_trig", &integrate_power_exp_trig},
    RuleEntry{"integrate_x_exp_trig", &integrate_x_exp_trig},
    RuleEntry{"integrate_binomial_power_reduction", &integrate_binomial_power_reduction},
    RuleEntry{"integrate_binomial_inverse_square", &integrate_binomial_inverse_square},
    RuleEntry{"integrate_power_times_tanh_non_elementary", &integrate_power_times_tanh_non_elementary},
    RuleEntry{"integrate_x_sin_cos", &integrate_x_sin_cos},
    RuleEntry{"integrate_power_sin_cos_product", &integrate_power_sin_cos_product},
    RuleEntry{"integrate_hyperbolic_basic", &integrate_hyperbolic_basic},
    RuleEntry{"integrate_hyperbolic_powers", &integrate_hyperbolic_powers},
    RuleEntry{"integrate_one_over_one_plus_hyperbolic", &integrate_one_over_one_plus_hyperbolic},
    RuleEntry{"integrate_hyperbolic_linear", &integrate_hyperbolic_linear},
    RuleEntry{"integrate_hyperbolic_product_to_sum", &integrate_hyperbolic_product_to_sum},
}};
// clang-format on

IntegrationResult apply_integration_rules(Context& ctx, Expr integrand, const std::string& var) {
    // The check stands outside the try block, so whatever it raises leaves the dispatcher at once
    // and is not taken for a rule that declined. It is made once per call, before the first entry,
    // and not repeated between entries; during a long walk the loop itself can only stop on time
    // if a rule, or something a rule calls, raises kErrWallClock.
    check_wall_clock();
    // Order matters wherever two rules accept the same shape. For (1 + x^2)^-2 both entry 70 and
    // entry 71 match, and entry 70 wins with its arctangent form; entry 71 gets bases such as 1 -
    // x^2, which entry 70 declines because a*b = -1. Removing a row without lowering
    // kIntegrationRuleCount would still compile and leave a value-initialised last entry, whose
    // empty rule this loop would then call.
    for (const RuleEntry& entry : integration_rules) {
        // Declared inside the loop so that each entry starts from an empty optional, and outside
        // the try so that the result is still in scope for the test after it. If the rule throws,
        // the assignment does not happen and r stays empty.
        std::optional<IntegrationResult> r;
        // The try wraps a single entry, not the loop, which is what lets the walk resume at the
        // next index after a failure. The handler takes only Error and types derived from it;
        // other exceptions, for example std::bad_alloc from a growing vector, end the walk and
        // reach the caller.
        try {
            // Some rules, such as integrate_exp_substitution and
            // integrate_binomial_inverse_square, call integrate_step from here, so an Error caught
            // below may come from a nested integration and not from the rule's own algebra. The
            // rule takes the integrand by const reference, so a declined attempt leaves the same
            // handle for the next entry.
            r = entry.rule(ctx, integrand, var);
        } catch (const Error& e) {
            // A rule that fails on this integrand declines it; the later rules still get it.
            // Only the wall clock ends the walk.
            if (e.code() == kErrWallClock) throw;
            // Reached for each Error code except kErrWallClock. The message and code are dropped
            // here, so the caller cannot tell a rule that failed from one that did not match.
            continue;
        }
        // The test asks whether the optional is engaged, not whether the record's ok flag is set,
        // so a rule can stop the walk with a negative verdict as well. A rule that wants later
        // entries to have a try must return std::nullopt. The move hands the record out of the
        // optional without copying it.
        if (r) return std::move(*r);
    }
    // The antiderivative is null here, so callers have to look at ok before they use it, as
    // integrate_binomial_inverse_square does with its nested result.
    return IntegrationResult::failure(Expr(), "no basic rule matched");
}

}  // namespace orvanel
