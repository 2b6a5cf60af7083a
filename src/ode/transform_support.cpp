#include "ode/transform_support.h"

#include <gmpxx.h>

#include <vector>

#include "factor/closed_forms.h"
#include "kernel/context.h"

namespace orvanel::transforms {

bool is_unary_call(const Expr& e, const char* name) {
    return e && e.kind() == ExprKind::Function && e.children().size() == 1 && e.name() == name;
}

bool is_reciprocal_of_sum(const Expr& e) {
    return e.kind() == ExprKind::Pow && is_number_equal(e.children()[1], -1) && e.children()[0].kind() == ExprKind::Add;
}

bool split_quotient(Context& ctx, const Expr& F, Expr& K, Expr& D) {
    if (is_reciprocal_of_sum(F)) {
        K = ctx.make_integer(1);
        D = F.children()[0];
        return true;
    }
    if (F.kind() != ExprKind::Mul) return false;
    std::vector<Expr> rest;
    std::size_t found = 0;
    for (const Expr& factor : F.children()) {
        if (is_reciprocal_of_sum(factor)) {
            ++found;
            D = factor.children()[0];
        } else {
            rest.push_back(factor);
        }
    }
    if (found != 1) return false;
    K = rest.size() == 1 ? rest[0] : ctx.mul(std::move(rest));
    return true;
}

bool is_number_equal(const Expr& e, std::int32_t v) { return e.is_number() && e.to_rational() == Rational(v); }

std::optional<std::int32_t> bounded_integer(const Expr& e, bool allow_negative) {
    if (!e || e.kind() != ExprKind::Integer) return std::nullopt;
    const mpz_class& z = e.integer_value();
    if (z > kMaxTransformPower || (allow_negative ? z < -kMaxTransformPower : z < 0)) return std::nullopt;
    return static_cast<std::int32_t>(z.get_si());
}

Rational factorial(std::int32_t n) {
    mpz_class f = 1;
    for (std::int32_t k = 2; k <= n; ++k) f *= k;
    return Rational(f, 1);
}

Expr exact_sqrt_or_call(Context& ctx, const Rational& q) {
    if (const std::optional<Rational> r = exact_rational_sqrt(q)) return ctx.make_number(*r);
    return ctx.make_function("sqrt", {ctx.make_number(q)});
}

bool contains_call(const Expr& e, const std::string& name) {
    if (e.kind() == ExprKind::Function && e.name() == name) return true;
    for (const Expr& c : e.children())
        if (contains_call(c, name)) return true;
    return false;
}

Expr negated(Context& ctx, Expr x) { return ctx.mul({ctx.make_integer(-1), std::move(x)}); }

Expr reciprocal(Context& ctx, Expr x) { return ctx.pow(std::move(x), ctx.make_integer(-1)); }

}  // namespace orvanel::transforms
