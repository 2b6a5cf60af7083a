#include "ode/laplace_transform.h"

#include <utility>
#include <vector>

#include "kernel/context.h"
#include "ode/laplace_rules.h"
#include "ode/transform_support.h"

namespace orvanel {

using namespace transforms;

Expr numeric_coefficient_of_variable(Context& ctx, const Expr& u, const std::string& variable) {
    if (u.is_symbol() && u.name() == variable) return ctx.make_integer(1);
    if (u.kind() != ExprKind::Mul) return Expr();
    Expr a = ctx.make_integer(1);
    bool found = false, ok = true;
    for (const Expr& factor : u.children()) {
        if (factor.is_symbol() && factor.name() == variable)
            found = true;
        else if (factor.is_number())
            a = ctx.mul({a, factor});
        else
            ok = false;
    }
    return found && ok ? a : Expr();
}

Expr laplace_transform(Expr& out, Context& ctx, const Expr& f, const std::string& time_variable,
                       const std::string& transform_variable) {
    LaplaceRules rules(ctx, time_variable, transform_variable);
    out = rules.transform(f);
    return out;
}

namespace transforms {

LaplaceRules::LaplaceRules(Context& ctx, const std::string& time_variable, const std::string& transform_variable)
    : ctx_(ctx), t_name_(time_variable), s_(ctx.make_symbol(transform_variable)) {}

Expr LaplaceRules::unevaluated(const Expr& f) {
    return ctx_.make_function("LaplaceTransform", {f, ctx_.make_symbol(t_name_), s_});
}

Expr LaplaceRules::coefficient(const Expr& u) { return numeric_coefficient_of_variable(ctx_, u, t_name_); }

Expr LaplaceRules::transform(const Expr& f) {
    // A number c: c/s.
    if (f.is_number()) return ctx_.mul({f, reciprocal(ctx_, s_)});
    // t^n: n!/s^(n+1), t itself being t^1.
    if (is_time(f) || (f.kind() == ExprKind::Pow && is_time(f.children()[0]))) {
        if (const auto n = time_power_degree(f, 1))
            return ctx_.mul({ctx_.make_number(factorial(*n)), ctx_.pow(s_, ctx_.make_integer(-(*n + 1)))});
    }
    if (auto r = single_function(f)) return *r;
    if (f.kind() == ExprKind::Mul) {
        for (auto rule : {&LaplaceRules::power_times_exp, &LaplaceRules::exp_times_trig,
                          &LaplaceRules::exp_times_sin_cos, &LaplaceRules::exp_times_squared_trig,
                          &LaplaceRules::power_times_trig})
            if (auto r = (this->*rule)(f)) return *r;
    }
    if (f.kind() == ExprKind::Add) {
        std::vector<Expr> terms;
        terms.reserve(f.children().size());
        for (const Expr& term : f.children()) terms.push_back(transform(term));
        return ctx_.add(std::move(terms));
    }
    if (auto r = numeric_multiple(f)) return *r;
    if (f.kind() == ExprKind::Mul) {
        if (auto r = trig_times_trig(f)) return *r;
    }
    if (auto r = squared_trig(f)) return *r;
    return unevaluated(f);
}

std::optional<std::int32_t> LaplaceRules::time_power_degree(const Expr& power, std::int32_t lo) const {
    if (is_time(power)) return 1;
    if (power.kind() != ExprKind::Pow || !is_time(power.children()[0])) return std::nullopt;
    const auto n = bounded_integer(power.children()[1], false);
    if (!n || *n < lo) return std::nullopt;
    return n;
}

std::optional<Expr> LaplaceRules::single_function(const Expr& f) {
    if (f.kind() != ExprKind::Function || f.children().size() != 1) return std::nullopt;
    const std::string& name = f.name();
    const bool known = name == "exp" || name == "sin" || name == "cos" || name == "sinh" || name == "cosh";
    if (!known) return std::nullopt;
    const Expr a = coefficient(f.children()[0]);
    if (!a) return std::nullopt;
    const Expr s2 = ctx_.pow(s_, ctx_.make_integer(2));
    const Expr a2 = ctx_.pow(a, ctx_.make_integer(2));
    if (name == "exp") return reciprocal(ctx_, ctx_.add({s_, negated(ctx_, a)}));
    if (name == "sin") return ctx_.mul({a, reciprocal(ctx_, ctx_.add({s2, a2}))});
    if (name == "cos") return ctx_.mul({s_, reciprocal(ctx_, ctx_.add({s2, a2}))});
    if (name == "sinh") return ctx_.mul({a, reciprocal(ctx_, ctx_.add({s2, negated(ctx_, a2)}))});
    return ctx_.mul({s_, reciprocal(ctx_, ctx_.add({s2, negated(ctx_, a2)}))});
}

std::optional<Expr> LaplaceRules::numeric_multiple(const Expr& f) {
    if (f.kind() != ExprKind::Mul || f.children().size() != 2) return std::nullopt;
    const Expr& first = f.children()[0];
    const Expr& second = f.children()[1];
    if (first.is_number()) return ctx_.mul({first, transform(second)});
    if (second.is_number()) return ctx_.mul({second, transform(first)});
    return std::nullopt;
}

std::optional<Expr> LaplaceRules::squared_trig(const Expr& f) {
    // sin(b t)^2 = (1 - cos(2 b t))/2, cos(b t)^2 = (1 + cos(2 b t))/2.
    if (f.kind() != ExprKind::Pow || !is_number_equal(f.children()[1], 2)) return std::nullopt;
    const Expr& base = f.children()[0];
    const bool sine = is_unary_call(base, "sin");
    if (!sine && !is_unary_call(base, "cos")) return std::nullopt;
    const Expr b = coefficient(base.children()[0]);
    if (!b) return std::nullopt;
    const Expr r = reciprocal(ctx_, s_);
    const Expr q = ctx_.mul({s_, quadratic_reciprocal(s_, ctx_.mul({ctx_.make_integer(2), b}))});
    const Expr half = ctx_.make_number(Rational::one_half());
    return ctx_.mul({half, ctx_.add({r, sine ? negated(ctx_, q) : q})});
}

Expr LaplaceRules::quadratic_reciprocal(const Expr& u, const Expr& k) {
    return reciprocal(ctx_, ctx_.add({ctx_.pow(u, ctx_.make_integer(2)), ctx_.pow(k, ctx_.make_integer(2))}));
}

}  // namespace transforms
}  // namespace orvanel
