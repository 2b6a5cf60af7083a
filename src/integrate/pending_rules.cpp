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
ORVANEL_PENDING_RULE(integrate_odd_trig_power_quotient)  //  0
ORVANEL_PENDING_RULE(integrate_sin_squared_over_cos_cubed)  //  1
ORVANEL_PENDING_RULE(integrate_odd_trig_power_over_square)  //  2
ORVANEL_PENDING_RULE(integrate_one_over_one_plus_exp)  // 11
ORVANEL_PENDING_RULE(integrate_trig_product_over_x)  // 13
ORVANEL_PENDING_RULE(integrate_special_function_primitives)  // 14
ORVANEL_PENDING_RULE(integrate_known_non_elementary)  // 15
ORVANEL_PENDING_RULE(integrate_trig_power_reduction)  // 19
ORVANEL_PENDING_RULE(integrate_sin_cos_products)  // 20
ORVANEL_PENDING_RULE(integrate_log_over_linear)  // 37
ORVANEL_PENDING_RULE(integrate_log_linear_over_x)  // 38
ORVANEL_PENDING_RULE(integrate_log_squared_over_linear)  // 39
ORVANEL_PENDING_RULE(integrate_inverse_power_times_sqrt_quadratic)  // 47
ORVANEL_PENDING_RULE(integrate_one_over_sqrt_plus_x)  // 50
ORVANEL_PENDING_RULE(integrate_sin_over_one_plus_cos_squared)  // 51
ORVANEL_PENDING_RULE(integrate_sin_cos_powers_odd)  // 52
ORVANEL_PENDING_RULE(integrate_one_over_sqrt_x_sqrt_a_minus_x)  // 55
ORVANEL_PENDING_RULE(integrate_one_over_sqrt_x_times_a_minus_x)  // 56
ORVANEL_PENDING_RULE(integrate_symbolic_atan_quadratic)  // 61
ORVANEL_PENDING_RULE(integrate_atan_quadratic)  // 62
ORVANEL_PENDING_RULE(integrate_symbolic_atan_binomial)  // 63
ORVANEL_PENDING_RULE(integrate_symbolic_atan_binomial_squared)  // 64
// clang-format on

#undef ORVANEL_PENDING_RULE

}  // namespace orvanel
