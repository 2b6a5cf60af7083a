/*
 * Reads small facts off expression nodes, such as a 32-bit integer value or the numeric
 * coefficient of a variable, and builds new nodes through the Context. The readers answer with an
 * empty optional when the shape does not fit; the builders pass their arguments on to the Context
 * constructors.
 */
#include "integrate/expr_shapes.h"

#include <utility>
#include <vector>

#include "kernel/context.h"
#include "simplify/exact_values.h"

namespace orvanel {

std::optional<std::int32_t> small_integer_value(const Expr& e) {
    if (!e.is_number()) return std::nullopt;
    const Rational q = e.to_rational();
    // The fit test has to come first: mpz_get_si keeps only the low bits of a value too large for
    // a long.
    if (!q.is_integer() || !mpz_fits_sint_p(q.num().get_mpz_t())) return std::nullopt;
    const long v = mpz_get_si(q.num().get_mpz_t());
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<Rational> numeric_multiple_of_var(const Expr& e, const std::string& var) {
    if (is_var(e, var)) return Rational::one();
    // Just two factors are accepted, in either order: 3*x gives 3, while 3*x*y gives nothing.
    if (!has_kind(e, ExprKind::Mul) || e.children().size() != 2) return std::nullopt;
    const Expr& a = e.children()[0];
    const Expr& b = e.children()[1];
    if (a.is_number() && is_var(b, var)) return a.to_rational();
    if (b.is_number() && is_var(a, var)) return b.to_rational();
    return std::nullopt;
}

Expr num(Context& ctx, const Rational& q) { return ctx.make_number(q); }
Expr num(Context& ctx, std::int32_t n) { return ctx.make_integer(n); }
Expr call(Context& ctx, const char* name, Expr arg) {
    std::vector<Expr> args;
    args.push_back(std::move(arg));
    return ctx.make_function(name, std::move(args));
}
Expr power(Context& ctx, Expr base, Expr exponent) { return ctx.pow(std::move(base), std::move(exponent)); }
Expr power(Context& ctx, Expr base, std::int32_t exponent) {
    return ctx.pow(std::move(base), ctx.make_integer(exponent));
}
Expr product(Context& ctx, std::initializer_list<Expr> factors) { return ctx.mul(std::vector<Expr>(factors)); }
Expr sum(Context& ctx, std::initializer_list<Expr> terms) { return ctx.add(std::vector<Expr>(terms)); }

Expr sqrt_of_number(Context& ctx, const Rational& q) {
    std::vector<Expr> args{ctx.make_number(q)};
    // args is moved only after the rewrite has declined, because the fallback call still needs it.
    if (std::optional<Expr> r = rewrite_exact_numeric_value(ctx, "sqrt", args)) return *r;
    return ctx.make_function("sqrt", std::move(args));
}

}  // namespace orvanel
