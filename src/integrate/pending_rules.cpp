// Rules of the table whose family is not built yet: each declines every
// integrand, so the dispatcher passes over it. A family that lands defines its
// rules in its own file and deletes their lines here (see rule_table.h).
#include <optional>
#include <string>

#include "integrate/rule_table.h"

namespace orvanel {

#define ORVANEL_PENDING_RULE(name)                                                  \
    std::optional<IntegrationResult> name(Context&, const Expr&, const std::string&) { \
        return std::nullopt;                                                        \
    }

// clang-format off
ORVANEL_PENDING_RULE(integrate_exp_times_erf)  //  4
ORVANEL_PENDING_RULE(integrate_gaussian_times_erf)  //  5
ORVANEL_PENDING_RULE(integrate_power_times_gaussian)  //  9
ORVANEL_PENDING_RULE(integrate_power_over_one_plus_exp_non_elementary)  // 10
ORVANEL_PENDING_RULE(integrate_exp_substitution)  // 12
ORVANEL_PENDING_RULE(integrate_x_sec_tan)  // 18
ORVANEL_PENDING_RULE(integrate_odd_hyperbolic_power)  // 22
ORVANEL_PENDING_RULE(integrate_log_derivative)  // 25
ORVANEL_PENDING_RULE(integrate_inverse_trig_hyperbolic)  // 26
ORVANEL_PENDING_RULE(integrate_inverse_function_of_linear)  // 27
ORVANEL_PENDING_RULE(integrate_inverse_trig_of_sqrt)  // 28
ORVANEL_PENDING_RULE(integrate_inverse_tangent_over_sqrt)  // 29
ORVANEL_PENDING_RULE(integrate_asin_acos_squared)  // 30
ORVANEL_PENDING_RULE(integrate_erf_erfc)  // 31
ORVANEL_PENDING_RULE(integrate_x_erf_and_erf_squared)  // 32
ORVANEL_PENDING_RULE(integrate_power_times_log_power)  // 33
ORVANEL_PENDING_RULE(integrate_exp_times_log)  // 34
ORVANEL_PENDING_RULE(integrate_power_times_log)  // 36
ORVANEL_PENDING_RULE(integrate_x_times_inverse_trig)  // 40
ORVANEL_PENDING_RULE(integrate_x_times_inverse_trig_squared)  // 41
ORVANEL_PENDING_RULE(integrate_atan_squared_over_x)  // 42
ORVANEL_PENDING_RULE(integrate_atan_over_one_plus_x_squared)  // 45
ORVANEL_PENDING_RULE(integrate_inverse_function_power_times_derivative)  // 46
ORVANEL_PENDING_RULE(integrate_x_cubed_over_sqrt_one_plus_x_squared)  // 48
ORVANEL_PENDING_RULE(integrate_x_over_sqrt_quadratic)  // 49
ORVANEL_PENDING_RULE(integrate_x_sin_or_cos)  // 57
ORVANEL_PENDING_RULE(integrate_power_times_exp)  // 58
ORVANEL_PENDING_RULE(integrate_u_substitution_composite)  // 59
ORVANEL_PENDING_RULE(integrate_u_substitution_power)  // 60
ORVANEL_PENDING_RULE(integrate_x_squared_gaussian)  // 66
ORVANEL_PENDING_RULE(integrate_exp_times_trig_squared)  // 67
ORVANEL_PENDING_RULE(integrate_power_exp_trig)  // 68
ORVANEL_PENDING_RULE(integrate_x_exp_trig)  // 69
ORVANEL_PENDING_RULE(integrate_power_times_tanh_non_elementary)  // 72
ORVANEL_PENDING_RULE(integrate_x_sin_cos)  // 73
ORVANEL_PENDING_RULE(integrate_power_sin_cos_product)  // 74
ORVANEL_PENDING_RULE(integrate_hyperbolic_basic)  // 75
ORVANEL_PENDING_RULE(integrate_hyperbolic_powers)  // 76
ORVANEL_PENDING_RULE(integrate_one_over_one_plus_hyperbolic)  // 77
ORVANEL_PENDING_RULE(integrate_hyperbolic_linear)  // 78
ORVANEL_PENDING_RULE(integrate_hyperbolic_product_to_sum)  // 79
// clang-format on

#undef ORVANEL_PENDING_RULE

}  // namespace orvanel
