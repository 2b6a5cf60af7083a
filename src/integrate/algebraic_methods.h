#pragma once
// The methods of algebraic integration (integrate_algebraic, engine_methods.h), in the order
// it tries them on the integrand without its numeric coefficient: Chebyshev's binomial
// differentials, square roots of quadratics and their reciprocals, the binomial reduction,
// radicals with factors x and x^2, 1/(x*sqrt(R)), and Euler's substitutions.
//
// Each method answers with a record whose ok is set, or is empty when the integrand has none
// of its shapes. The Chebyshev and Euler routines may also answer with a report without ok
// (non-elementary, deferred, failed), which is their final word. Errors of the kernel and of
// recursive calls pass through unless a method says otherwise.
#include <cstdint>
#include <optional>
#include <string>

#include "integrate/integration_result.h"
#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// Coefficients of a sum read as a*x^2 + b*x + c: each present when a term of that kind was
/// read; `recognised` false when some term was of another kind (another symbol, a function
/// call, another power of x, a product of another shape).
struct RadicandCoefficients {
    std::optional<Rational> a, b, c;
    bool recognised = true;
};
RadicandCoefficients read_radicand_coefficients(const Expr& sum, const std::string& var);

/// C(n, k) as a Rational; 0 when k < 0 or k > n.
Rational binomial_rational(std::int32_t n, std::int32_t k);

/// x^m (a + b x^n)^p with rational m, n, p by Chebyshev's three integrable cases (p an
/// integer: expanded; (m+1)/n an integer: u = a + b x^n; (m+1)/n + p an integer: expanded);
/// none of the three: the report {ok false, non_elementary true, "Chebyshev: non-elementary"}.
/// Errors inside the three cases are caught; the sum of the substitution case is bounded by
/// kMaxChebyshevTerms.
inline constexpr std::int32_t kMaxChebyshevTerms = 1000;
std::optional<IntegrationResult> integrate_chebyshev(Context& ctx, const Expr& integrand, const std::string& var);

/// sqrt(a x^2 + b x + c) with a != 0: the reduction to the reciprocal square root for a > 0
/// (and a < 0 with b != 0), the arcsine form for a < 0, b = 0; requires 4ac - b^2 < 0 when
/// a < 0.
std::optional<IntegrationResult> integrate_sqrt_quadratic(Context& ctx, const Expr& rest, const std::string& var);
/// 1/sqrt(a x^2 + b x + c): the logarithmic form for a > 0, the arcsine form for a < 0 with
/// a positive discriminant.
std::optional<IntegrationResult> integrate_inverse_sqrt_quadratic(Context& ctx, const Expr& rest,
                                                                  const std::string& var);

/// (a + b x^2)^p for p > 0 not an integer, p != 1/2, by reduction to the exponent p - 1.
std::optional<IntegrationResult> integrate_binomial_reduction(Context& ctx, const Expr& rest, const std::string& var);
/// x (a x^2 + c)^(+-1/2) in closed form.
std::optional<IntegrationResult> integrate_x_times_radical(Context& ctx, const Expr& rest, const std::string& var);
/// x^2 (a x^2 + c)^(+-1/2) by reduction to (a x^2 + c)^(-+1/2).
std::optional<IntegrationResult> integrate_x_squared_times_radical(Context& ctx, const Expr& rest,
                                                                   const std::string& var);
/// 1/(x sqrt(a x^2 + c)) in logarithmic or arctangent form (not for a, c < 0).
std::optional<IntegrationResult> integrate_reciprocal_x_radical(Context& ctx, const Expr& rest, const std::string& var);

/// R(x, sqrt(a x^2 + b x + c)) by Euler's first substitution (a a positive rational square)
/// or his second (c a positive rational square), the rational integral in the variable
/// "_eu_t" handed to the driver. Empty without a square root of a quadratic, or when another
/// function of x occurs; a report without ok when neither substitution is rational
/// ("deferred"), when the driver fails ("non-elementary" of the transformed integral) or when
/// an Error is raised after the choice ("Euler failed: " and its text).
std::optional<IntegrationResult> integrate_euler(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace orvanel
