#include "ode/ode_separable.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "ode/ode_first_order_forms.h"
#include "ode/ode_integral.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_rational_form.h"
#include "ode/ode_residual_test.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

/// Simplification without expansion, as the recognisers compare coefficients.
Expr plain_simplify(Context& ctx, const Expr& e) {
    SimplifyOptions o;
    o.expand = 0;
    o.max_expand_terms = 10000;
    return simplify_with_options(ctx, e, o);
}

std::vector<Expr> factors_of(const Expr& e) {
    if (e.kind() == ExprKind::Mul) return {e.children().begin(), e.children().end()};
    return {e};
}

/// One term of slope as coefficient*y^count (count 0 or 2 only; y alone counts 1).
struct SquareTerm {
    Expr coefficient;
    std::int32_t count = 0;
};

std::optional<SquareTerm> split_square_term(Context& ctx, const Expr& term) {
    SquareTerm t{ctx.one(), 0};
    for (const Expr& f : factors_of(term)) {
        if (f.is_symbol() && f.name() == "y") {
            t.count += 1;
        } else if (f.kind() == ExprKind::Pow && f.children()[0].is_symbol() && f.children()[0].name() == "y" &&
                   is_number_equal(f.children()[1], 2)) {
            t.count += 2;
        } else if (!depends_on_symbol(f, "y")) {
            t.coefficient = ctx.mul({t.coefficient, f});
        } else {
            return std::nullopt;
        }
    }
    return t;
}

/// The sum with the factors `part` taken out of each of its terms, when every term holds them
/// all as factors; null otherwise.
Expr quotient_by_factors(Context& ctx, const Expr& sum, const std::vector<Expr>& part) {
    std::vector<Expr> terms;
    for (const Expr& t : sum.children()) {
        std::vector<Expr> rest = factors_of(t);
        for (const Expr& p : part) {
            const auto at = std::find(rest.begin(), rest.end(), p);
            if (at == rest.end()) return Expr();
            rest.erase(at);
        }
        terms.push_back(rest.empty() ? ctx.one() : ctx.mul(std::move(rest)));
    }
    return auto_simplify(ctx, ctx.add(std::move(terms)));
}

/// A sum that is a product X(x)*Y(y) written out: the part in y of its first term as Y and the
/// quotient as X, or the part in x as X and the quotient as Y, whichever quotient keeps to one
/// variable first; empty when neither does.
std::optional<std::pair<Expr, Expr>> split_expanded_product(Context& ctx, const Expr& slope, const std::string& x) {
    if (slope.kind() != ExprKind::Add) return std::nullopt;
    std::vector<Expr> xs, ys;
    for (const Expr& f : factors_of(slope.children()[0])) {
        const bool has_x = depends_on_symbol(f, x), has_y = depends_on_symbol(f, "y");
        if (has_x && has_y) return std::nullopt;
        if (has_x) xs.push_back(f);
        if (has_y) ys.push_back(f);
    }
    for (int by_x = 0; by_x <= 1; ++by_x) {
        const std::vector<Expr>& part = by_x ? xs : ys;
        if (part.empty()) continue;
        const Expr known = ctx.mul(part);
        Expr other = quotient_by_factors(ctx, slope, part);
        if (!other) other = full_simplify(ctx, ctx.mul({slope, ctx.pow(known, ctx.minus_one())}));
        const Expr X = by_x ? known : other, Y = by_x ? other : known;
        if (!depends_on_symbol(X, "y") && !depends_on_symbol(Y, x) && depends_on_symbol(Y, "y")) return std::make_pair(X, Y);
    }
    return std::nullopt;
}

/// The integrand 1/Y, factor by factor (1/exp(u) written exp(-u), b^e as b^-e), a rational
/// function in lowest terms.
Expr reciprocal_integrand(Context& ctx, const Expr& Y) {
    std::vector<Expr> inverses;
    for (const Expr& f : factors_of(Y)) {
        if (f.kind() == ExprKind::Function && f.name() == "exp" && f.children().size() == 1)
            inverses.push_back(call(ctx, "exp", negated(ctx, f.children()[0])));
        else if (f.kind() == ExprKind::Pow)
            inverses.push_back(ctx.pow(f.children()[0], auto_simplify(ctx, negated(ctx, f.children()[1]))));
        else
            inverses.push_back(ctx.pow(f, ctx.minus_one()));
    }
    const Expr inverse = auto_simplify(ctx, ctx.mul(std::move(inverses)));
    if (const auto normal = rational_normal_form(ctx, inverse, "y")) return *normal;
    return inverse;
}

