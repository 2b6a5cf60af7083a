#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 1> kZeta{"Zeta"};

// Zeta(0) = -1/2, Zeta(2k) = r_k Pi^(2k) for 2k <= 10, Zeta(-1..-5) from the trivial zeros
// and -B_(n+1)/(n+1).
std::optional<Expr> zeta_value(Context& ctx, const Expr& n) {
    if (n.kind() != ExprKind::Function || n.name() != "Zeta" || n.children().empty()) return std::nullopt;
    const Expr& arg = n.children()[0];
    if (!arg.is_number()) return std::nullopt;
    const std::optional<std::int64_t> s = small_integer(arg);
    if (!s || *s > INT32_MAX || *s < INT32_MIN) return std::nullopt;
    if (*s == 0) return ctx.make_number(Rational(-1, 2));
    if (*s > 0) {
        if (*s % 2 != 0) return std::nullopt;
        const Rational r = zeta_even_ratio(static_cast<std::int32_t>(*s / 2));
        if (r.is_zero()) return std::nullopt;
        return ctx.mul({ctx.make_number(r), ctx.pow(make_pi(ctx), ctx.make_integer(*s))});
    }
    switch (*s) {
        case -1: return ctx.make_number(Rational(-1, 12));
        case -2: return ctx.make_integer(0);
        case -3: return ctx.make_number(Rational(1, 120));
        case -4: return ctx.make_integer(0);
        case -5: return ctx.make_number(Rational(-1, 252));
        default: return std::nullopt;
    }
}

}  // namespace

Rational zeta_even_ratio(std::int32_t k) {
    switch (k) {
        case 1: return Rational(1, 6);
        case 2: return Rational(1, 90);
        case 3: return Rational(1, 945);
        case 4: return Rational(1, 9450);
        case 5: return Rational(1, 93555);
        default: return Rational::zero();
    }
}

Expr zeta_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kZeta, zeta_value); }

}  // namespace orvanel
