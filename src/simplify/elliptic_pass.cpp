/*
 * Replaces a complete elliptic integral by its exact value when its first argument is exactly 0 or
 * 1, and otherwise hands back the expression it was given.
 */
#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {

// Only the root is examined: K(0) = E(0) = Pi/2, E(1) = 1.
Expr elliptic_pass(Context& ctx, const Expr& e) {
    if (!e || e.kind() != ExprKind::Function || e.children().empty()) return e;
    const std::optional<Rational> a = exact_number(e.children()[0]);
    if (!a) return e;
    const std::string& name = e.name();
    const bool first_kind = name == "EllipticK" || name == "K";
    const bool second_kind = name == "EllipticE" || name == "E";
    if ((first_kind || second_kind) && a->is_zero())
        return ctx.mul({ctx.make_number(Rational::one_half()), make_pi(ctx)});
    // The first kind has no such case: it diverges at 1, so K(1) stays unevaluated.
    if (second_kind && a->is_one()) return ctx.make_integer(1);
    return e;
}

}  // namespace orvanel
