// Families of the known-integral table that are not built yet: each declines every integral,
// so the chain passes over it. A family that lands defines itself in its own file and deletes
// its line here (see known_integrals.h).
#include <optional>

#include "integrate/known_integrals.h"

namespace orvanel {

#define ORVANEL_PENDING_FAMILY(name) \
    std::optional<Expr> name(KnownIntegralQuery&) { return std::nullopt; }

// clang-format off
ORVANEL_PENDING_FAMILY(known_beta_gamma_sine)
ORVANEL_PENDING_FAMILY(known_log_atan_hyperbolic)
ORVANEL_PENDING_FAMILY(known_moments_log_trig_radical)
ORVANEL_PENDING_FAMILY(known_rational_binomial)
ORVANEL_PENDING_FAMILY(known_beta_log_power)
ORVANEL_PENDING_FAMILY(known_log_constants)
ORVANEL_PENDING_FAMILY(known_quotients_bose_fermi)
ORVANEL_PENDING_FAMILY(known_log_euler_divergent)
ORVANEL_PENDING_FAMILY(known_log_rational_sech)
ORVANEL_PENDING_FAMILY(known_hyperbolic_exp_trig_algebraic)
// clang-format on

}  // namespace orvanel
