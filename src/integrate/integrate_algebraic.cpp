// Algebraic integration: the sqrt(x) substitution, then the methods of algebraic_methods.h on
// the integrand without its numeric coefficient, and the linear radicands.
#include <optional>
#include <utility>
#include <vector>

#include "integrate/algebraic_methods.h"
#include "integrate/engine_methods.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/expand.h"

namespace orvanel {

namespace {

// The driver runs with this name as its variable, and the same symbol is replaced by sqrt(x) in
// the answer.
constexpr const char* kSqrtSymbol = "_sqrt_u";
constexpr std::uint64_t kSubstitutionTerms = 10000;

// True exactly while the sqrt(x) substitution runs on this thread: a nested call does not
// substitute again.
thread_local bool t_sqrt_substitution_active = false;

// Clears the flag on every way out, exceptions included. The destructor writes false instead of
// restoring an earlier value, so two of these must not be nested on one thread;
// integrate_algebraic tests the flag before it lets one be created.
struct SubstitutionFlag {
    SubstitutionFlag() noexcept { t_sqrt_substitution_active = true; }
    ~SubstitutionFlag() { t_sqrt_substitution_active = false; }
    SubstitutionFlag(const SubstitutionFlag&) = delete;
    SubstitutionFlag& operator=(const SubstitutionFlag&) = delete;
};

// Sets found for x^(1/2), x^(-1/2), sqrt(x) and powers of sqrt(x), also inside products.
void scan_sqrt_of_var_factors(const Expr& e, const std::string& var, bool& found) {
    // Only the exponents 1/2 and -1/2 count here. x^(3/2) does not set found by itself, although
    // substitute_sqrt_of_var rewrites it once another factor has.
    if (has_kind(e, ExprKind::Pow) && is_var(e.children()[0], var) &&
        (is_number_equal(e.children()[1], Rational::one_half()) || is_number_equal(e.children()[1], -Rational::one_half())))
        found = true;
    if (is_call_of_var(e, "sqrt", var)) found = true;
    if (has_kind(e, ExprKind::Pow) && has_kind(e.children()[0], ExprKind::Function) && e.children()[0].name() == "sqrt")
        scan_sqrt_of_var_factors(e.children()[0], var, found);
    if (has_kind(e, ExprKind::Mul)) {
        // Products are searched but sums are not, so the root in x*(1 + sqrt(x)) goes unnoticed.
        for (const Expr& f : e.children()) scan_sqrt_of_var_factors(f, var, found);
    }
}

// e with sqrt(x) -> u, x^(k/2) -> u^k and x -> u^2.
Expr substitute_sqrt_of_var(Context& ctx, const Expr& e, const std::string& var, const Expr& u) {
    // Tested before the descent into children, which would turn sqrt(x) into sqrt(u^2) instead of
    // u.
    if (is_call_of_var(e, "sqrt", var)) return u;
    if (is_var(e, var)) return power(ctx, u, 2);
    if (has_kind(e, ExprKind::Pow) && is_var(e.children()[0], var) && e.children()[1].is_number()) {
        // Doubling the exponent gives the power of u: x^(3/2) has twice = 3 and becomes u^3. For
        // x^(1/3) twice is 2/3, so the node falls through to the general case and its base becomes
        // u^2.
        const Rational twice = e.children()[1].to_rational() * Rational(2);
        if (twice.is_integer()) return power(ctx, u, num(ctx, twice));
    }
    if (e.is_number() || e.is_symbol()) return e;
    std::vector<Expr> kids;
    bool changed = false;
    for (const Expr& c : e.children()) {
        kids.push_back(substitute_sqrt_of_var(ctx, c, var, u));
        changed = changed || kids.back() != c;
    }
    return changed ? ctx.rebuild(e, std::move(kids)) : e;
}

// R(sqrt(x)) as 2u R(u) du with x = u^2; empty when the integrand has no factor sqrt(x) or
// the substituted integral does not succeed (an Error counts as not succeeding).
std::optional<IntegrationResult> integrate_by_sqrt_substitution(Context& ctx, const Expr& f, const std::string& var) {
    // Set before the driver is called below, so that an integrate_algebraic reached from there
    // skips this substitution and goes straight to the other methods.
    SubstitutionFlag flag;
    bool found = false, several = false;
    if (has_kind(f, ExprKind::Mul)) {
        for (const Expr& g : f.children()) scan_sqrt_of_var_factors(g, var, found);
        // A product needs a second factor beside the root; a bare sqrt(x) is left to the later
        // methods.
        several = f.children().size() >= 2;
    } else if (is_power_with_exponent(f, Rational(-1)) && has_kind(f.children()[0], ExprKind::Mul)) {
        for (const Expr& g : f.children()[0].children()) scan_sqrt_of_var_factors(g, var, found);
        several = true;
    }
    if (!found || !several) return std::nullopt;
    try {
        const Expr u = ctx.make_symbol(kSqrtSymbol);
        const Expr X = ctx.make_symbol(var);
        const Expr g = substitute_sqrt_of_var(ctx, f, var, u);
        // The factor 2u comes from dx = 2u du. For sqrt(x)*(x + 1) this gives u*(u^2 + 1)*2u,
        // expanded to 2u^4 + 2u^2, whose integral 2u^5/5 + 2u^3/3 then has u replaced by sqrt(x).
        const Expr h = expand_expression(ctx, product(ctx, {g, product(ctx, {num(ctx, 2), u})}), kSubstitutionTerms);
        IntegrationResult r = integrate_step(ctx, h, kSqrtSymbol);
        if (!r.ok) return std::nullopt;
        const Expr F = simplify_antiderivative(ctx, ctx.substitute(r.antiderivative, u, call(ctx, "sqrt", X)));
        return IntegrationResult::answer(F, "∫R(√x) via u=√x substitution");
    } catch (const Error& e) {
        // Running out of time must reach the caller; swallowing it here would let the remaining
        // methods start on a spent budget.
        if (e.code() == kErrWallClock) throw;
        return std::nullopt;
    }
}

enum class RadicalMode { positive, negative };

// sqrt(m x + b) (positive) or 1/sqrt(m x + b) (negative), b free of x.
std::optional<IntegrationResult> integrate_linear_radical(Context& ctx, const Expr& rest, const std::string& var,
                                                          RadicalMode mode) {
    Expr u;
    if (mode == RadicalMode::positive) {
        if (is_call(rest, "sqrt")) {
            u = rest.children()[0];
        } else if (is_power_with_exponent(rest, Rational::one_half())) {
            u = rest.children()[0];
        }
    } else {
        if (is_power_with_exponent(rest, -Rational::one_half())) {
            u = rest.children()[0];
        } else if (is_power_with_exponent(rest, Rational(-1)) && is_call(rest.children()[0], "sqrt")) {
            u = rest.children()[0].children()[0];
        }
    }
    // When no shape above matched, u is still a null handle, which has_kind answers with no. A
    // radicand that is not a sum, such as 3*x, is turned away here too.
    if (!has_kind(u, ExprKind::Add)) return std::nullopt;
    Rational m;
    for (const Expr& t : u.children()) {
        // The slope has to be a number: a term a*x with a symbol a, or x^2, is no numeric multiple
        // of x and not free of it, so the method gives up. Terms free of x belong to b and need no
        // record.
        if (std::optional<Rational> k = numeric_multiple_of_var(t, var)) {
            m = *k;
        } else if (!free_of(t, var)) {
            return std::nullopt;
        }
    }
    // m is still zero if no term held x, and both formulas below divide by it.
    if (m.is_zero()) return std::nullopt;
    // The power rule divided by the inner derivative m: for sqrt(2*x + 3), m = 2 gives the factor
    // 2/(3*2) = 1/3 before (2*x + 3)^(3/2).
    if (mode == RadicalMode::positive)
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational(2) / (Rational(3) * m)), power(ctx, u, num(ctx, Rational(3) / Rational(2)))}),
            "∫√(ax+b) dx");
    return IntegrationResult::answer(product(ctx, {num(ctx, Rational(2) / m), power(ctx, u, num(ctx, Rational::one_half()))}),
                                     "∫1/√(ax+b) dx");
}

