/*
 * Gives Erf and Erfc their exact integer values at zero. The rule is passed to apply_family_pass
 * along with the two names, and it answers nullopt for calls it has no value for.
 */
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 2> kErf{"Erf", "Erfc"};

// Erf(0) = 0, Erfc(0) = 1.
std::optional<Expr> erf_at_zero(Context& ctx, const Expr& n) {
    if (!is_call_at_zero(n)) return std::nullopt;
    if (n.name() == "Erf") return ctx.make_integer(0);
    if (n.name() == "Erfc") return ctx.make_integer(1);
    return std::nullopt;
}

}  // namespace

Expr erf_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kErf, erf_at_zero); }

}  // namespace orvanel
