// Gauss hypergeometric 2F1: Gauss's theorem at z = 1, Pfaff's transformation for negative
// numeric z, and the terminating series for a = -1..-10.
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 1> kHypergeometric{"Hypergeometric2F1"};
constexpr std::int32_t kMaxTerminatingDegree = 10;

Expr gamma_of(Context& ctx, const Rational& q) { return ctx.make_function("Gamma", {ctx.make_number(q)}); }

// Gamma(c) Gamma(c - a - b) / (Gamma(c - a) Gamma(c - b)).
Expr gauss_sum(Context& ctx, const Rational& a, const Rational& b, const Rational& c) {
    Expr minus_one = ctx.make_integer(-1);
    return ctx.mul({gamma_of(ctx, c), gamma_of(ctx, (c - a) - b), ctx.pow(gamma_of(ctx, c - a), minus_one),
                    ctx.pow(gamma_of(ctx, c - b), minus_one)});
}

// (1 - z)^(-a) 2F1(a, c - b; c; z/(z - 1)). Only taken for z < 0: the new argument then lies
// in (0, 1), where the transformation does not apply again, so repeated passes settle.
Expr pfaff(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const Expr& z) {
    Expr minus_one = ctx.make_integer(-1);
    Expr one_minus_z = ctx.add({ctx.make_integer(1), ctx.mul({minus_one, z})});
    Expr new_b = ctx.add({c, ctx.mul({minus_one, b})});
    Expr new_z = ctx.mul({z, ctx.pow(ctx.add({z, minus_one}), minus_one)});
    return ctx.mul({ctx.pow(one_minus_z, ctx.mul({minus_one, a})),
                    ctx.make_function("Hypergeometric2F1", {a, new_b, c, new_z})});
}

// 1 + sum_{k=1..n} (a)_k (b)_k / ((c)_k k!) z^k with a = -n. Error 201 when some (c)_k is 0.
Expr terminating_series(Context& ctx, const Rational& a, const Rational& b, const Rational& c, const Expr& z,
                        std::int32_t n) {
    Rational pa = Rational::one(), pb = Rational::one(), pc = Rational::one(), fact = Rational::one();
    Expr sum = ctx.make_integer(1);
    Expr power = ctx.make_integer(1);
    for (std::int32_t k = 1; k <= n; ++k) {
        const Rational shift(k - 1);
        pa *= a + shift;
        pb *= b + shift;
        pc *= c + shift;
        fact *= Rational(k);
        power = ctx.mul({power, z});
        const Rational t = (pa * pb) / (pc * fact);
        if (t.is_zero()) continue;
        sum = ctx.add({sum, ctx.mul({ctx.make_number(t), power})});
    }
    return sum;
}

std::optional<Expr> hypergeometric_value(Context& ctx, const Expr& m) {
    if (!is_call(m, "Hypergeometric2F1", 4)) return std::nullopt;
    const Expr& a = m.children()[0];
    const Expr& b = m.children()[1];
    const Expr& c = m.children()[2];
    const Expr& z = m.children()[3];
    const std::optional<Rational> qa = exact_number(a), qb = exact_number(b), qc = exact_number(c);
    const std::optional<Rational> qz = exact_number(z);
    if (qz && qz->is_one() && qa && qb && qc) return gauss_sum(ctx, *qa, *qb, *qc);
    if (qz && sgn(qz->num()) < 0) return pfaff(ctx, a, b, c, z);
    if (qa && qb && qc && qa->is_integer() && sgn(qa->num()) < 0 && qa->num() >= -kMaxTerminatingDegree)
        return terminating_series(ctx, *qa, *qb, *qc, z, static_cast<std::int32_t>(-qa->num().get_si()));
    return std::nullopt;
}

}  // namespace

Expr hypergeometric_pass(Context& ctx, const Expr& e) {
    return apply_family_pass(ctx, e, kHypergeometric, hypergeometric_value);
}

}  // namespace orvanel
