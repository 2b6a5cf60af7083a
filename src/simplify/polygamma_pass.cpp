// Digamma and trigamma at 1 and 1/2.
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 1> kPolygamma{"Polygamma"};

std::optional<Expr> polygamma_value(Context& ctx, const Expr& m) {
    if (!is_call(m, "Polygamma", 2)) return std::nullopt;
    const std::optional<Rational> n = exact_number(m.children()[0]);
    const std::optional<Rational> x = exact_number(m.children()[1]);
    if (!n || !x) return std::nullopt;
    const bool at_one = x->is_one();
    const bool at_half = *x == Rational::one_half();
    if (!at_one && !at_half) return std::nullopt;
    if (n->is_zero()) {
        Expr minus_gamma = ctx.mul({ctx.make_integer(-1), ctx.make_function("eulergamma", {})});
        if (at_one) return minus_gamma;
        return ctx.add({minus_gamma, ctx.mul({ctx.make_integer(-2), ctx.make_function("log", {ctx.make_integer(2)})})});
    }
    if (n->is_one()) {
        const Rational c = at_one ? Rational(mpz_class(1), mpz_class(6)) : Rational::one_half();
        return ctx.mul({ctx.make_number(c), ctx.pow(make_pi(ctx), ctx.make_integer(2))});
    }
    return std::nullopt;
}

}  // namespace

Expr polygamma_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kPolygamma, polygamma_value); }

}  // namespace orvanel
