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
// clang-format on

#undef ORVANEL_PENDING_RULE

}  // namespace orvanel
