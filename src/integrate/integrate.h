#pragma once
// Indefinite integration: the cached front end of the int command, the entry, the recursive
// driver, the structural methods and the tidying of antiderivatives.
//
// Road of one integrand: integrate_cached -> integrate (polynomial terms, table entries 0 and
// 1, the trigonometric quotient reducer) -> integrate_step (normalisation, the two quartic
// rules, the rule table, rational, algebraic and product-to-sum integration) ->
// integrate_structural (linearity, constant factors, logarithms, exponentials, integration by
// parts). Methods call integrate_step again on smaller integrands.
//
// Limits (a request beyond them ends in the failure answer, never in a hang):
//  - kMaxIntegrationDepth nested integrate_step calls per thread;
//  - kMaxPartsDepth nested integration-by-parts attempts per thread;
//  - kMaxIntegrationSteps integrate_step calls per top-level integration;
//  - kAntiderivativeTerms terms in the expansions of an antiderivative (Error 300 beyond);
//  - the kernel's limits and the thread's wall-clock budget (Error 304).
// Every answer that integrate() reports with ok has been differentiated back to its integrand
// (check_antiderivative) and is refused where the two definitely differ.
#include <cstdint>
#include <string>

#include "integrate/integration_result.h"
#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

inline constexpr std::int32_t kMaxIntegrationDepth = 50;
inline constexpr std::uint32_t kMaxPartsDepth = 3;
inline constexpr std::uint64_t kMaxIntegrationSteps = 20000;
inline constexpr std::uint64_t kAntiderivativeTerms = 10000;

// ---- front end and entry -----------------------------------------------------------------

/// The antiderivative of the integrand text in var, or the unevaluated Int(f, var) when no
/// method finds one that differentiates back to f (a verified special-function form, such as
/// Si(x) for sin(x)/x, is returned as it is). While the context holds no sign assumption the
/// result is cached under "integrate:" + text + "@" + var (text byte for byte); a hit moves the
/// entry under the cache lock held exclusively. Errors propagate (101 for text that does not
/// parse, 300/304 from limits) and leave the cache unchanged.
Expr integrate_cached(Context& ctx, const std::string& text, const std::string& var);

/// One integrand: sums of monomial terms and single monomial terms directly ("term-by-term
/// polynomial integration", "polynomial integration"), then table entries 0 and 1, the
/// trigonometric quotient reducer ("trig-quotient sin^n/cos"), then integrate_step. An outcome
/// with ok has been checked by check_antiderivative; one that definitely fails it becomes
/// {false, f, "antiderivative check failed"}, one the check cannot decide stays. Errors pass
/// through.
IntegrationOutcome integrate(Context& ctx, const Expr& integrand, const std::string& var);

/// What differentiating a candidate antiderivative back concludes.
enum class AntiderivativeVerdict { holds, fails, undecided };

/// d/dvar F compared with f. holds: d/dvar F is f as an expression, or agrees with f at 192 bits
/// at several points and disagrees at none, or d/dvar F - f expands to 0. The points: pseudo-
/// random ones of both signs (other symbols given values too), then the variable over magnitudes
/// from 0.01 to 100 of both signs; only when these settle nothing, complex points near the real
/// axis in double precision. fails: F is null, or two real points disagree (a difference above
/// the tolerance that is the same at 384 bits, not a rounding artefact), or two complex points
/// disagree while no point agrees, and the difference does not expand to 0. undecided otherwise:
/// too few points with values (a form real almost nowhere, a function without a numeric
/// evaluation) or a derivative rule that is missing. Raises nothing but Error 304 (wall clock).
AntiderivativeVerdict check_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var);

/// True when check_antiderivative holds: for a candidate that must be confirmed (a special-
/// function form carried by a record that is not ok, which may be the integrand itself).
bool verify_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var);

// ---- driver ------------------------------------------------------------------------------

/// The recursive driver (see the road above). On entry: the depth counter is raised (above
/// kMaxIntegrationDepth: {false, f, "recursion depth limit reached"}); a top-level sqrt(u)^k
/// becomes u^(k/2); powers of e and E become exp calls. A table record with ok or
/// non_elementary ends the search; the rational, algebraic and product-to-sum methods end it
/// with ok; the structural record is returned in every other case. Every returned expression
/// with ok or non_elementary passed through simplify_antiderivative. Catches nothing; the depth
/// counter is restored however the call ends.
IntegrationResult integrate_step(Context& ctx, Expr integrand, const std::string& var);

/// Nesting of integrate_step on the calling thread (0 outside integration).
std::int32_t integration_depth() noexcept;

/// e with every power of the Symbols e and E rewritten as a call of exp; e itself when nothing
/// changed.
Expr rewrite_e_powers_as_exp(Context& ctx, const Expr& e);

/// True when e or any node below it is a function call.
bool contains_function_call(const Expr& e);

// ---- structural methods ------------------------------------------------------------------

/// The last method of the driver: the rule table again, linearity ("linearity"; a sum that
/// fails gives the record of its first failing term), constant factors ("constant factor":
/// numbers first, then the product of the factors free of var; an integrand free of var is c*x),
/// logarithms by parts, exponential families (polynomial times e^(a*x), Ei, the Risch step,
/// e^(a*x) times sin or cos of b*x), logarithmic derivatives, integration by parts of a product
/// of two factors, sin and cos of log(x), rational functions; otherwise {false, f, "requires
/// deeper Risch implementation"}. Catches Errors only inside integration-by-parts attempts and
/// the rational step.
IntegrationResult integrate_structural(Context& ctx, Expr integrand, const std::string& var);

/// One series of integration-by-parts attempts.
struct PartsAttempt {
    std::uint64_t& depth;     ///< the thread's nesting of attempts
    std::uint32_t limit;      ///< kMaxPartsDepth
    Context& ctx;
    const std::string& var;
    IntegrationResult& result;  ///< filled on success
};

/// One attempt of the integral of u*dv as u*V - integral(V*u'), V = integral(dv), both
/// integrals by integrate_structural and both required to succeed. False at once when
/// depth >= limit; false (depth and result unchanged) when anything fails or raises an Error.
bool integrate_by_parts(PartsAttempt& attempt, const Expr& u, const Expr& dv);

/// True when e is x^-1 or (k*x)^-1 with a number k != 0; divides c by k.
bool match_reciprocal_scaled_var(const std::string& var, Rational& c, const Expr& e);

// ---- tidying -----------------------------------------------------------------------------

/// F expanded (kAntiderivativeTerms), exact square roots of rational squares taken, like
/// factors collected, expanded again, and like terms of the resulting sum merged. Error 300
/// "expansion term limit exceeded" beyond the limit.
Expr simplify_antiderivative(Context& ctx, const Expr& F);

}  // namespace orvanel