/// The calls exp(c*y) of e with an integer c (exp(y) included): their integer factors c; false
/// when y occurs elsewhere.
bool exponential_powers(const Expr& e, std::vector<std::pair<Expr, std::int32_t>>& found) {
    if (e.is_symbol()) return e.name() != "y";
    if (e.kind() == ExprKind::Function && e.name() == "exp" && e.children().size() == 1) {
        const Expr& a = e.children()[0];
        std::int32_t c = 0;
        if (a.is_symbol() && a.name() == "y") {
            c = 1;
        } else if (a.kind() == ExprKind::Mul && a.children().size() == 2 && a.children()[0].kind() == ExprKind::Integer &&
                   a.children()[0].integer_value().fits_sint_p() && a.children()[1].is_symbol() &&
                   a.children()[1].name() == "y") {
            c = static_cast<std::int32_t>(a.children()[0].integer_value().get_si());
        } else {
            return !depends_on_symbol(a, "y");
        }
        if (c == 0 || c > 64 || c < -64) return false;
        found.emplace_back(e, c);
        return true;
    }
    for (const Expr& child : e.children())
        if (!exponential_powers(child, found)) return false;
    return true;
}

/// The integral in y of a rational function of exp(y), through u = exp(y): the integral of
/// R(u)/u in u with exp(y) put back for u. Empty for another integrand or an open integral.
std::optional<Expr> exponential_antiderivative(Context& ctx, const Expr& integrand) {
    std::vector<std::pair<Expr, std::int32_t>> found;
    if (!exponential_powers(integrand, found) || found.empty()) return std::nullopt;
    const Expr u = ctx.make_symbol("__u");
    Expr in_u = integrand;
    for (const auto& [call_node, c] : found) in_u = ctx.substitute(in_u, call_node, ctx.pow(u, ctx.make_integer(c)));
    if (depends_on_symbol(in_u, "y")) return std::nullopt;
    Expr rational = ctx.mul({in_u, ctx.pow(u, ctx.minus_one())});
    if (const auto normal = rational_normal_form(ctx, rational, "__u")) rational = *normal;
    const auto G = ode_antiderivative(ctx, rational, "__u");
    if (!G) return std::nullopt;
    return auto_simplify(ctx, substitute_symbol(ctx, *G, "__u", call(ctx, "exp", ctx.make_symbol("y"))));
}

/// The integral of X in x as the int command gives it (a closed form in special functions
/// included), or the unevaluated Int(X, x).
Expr closed_or_unevaluated(Context& ctx, const Expr& X, const std::string& x) {
    if (auto F = ode_closed_antiderivative(ctx, X, x)) return *F;
    return ctx.make_function("Int", {X, ctx.make_symbol(x)});
}

}  // namespace

Expr split_exponential_slope(Context& ctx, const Expr& slope, const std::string& x) {
    if (slope.kind() != ExprKind::Function || slope.name() != "exp" || slope.children().size() != 1 ||
        slope.children()[0].kind() != ExprKind::Add)
        return slope;
    std::vector<Expr> xs, ys;
    for (const Expr& t : slope.children()[0].children()) {
        const bool has_x = depends_on_symbol(t, x), has_y = depends_on_symbol(t, "y");
        if (has_x == has_y) return slope;
        (has_x ? xs : ys).push_back(t);
    }
    return ctx.mul({call(ctx, "exp", ctx.add(std::move(xs))), call(ctx, "exp", ctx.add(std::move(ys)))});
}

OdeResult separated_answer(Context& ctx, const Expr& H, const Expr& R, const Expr& slope, const std::string& x,
                           const char* explicit_detail, const char* implicit_detail) {
    OdeResult r;
    const Expr C = ctx.make_symbol("C");
    if (const Expr y = checked_explicit(ctx, H, ctx.add({R, C}), slope, x)) {
        r.ok = true;
        r.solutions.push_back(y);
        r.detail = explicit_detail;
        return r;
    }
    const Expr F = auto_simplify(ctx, difference(ctx, H, R));
    if (!verify_implicit_first_order(ctx, F, slope, x)) {
        r.detail = "separable ODE: the implicit answer fails the check";
        return r;
    }
    r.ok = true;
    r.implicit = true;
    r.solutions.push_back(F);
    r.detail = implicit_detail;
    return r;
}

