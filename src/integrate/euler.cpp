// Euler's first and second substitutions for R(x, sqrt(a x^2 + b x + c)).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calculus/differentiate.h"
#include "integrate/algebraic_methods.h"
#include "integrate/engine_routines.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "integrate/rational_integration.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/poly_to_expr.h"
#include "simplify/expand.h"

namespace orvanel {

namespace {

constexpr const char* kEulerSymbol = "_eu_t";
constexpr std::uint64_t kEulerExpansionTerms = 100000;

// True when e holds a function call other than S in which the variable occurs; calls are
// not searched inside.
bool has_other_function_of(const Expr& e, const Expr& S, const std::string& var) {
    if (has_kind(e, ExprKind::Function)) return e != S && !free_of(e, var);
    if (e.is_number() || e.is_symbol()) return false;
    for (const Expr& c : e.children()) {
        if (has_other_function_of(c, S, var)) return true;
    }
    return false;
}

// e with every power S^(2k) of the square root S = sqrt(u) written u^k.
Expr collapse_even_powers(Context& ctx, const Expr& e, const Expr& S) {
    if (e.is_number() || e.is_symbol()) return e;
    if (has_kind(e, ExprKind::Pow) && e.children()[0] == S) {
        if (std::optional<std::int32_t> k = small_integer_value(e.children()[1]); k && *k % 2 == 0)
            return power(ctx, S.children()[0], *k / 2);
    }
    std::vector<Expr> kids;
    bool changed = false;
    for (const Expr& c : e.children()) {
        kids.push_back(collapse_even_powers(ctx, c, S));
        changed = changed || kids.back() != c;
    }
    return changed ? ctx.rebuild(e, std::move(kids)) : e;
}

}  // namespace

std::optional<IntegrationResult> integrate_euler(Context& ctx, const Expr& I, const std::string& var) {
    const std::optional<SqrtOfQuadratic> q = find_sqrt_of_quadratic(I, var);
    if (!q) return std::nullopt;
    const Expr& S = q->root;
    if (has_other_function_of(I, S, var)) return std::nullopt;
    const Rational &a = q->a, &b = q->b, &c = q->c;
    const std::optional<Rational> ra = rational_sqrt_if_square(a);
    const std::optional<Rational> rc = rational_sqrt_if_square(c);
    bool first = false;
    Rational s;
    if (sgn(a.num()) > 0 && ra) {
        first = true;
        s = *ra;
    } else if (sgn(c.num()) > 0 && rc) {
        s = *rc;
    } else {
        return IntegrationResult::failure(I, "Euler: √a or √c not rational — deferred");
    }

    try {
        const Expr t = ctx.make_symbol(kEulerSymbol);
        const Expr X = ctx.make_symbol(var);
        const Expr t2 = power(ctx, t, 2);
        const auto scaled = [&](const Rational& k, const Expr& e) { return product(ctx, {num(ctx, k), e}); };
        const Expr bt = scaled(b, t);
        const Expr st2 = scaled(-s, t2);
        // x = P/R and sqrt(a x^2 + b x + c) = N/R.
        const Expr two_st = scaled(Rational(-2) * s, t);
        const Expr P = first ? sum(ctx, {t2, num(ctx, -c)}) : sum(ctx, {num(ctx, b), two_st});
        const Expr R = first ? sum(ctx, {num(ctx, b), two_st}) : sum(ctx, {t2, num(ctx, -a)});
        const Expr N = sum(ctx, {bt, st2, num(ctx, -(s * (first ? c : a)))});
        const Expr inv_R = power(ctx, R, -1);

        Expr G;
        if (I == S) {
            G = product(ctx, {N, inv_R});
        } else if (is_power_with_exponent(I, Rational(-1)) && I.children()[0] == S) {
            G = product(ctx, {R, power(ctx, N, -1)});
        } else if (has_kind(I, ExprKind::Mul) && I.children().size() == 2 &&
                   ((is_var(I.children()[0], var) && is_power_with_exponent(I.children()[1], Rational(-1)) &&
                     I.children()[1].children()[0] == S) ||
                    (is_var(I.children()[1], var) && is_power_with_exponent(I.children()[0], Rational(-1)) &&
                     I.children()[0].children()[0] == S))) {
            G = product(ctx, {P, power(ctx, N, -1)});
        } else if (has_kind(I, ExprKind::Mul) && I.children().size() == 2 &&
                   ((is_var(I.children()[0], var) && I.children()[1] == S) ||
                    (is_var(I.children()[1], var) && I.children()[0] == S))) {
            G = product(ctx, {P, N, power(ctx, R, -2)});
        } else {
            // S first: it contains x.
            const Expr G1 = ctx.substitute(I, S, product(ctx, {N, inv_R}));
            const Expr G2 = ctx.substitute(G1, X, product(ctx, {P, inv_R}));
            G = expand_expression(ctx, G2, kEulerExpansionTerms);
        }
        const Expr dx = differentiate(ctx, product(ctx, {P, inv_R}), kEulerSymbol);
        // The integrand in t is rational; as one quotient it goes to rational integration
        // whole (an expanded sum would keep quotients nested in its terms).
        const Expr Gdx = product(ctx, {G, dx});
        Expr H;
        if (std::optional<RationalFunction> h = rational_function_of(ctx, Gdx, kEulerSymbol)) {
            H = product(ctx, {poly_to_expr(ctx, h->numerator), power(ctx, poly_to_expr(ctx, h->denominator()), -1)});
        } else {
            H = expand_expression(ctx, Gdx, kEulerExpansionTerms);
        }
        IntegrationResult r = integrate_step(ctx, H, kEulerSymbol);
        if (!r.ok) return IntegrationResult::failure(I, "Euler: transformed integral non-elementary");
        const Expr back = first ? sum(ctx, {S, scaled(-s, X)})
                                : product(ctx, {sum(ctx, {S, num(ctx, -s)}), power(ctx, X, -1)});
        Expr F = simplify_antiderivative(ctx, ctx.substitute(r.antiderivative, t, back));
        F = simplify_antiderivative(ctx, collapse_even_powers(ctx, F, S));
        return IntegrationResult::answer(F, first ? "Euler I executed" : "Euler II executed");
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return IntegrationResult::failure(I, std::string("Euler failed: ") + e.what());
    }
}

}  // namespace orvanel
