// Integration methods whose part of the engine is not built yet: each fails
// (or declines) on every integrand, so the driver goes on to its next method.
// A method that lands defines its function in its own file and deletes its
// definition here (see engine_methods.h).
#include <optional>
#include <string>

#include "integrate/engine_methods.h"

namespace orvanel {

IntegrationResult integrate_algebraic(Context&, const Expr& integrand, const std::string&) {
    return IntegrationResult::failure(integrand, "algebraic integration not available");
}

}  // namespace orvanel
