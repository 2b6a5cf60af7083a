// Integration methods whose part of the engine is not built yet: each fails
// (or declines) on every integrand, so the driver goes on to its next method.
// A method that lands defines its function in its own file and deletes its
// definition here (see engine_methods.h).
#include <optional>
#include <string>

#include "integrate/engine_methods.h"

namespace orvanel {

IntegrationResult integrate_rational(Context&, Expr integrand, const std::string&) {
    return IntegrationResult::failure(std::move(integrand), "rational integration not available");
}

IntegrationResult integrate_algebraic(Context&, const Expr& integrand, const std::string&) {
    return IntegrationResult::failure(integrand, "algebraic integration not available");
}

IntegrationResult integrate_product_to_sum(Context&, Expr integrand, const std::string&) {
    return IntegrationResult::failure(std::move(integrand), "product-to-sum integration not available");
}

RischPolynomialResult risch_exp_polynomial(const Rational&, const PolyQ&, const PolyQ&, const std::string&) {
    return RischPolynomialResult{};
}

std::optional<Expr> reduce_trig_quotient(Context&, const Expr&, const std::string&, std::int32_t) {
    return std::nullopt;
}

}  // namespace orvanel