OdeResult separable_square_solve(Context& ctx, const Expr& slope, const std::string& x) {
    OdeResult r;
    // The terms in y^2 and those free of y (a sum such as (x - 2)*y^2 + x - 2 comes flattened).
    if (slope.kind() != ExprKind::Add) return r;
    std::vector<Expr> as, bs;
    for (const Expr& term : slope.children()) {
        const auto t = split_square_term(ctx, term);
        if (!t || (t->count != 0 && t->count != 2)) return r;
        (t->count == 2 ? as : bs).push_back(t->count == 2 ? t->coefficient : term);
    }
    if (as.empty() || bs.empty()) return r;
    const Expr A = auto_simplify(ctx, ctx.add(std::move(as))), B = auto_simplify(ctx, ctx.add(std::move(bs)));
    if (is_zero_number(A)) return r;
    // B = k*A: k read where A is a non-zero number and B a number, then checked as an identity.
    std::optional<Rational> k;
    for (std::int32_t x0 = 2; x0 <= 4 && !k; ++x0) {
        try {
            const Expr at = ctx.make_integer(x0);
            const Expr A0 = plain_simplify(ctx, substitute_symbol(ctx, A, x, at));
            const Expr B0 = plain_simplify(ctx, substitute_symbol(ctx, B, x, at));
            if (A0.is_number() && !is_zero_number(A0) && B0.is_number()) k = B0.to_rational() / A0.to_rational();
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
        }
    }
    if (!k) return r;
    const Expr E = plain_simplify(ctx, ctx.add({B, ctx.mul({ctx.make_number(-*k), A})}));
    if (!is_zero_number(E) && residual_verdict(ctx, E, x) != ResidualVerdict::Zero) return r;
    const Expr ys = ctx.make_symbol("y");
    const auto G = ode_closed_antiderivative(
        ctx, ctx.pow(ctx.add({ctx.pow(ys, ctx.make_integer(2)), ctx.make_number(*k)}), ctx.minus_one()), "y");
    if (!G) return r;
    return separated_answer(ctx, *G, closed_or_unevaluated(ctx, A, x), slope, x, "separable ODE (A·y²+C)",
                            "separable ODE (A·y²+C, implicit)");
}

OdeResult separable_product_solve(Context& ctx, const Expr& slope, const std::string& x) {
    OdeResult r;
    std::vector<Expr> xs, ys;
    bool mixed = false;
    for (const Expr& f : factors_of(slope)) {
        if (depends_on_symbol(f, "y") && depends_on_symbol(f, x)) {
            mixed = true;
            break;
        }
        (depends_on_symbol(f, "y") ? ys : xs).push_back(f);
    }
    Expr X, Y;
    if (!mixed && !ys.empty()) {
        X = xs.empty() ? ctx.one() : ctx.mul(std::move(xs));
        Y = ctx.mul(std::move(ys));
    } else if (const auto parts = split_expanded_product(ctx, slope, x)) {
        X = parts->first;
        Y = parts->second;
    }
    if (!X && mixed) {
        // Otherwise the factors are found from values at generic points.
        const auto parts = separate_variables(ctx, slope, x);
        if (!parts) return r;
        X = parts->first;
        Y = parts->second;
    } else if (!X) {
        return r;
    }
    const Expr I = reciprocal_integrand(ctx, Y);
    // An elementary integral first, through u = exp(y) too; else Erf, Erfi and the like.
    OdeIntegralForms forms = ode_integral_forms(ctx, I, "y");
    std::optional<Expr> H = std::move(forms.elementary);
    if (!H) H = exponential_antiderivative(ctx, I);
    if (!H) H = std::move(forms.special);
    if (!H) return r;
    return separated_answer(ctx, *H, closed_or_unevaluated(ctx, X, x), slope, x, "separable ODE (explicit)",
                            "separable ODE (implicit)");
}

}  // namespace orvanel
