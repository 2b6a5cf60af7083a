/*
 * Replaces AiryAi(0) and AiryBi(0) by exact products of Gamma(2/3) and a power of 3, with
 * airy_pass handing the two names and the rule to apply_family_pass.
 */
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 2> kAiry{"AiryAi", "AiryBi"};

// AiryAi(0) = (3^(2/3) Gamma(2/3))^(-1), AiryBi(0) = (3^(1/6) Gamma(2/3))^(-1).
std::optional<Expr> airy_at_zero(Context& ctx, const Expr& n) {
    if (!is_call_at_zero(n)) return std::nullopt;
    // The flag also picks the exponent of 3 below; a call at zero of another function is declined
    // here.
    const bool ai = n.name() == "AiryAi";
    if (!ai && n.name() != "AiryBi") return std::nullopt;
    Expr gamma = ctx.make_function("Gamma", {ctx.make_number(Rational(2, 3))});
    Expr power = ctx.pow(ctx.make_integer(3), ctx.make_number(ai ? Rational(2, 3) : Rational(1, 6)));
    return ctx.pow(ctx.mul({std::move(power), std::move(gamma)}), ctx.make_integer(-1));
}

}  // namespace

Expr airy_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kAiry, airy_at_zero); }

}  // namespace orvanel
