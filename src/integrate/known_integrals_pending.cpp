// Families of the known-integral table that are not built yet: each declines every integral,
// so the chain passes over it. A family that lands defines itself in its own file and deletes
// its line here (see known_integrals.h).
#include <optional>

#include "integrate/known_integrals.h"

namespace orvanel {

#define ORVANEL_PENDING_FAMILY(name) \
    std::optional<Expr> name(KnownIntegralQuery&) { return std::nullopt; }

// clang-format off
// clang-format on

}  // namespace orvanel