// Puts back the numeric coefficient that integrate_algebraic split off. A record that is not ok
// passes through unscaled.
IntegrationResult scaled(Context& ctx, const Rational& c, IntegrationResult r) {
    if (r.ok && !c.is_one()) r.antiderivative = product(ctx, {num(ctx, c), r.antiderivative});
    return r;
}

}  // namespace

// Tries the substitution on the whole integrand, then splits off the numeric coefficient and
// offers the rest to each method in turn. The first method that returns a record ends the search,
// even if that record is not ok; an empty optional passes control to the next one.
IntegrationResult integrate_algebraic(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!t_sqrt_substitution_active) {
        if (auto r = integrate_by_sqrt_substitution(ctx, integrand, var)) return std::move(*r);
    }

    Rational c = Rational::one();
    Expr rest = integrand;
    if (has_kind(integrand, ExprKind::Mul)) {
        std::vector<Expr> others;
        for (const Expr& f : integrand.children()) {
            if (f.is_number()) {
                // The methods below match shapes without a coefficient: 3*x*sqrt(x^2 + 1) is split
                // into c = 3 and rest = x*sqrt(x^2 + 1).
                c *= f.to_rational();
            } else {
                others.push_back(f);
            }
        }
        if (others.size() == 1) {
            rest = others[0];
        } else if (!others.empty()) {
            rest = ctx.mul(std::move(others));
        }
    }

    if (auto r = integrate_chebyshev(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_linear_radical(ctx, rest, var, RadicalMode::positive)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_sqrt_quadratic(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_linear_radical(ctx, rest, var, RadicalMode::negative)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_binomial_reduction(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_inverse_sqrt_quadratic(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_x_times_radical(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_x_squared_times_radical(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_reciprocal_x_radical(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    if (auto r = integrate_euler(ctx, rest, var)) return scaled(ctx, c, std::move(*r));
    // The failure carries the integrand as it came in, coefficient included, not the stripped
    // rest.
    return IntegrationResult::failure(integrand, "algebraic integration: no matching pattern");
}

}  // namespace orvanel
