#pragma once
// The integrals the ODE methods take, through the indefinite-integration engine.
#include <optional>
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// An antiderivative of f in x that the integration engine found (and checked), or empty; f*x
/// for an f free of x. An Error 300 of the engine counts as no antiderivative; others pass.
std::optional<Expr> ode_antiderivative(Context& ctx, const Expr& f, const std::string& x);

/// What the integration engine gives for f in x: an antiderivative it found (and checked), or
/// else a closed form in special functions (Erf, Erfi, Si, Ei, ...) that differentiates back to
/// f, as the int command answers; both empty when there is neither.
struct OdeIntegralForms {
    std::optional<Expr> elementary;
    std::optional<Expr> special;
};
OdeIntegralForms ode_integral_forms(Context& ctx, const Expr& f, const std::string& x);

/// The elementary antiderivative of ode_integral_forms, else its special-function form.
std::optional<Expr> ode_closed_antiderivative(Context& ctx, const Expr& f, const std::string& x);

/// ode_antiderivative, or the unevaluated call Int(f, x) when there is none.
Expr antiderivative_or_int(Context& ctx, const Expr& f, const std::string& x);

}  // namespace orvanel
