// Reading helpers of the known-integral families.
#include "integrate/known_integrals_scan.h"

#include "integrate/expr_shapes.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"

namespace orvanel {

// Matches the pieces of an integrand by their expression structure and helps build the value of a
// rule. An integrand is first split into constant factors and factors with the variable; a rule
// tests the latter, and the constants are multiplied back onto its value at the end. The matchers
// do no algebra, so 1 - x counts when it is stored as 1 plus a product with -1. The tests for 1 +
// x, 1 - x and their squared forms nest the same two helpers with a different innermost test.
FactorSplit split_factors(const Expr& f, const std::string& var) {
    FactorSplit s;
    const auto take = [&](const Expr& g) { (free_of(g, var) ? s.constants : s.parts).push_back(g); };
    if (has_kind(f, ExprKind::Mul)) {
        for (const Expr& g : f.children()) take(g);
    } else {
        take(f);
    }
    return s;
}

// With no constants the value comes back as it is, without a product around it. Otherwise it goes
// last in one flat product.
Expr times_constants(Context& ctx, Expr value, const std::vector<Expr>& constants) {
    if (constants.empty()) return value;
    std::vector<Expr> factors(constants);
    factors.push_back(std::move(value));
    return ctx.mul(std::move(factors));
}

std::optional<Rational> power_of_var(const Expr& e, const std::string& var) {
    if (is_var(e, var)) return Rational::one();
    // Negative and fractional exponents count too, so x^(-1/2) gives -1/2. An expression free of
    // the variable gives empty, not 0.
    if (has_kind(e, ExprKind::Pow) && is_var(e.children()[0], var) && e.children()[1].is_number())
        return e.children()[1].to_rational();
    return std::nullopt;
}

std::int32_t log_power(const Expr& e, const std::string& var) {
    if (is_call_of_var(e, "log", var)) return 1;
    if (has_kind(e, ExprKind::Pow) && is_call_of_var(e.children()[0], "log", var)) {
        const std::optional<std::int32_t> k = small_integer_value(e.children()[1]);
        // Zero and negative powers are refused because a result of 0 already means that there is
        // no logarithm factor.
        if (k && *k > 0) return *k;
    }
    return 0;
}

std::optional<NumericPower> numeric_power(const Expr& e) {
    if (!has_kind(e, ExprKind::Pow) || !e.children()[1].is_number()) return std::nullopt;
    return NumericPower{e.children()[0], e.children()[1].to_rational()};
}

bool is_one_plus(const Expr& s, const std::function<bool(const Expr&)>& other) {
    if (!has_kind(s, ExprKind::Add) || s.children().size() != 2) return false;
    const Expr& a = s.children()[0];
    const Expr& b = s.children()[1];
    // Both orders are tried, so a match does not depend on how the sum stores its terms.
    return (is_number_equal(a, Rational::one()) && other(b)) || (is_number_equal(b, Rational::one()) && other(a));
}

bool is_negated(const Expr& t, const std::function<bool(const Expr&)>& what) {
    if (!has_kind(t, ExprKind::Mul) || t.children().size() != 2) return false;
    const Expr& a = t.children()[0];
    const Expr& b = t.children()[1];
    return (is_number_equal(a, Rational(-1)) && what(b)) || (is_number_equal(b, Rational(-1)) && what(a));
}

bool is_one_plus_var(const Expr& s, const std::string& var) {
    return is_one_plus(s, [&](const Expr& t) { return is_var(t, var); });
}

bool is_one_minus_var(const Expr& s, const std::string& var) {
    return is_one_plus(s, [&](const Expr& t) { return is_negated(t, [&](const Expr& u) { return is_var(u, var); }); });
}

namespace {
bool is_var_squared(const Expr& e, const std::string& var) {
    return is_power_with_exponent(e, Rational(2)) && is_var(e.children()[0], var);
}
}  // namespace

bool is_one_plus_var_squared(const Expr& s, const std::string& var) {
    return is_one_plus(s, [&](const Expr& t) { return is_var_squared(t, var); });
}

bool is_one_minus_var_squared(const Expr& s, const std::string& var) {
    return is_one_plus(s, [&](const Expr& t) { return is_negated(t, [&](const Expr& u) { return is_var_squared(u, var); }); });
}

std::optional<std::vector<Rational>> small_polynomial(const Context& ctx, const Expr& u, const std::string& var,
                                                      std::uint32_t max_degree) {
    const std::optional<PolyQ> p = expr_to_univariate_poly(ctx, u, var);
    // The degree is checked before the dense vector is allocated, so max_degree also bounds its
    // size.
    if (!p || p->total_degree() > max_degree) return std::nullopt;
    std::vector<Rational> c(p->total_degree() + 1);
    // Index i holds the coefficient of x^i and gaps stay zero: 3x^2 + 1 gives {1, 0, 3}.
    for (const auto& t : p->terms()) c[static_cast<std::size_t>(t.exponents.get(0))] += t.coefficient;
    return c;
}

// The loop starts at 2, so n = 0 and n = 1 both give 1.
Rational factorial(std::int32_t n) {
    Rational f = Rational::one();
    for (std::int32_t i = 2; i <= n; ++i) f *= Rational(i);
    return f;
}

// For n = 3 this is 1 + 1/2 + 1/3 = 11/6; n = 0 gives the empty sum, 0.
Rational harmonic(std::int32_t n) {
    Rational h;
    for (std::int32_t i = 1; i <= n; ++i) h += Rational::one() / Rational(i);
    return h;
}

Expr named_constant(Context& ctx, const char* name) { return ctx.make_function(name, {}); }

Expr call_of_integer(Context& ctx, const char* name, std::int32_t n) {
    return ctx.make_function(name, {ctx.make_integer(n)});
}

}  // namespace orvanel
