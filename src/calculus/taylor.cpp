/*
 * Builds the Taylor polynomial of an expression about a point and closes it with an order term.
 * The text functions parse their input and pass it to taylor_expand_at, which picks the way to the
 * coefficients. A numeric point is first tried with rational series arithmetic; if that finds
 * nothing, or the point is symbolic, repeated differentiation takes over. Either way yields n + 1
 * coefficients in ascending order, which assemble joins into one simplified sum.
 */
#include "calculus/taylor.h"

#include <array>
#include <vector>

#include "calculus/differentiate.h"
#include "calculus/expr_size.h"
#include "calculus/point_value.h"
#include "calculus/power_series.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/parser.h"
#include "kernel/wall_clock.h"
#include "simplify/collect.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// Counts the entries 0! to 128!, so the last index is one less.
constexpr std::uint32_t kFactorialTableSize = 129;

const std::array<mpz_class, kFactorialTableSize>& factorial_table() {
    // The language guarantees that a local static is initialised once even with concurrent first
    // calls; afterwards the table is only read.
    static const std::array<mpz_class, kFactorialTableSize> table = [] {
        std::array<mpz_class, kFactorialTableSize> t;
        t[0] = 1;
        for (std::uint32_t k = 1; k < kFactorialTableSize; ++k) t[k] = t[k - 1] * k;
        return t;
    }();
    return table;
}

// Keeps n + 1 at 1001 or less, well within the 4096 terms a series may have.
void check_order(std::uint32_t n) {
    if (n > kMaxTaylorOrder) throw Error(kErrLimit, "taylor: order exceeds maximum 1000");
}

[[noreturn]] void not_analytic() { throw Error(kErrDomain, "taylor: expression is not analytic at the point"); }

// sum c_j s^j + O(s^(n+1)), simplified.
Expr assemble(Context& ctx, const std::vector<Expr>& coefficients, const Expr& shift, std::uint32_t n) {
    std::vector<Expr> terms;
    terms.reserve(coefficients.size() + 1);
    for (std::size_t j = 0; j < coefficients.size(); ++j)
        terms.push_back(ctx.mul({coefficients[j], ctx.pow(shift, ctx.make_integer(static_cast<std::int64_t>(j)))}));
    // Order 0 returns the bare value at the point, without an O term.
    if (n > 0)
        terms.push_back(ctx.make_function("O", {ctx.pow(shift, ctx.make_integer(static_cast<std::int64_t>(n) + 1))}));
    return auto_simplify(ctx, ctx.add(std::move(terms)));
}

// Coefficients by rational series arithmetic; empty when the expression does not allow it.
std::optional<std::vector<Expr>> series_coefficients(Context& ctx, const Expr& f, const std::string& var,
                                                     const Rational& a, std::uint32_t n) {
    SeriesPoint at;
    at.point = a;
    // Asks for precision n + 1 because the coefficient of t^n is known only when the precision
    // lies above n.
    std::optional<LaurentSeries> s = laurent_series_to(f, var, at, static_cast<std::int64_t>(n) + 1);
    if (!s) return std::nullopt;
    // A pole is a definite answer, so it raises the error here. An empty result only means that
    // series arithmetic failed, and derivatives may still succeed.
    if (!s->known_zero() && s->valuation < 0) not_analytic();
    std::vector<Expr> c;
    c.reserve(n + 1);
    // Powers below the valuation read as 0, so x^2 about 0 to order 2 gives 0, 0, 1.
    for (std::uint32_t j = 0; j <= n; ++j) c.push_back(ctx.make_number(s->coefficient(j)));
    return c;
}

// Coefficients from successive derivatives evaluated at the point.
std::vector<Expr> derivative_coefficients(Context& ctx, const Expr& f, const std::string& var, const Expr& point,
                                          std::uint32_t n) {
    std::vector<Expr> c;
    c.reserve(n + 1);
    Expr g = f;
    // On entry g is the j-th derivative of f. It is evaluated first and differentiated only if
    // another coefficient is needed.
    for (std::uint32_t j = 0; j <= n; ++j) {
        check_wall_clock();
        std::optional<Expr> v = defined_value_at(ctx, g, var, point);
        if (!v) not_analytic();
        const Rational inv_fact(mpz_class(1), taylor_factorial(j));
        // A numeric value is folded into one rational, while others stay symbolic: sin about 1
        // gives sin(1), cos(1), -sin(1)/2.
        if (v->is_number())
            c.push_back(ctx.make_number(v->to_rational() * inv_fact));
        else
            c.push_back(ctx.mul({ctx.make_number(inv_fact), *v}));
        if (j < n) {
            // Only the values matter: like terms are collected so that sizes stay polynomial.
            g = collect_terms(ctx, differentiate(ctx, g, var));
            if (dag_size(g, kMaxDerivativeNodes) > kMaxDerivativeNodes)
                throw Error(kErrLimit, "taylor: a derivative exceeds 200000 nodes");
        }
    }
    return c;
}

}  // namespace

mpz_class taylor_factorial(std::uint32_t j) {
    const auto& t = factorial_table();
    if (j < kFactorialTableSize) return t[j];
    // Continues from the last table entry: j = 130 gives 128! * 129 * 130.
    mpz_class f = t[kFactorialTableSize - 1];
    for (std::uint32_t k = kFactorialTableSize; k <= j; ++k) f *= k;
    return f;
}

Expr taylor_expand(Context& ctx, const Expr& f, const std::string& var, const Rational& a, std::uint32_t n) {
    return taylor_expand_at(ctx, f, var, ctx.make_number(a), n);
}

Expr taylor_expand_at(Context& ctx, const Expr& f, const std::string& var, const Expr& point, std::uint32_t n) {
    check_order(n);
    const Expr x = ctx.make_symbol(var);
    // The coefficients must be constants in var, which a point containing var would spoil.
    if (!free_of(point, var)) throw Error(kErrInvalidArgument, "taylor: the point depends on the variable");
    const Expr shift = ctx.add({x, ctx.mul({ctx.minus_one(), point})});
    std::optional<std::vector<Expr>> c;
    if (point.is_number()) c = series_coefficients(ctx, f, var, point.to_rational(), n);
    // Also reached for numeric points whose values are irrational, such as exp(x) about 1.
    if (!c) c = derivative_coefficients(ctx, f, var, point, n);
    return assemble(ctx, *c, shift, n);
}

Expr taylor_text(Context& ctx, const std::string& text, const std::string& var, std::int32_t order) {
    return taylor_text(ctx, text, var, "0", order);
}

Expr taylor_text(Context& ctx, const std::string& text, const std::string& var, const std::string& point_text,
                 std::int32_t order) {
    const Expr f = parse_expression(ctx, text.data(), text.size());
    // Must precede the cast below, which would turn -1 into 4294967295.
    if (order < 0) throw Error(kErrInvalidArgument, "taylor: order must not be negative");
    // Simplified so that a point written as arithmetic can become a plain number and qualify for
    // the series route.
    const Expr point = auto_simplify(ctx, parse_expression(ctx, point_text.data(), point_text.size()));
    return taylor_expand_at(ctx, f, var, point, static_cast<std::uint32_t>(order));
}

}  // namespace orvanel
