// Substitution rules u = f(x) for a product whose other factors are a constant multiple of
// f'(x): f'/f (a logarithm), c*f'*f^n (a power), and c*f'*g(f) for g one of exp, sin, cos.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calculus/differentiate.h"
#include "integrate/expr_shapes.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// The inner function f of a candidate factor, or null when the factor is not one.
using InnerOf = Expr (*)(const Expr& factor);

struct Substitution {
    Expr candidate;  // the factor g(f) or f^n
    Expr inner;      // f
    Rational c;      // the other factors are c * f'
};

// The first factor t of the product, in order, whose inner function f is neither x nor free of
// x, has a derivative that is not a number, and whose cofactor is a constant multiple of f'.
std::optional<Substitution> find_substitution(Context& ctx, const Expr& f, const std::string& var, InnerOf inner_of) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    for (const Expr& t : f.children()) {
        const Expr inner = inner_of(t);
        if (!inner || is_var(inner, var) || free_of(inner, var)) continue;
        const Expr derivative = differentiate(ctx, inner, var);
        if (derivative.is_number()) continue;
        std::vector<Expr> rest;
        for (const Expr& g : f.children()) {
            if (!(g == t)) rest.push_back(g);
        }
        if (rest.empty()) continue;
        const Expr cofactor = rest.size() == 1 ? rest[0] : ctx.mul(std::move(rest));
        if (std::optional<Rational> c = constant_ratio(ctx, cofactor, derivative, var)) return Substitution{t, inner, *c};
    }
    return std::nullopt;
}

Expr base_of_reciprocal(const Expr& t) {
    return is_power_with_exponent(t, Rational(-1)) ? t.children()[0] : Expr();
}

Expr base_of_integer_power(const Expr& t) {
    if (!has_kind(t, ExprKind::Pow) || !t.children()[1].is_number()) return Expr();
    const Rational n = t.children()[1].to_rational();
    return n.is_integer() && n != Rational(-1) ? t.children()[0] : Expr();
}

Expr argument_of_exp_sin_cos(const Expr& t) {
    return is_call(t, "exp") || is_call(t, "sin") || is_call(t, "cos") ? t.children()[0] : Expr();
}

}  // namespace

std::optional<IntegrationResult> integrate_log_derivative(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<Substitution> s = find_substitution(ctx, f, var, &base_of_reciprocal);
    if (!s) return std::nullopt;
    return IntegrationResult::answer(product(ctx, {num(ctx, s->c), call(ctx, "log", s->inner)}), "∫f'(x)/f(x) dx = log(f(x))");
}

std::optional<IntegrationResult> integrate_u_substitution_power(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<Substitution> s = find_substitution(ctx, f, var, &base_of_integer_power);
    if (!s) return std::nullopt;
    const Rational n1 = s->candidate.children()[1].to_rational() + Rational::one();
    return IntegrationResult::answer(product(ctx, {num(ctx, s->c / n1), power(ctx, s->inner, num(ctx, n1))}),
                                     "u-substitution: ∫c·f'(x)·f(x)^n");
}

std::optional<IntegrationResult> integrate_u_substitution_composite(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<Substitution> s = find_substitution(ctx, f, var, &argument_of_exp_sin_cos);
    if (!s) return std::nullopt;
    const std::string& g = s->candidate.name();
    Expr G;
    if (g == "exp") {
        G = s->candidate;
    } else if (g == "sin") {
        G = product(ctx, {num(ctx, -1), call(ctx, "cos", s->inner)});
    } else {
        G = call(ctx, "sin", s->inner);
    }
    return IntegrationResult::answer(product(ctx, {num(ctx, s->c), G}), "u-substitution: ∫c·f'(x)·g(f(x))");
}

}  // namespace orvanel
