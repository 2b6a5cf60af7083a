#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 3> kStep{"Heaviside", "Dirac", "Sign"};

// Values at a numeric argument by the sign of the argument; Dirac(0) has none.
std::optional<Expr> step_value(Context& ctx, const Expr& n) {
    if (n.kind() != ExprKind::Function || n.children().empty()) return std::nullopt;
    const std::optional<Rational> v = exact_number(n.children()[0]);
    if (!v) return std::nullopt;
    const int s = sgn(v->num());
    const std::string& name = n.name();
    if (name == "Heaviside") return s == 0 ? ctx.make_number(Rational::one_half()) : ctx.make_integer(s > 0 ? 1 : 0);
    if (name == "Sign") return ctx.make_integer(s);
    if (name == "Dirac" && s != 0) return ctx.make_integer(0);
    return std::nullopt;
}

}  // namespace

Expr heaviside_sign_dirac_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kStep, step_value); }

}  // namespace orvanel
