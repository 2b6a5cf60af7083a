// Limit stages that recognise standard forms at the point 0 and at a symbolic point.
#include "calculus/limit_internal.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/simplifier.h"

namespace orvanel::limit_detail {

namespace {

// The comparison is exact on rationals, so no rounding tolerance is involved, and is_number is
// tested first so that to_rational is asked of numeric nodes alone.
bool is_number_equal(const Expr& e, std::int32_t v) { return e.is_number() && e.to_rational() == Rational(v); }

// The child count is part of the match: once this holds, callers may read children()[0] as the
// sole argument.
bool is_call(const Expr& e, const char* f) {
    return e.kind() == ExprKind::Function && e.name() == f && e.children().size() == 1;
}

// x^k with a numeric k, or a factor free of x: at most a power of x in size.
bool is_power_bounded(const Expr& g, const std::string& var) {
    // Anything free of x passes, however it is built. A sum that contains x fails, as does a call
    // such as sqrt(x).
    if (free_of(g, var) || is_variable_symbol(g, var)) return true;
    // The base must be the variable itself and the exponent a number, so x^-3 passes while (2*x)^3
    // and x^a do not.
    if (g.kind() == ExprKind::Pow) return is_variable_symbol(g.children()[0], var) && g.children()[1].is_number();
    if (g.kind() == ExprKind::Mul) {
        // One unsuitable factor spoils the product: 5*x^2 passes, x^2*log(x) does not.
        for (const Expr& f : g.children())
            if (!is_power_bounded(f, var)) return false;
        return true;
    }
    return false;
}

// c * x^k with c free of x: the sign of c (the sign of g for x > 0), when known.
std::optional<int> sign_near_zero_from_above(Context& ctx, const Expr& g, const std::string& var) {
    // This guard is what allows the x factors to be dropped below: each is then x or a numeric
    // power of it, hence positive for x > 0, and the sign rests on the constant factors alone. For
    // -3*x^2 only -3 is collected and the sign is negative.
    if (!is_power_bounded(g, var)) return std::nullopt;
    std::vector<Expr> constant;
    if (g.kind() == ExprKind::Mul) {
        for (const Expr& f : g.children())
            if (free_of(f, var)) constant.push_back(f);
    } else if (free_of(g, var)) {
        // For a bare x or x^k nothing is collected, so the empty product must stand for the
        // coefficient 1.
        constant.push_back(g);
    }
    return constant_sign(ctx, auto_simplify(ctx, ctx.mul(std::move(constant))));
}

}  // namespace

// Handles (p^x - q^x)/x, whose limit is log(p/q), and (b^x - 1)/x, whose limit is log(b).
// Multiplying by x cancels the denominator, after which the two remaining terms are matched. For
// (2^x - 3^x)/x the product is 2^x - 3^x and the result is log(2 * 3^-1).
StageResult stage_power_difference_at_zero(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    const Expr g = auto_simplify(ctx, ctx.mul({f, p.x}));
    if (g.kind() != ExprKind::Add || g.children().size() != 2) return std::nullopt;
    const Expr& t1 = g.children()[0];
    const Expr& t2 = g.children()[1];
    const std::optional<Expr> b1 = match_power_with_exponent(t1, p.x);
    const std::optional<Expr> b2 = match_power_with_exponent(t2, p.x);
    // Looks for -1 at child 0 only, so it depends on the numeric coefficient being ordered first.
    // A coefficient such as -2 does not count.
    auto negated = [](const Expr& t) {
        return t.kind() == ExprKind::Mul && t.children().size() == 2 && is_number_equal(t.children()[0], -1);
    };
    auto constant_base = [&](const std::optional<Expr>& b) { return b && free_of(*b, p.var); };
    auto minus_one = [&](const Expr& t) { return is_number_equal(auto_simplify(ctx, ctx.mul({t, ctx.minus_one()})), 1); };
    if (b1 && b2) {
        // The signs must differ: p^x + q^x tends to 2 at 0, so its quotient by x has no finite
        // limit. Bases that contain x are refused because the derivative of b^x at 0 is log(b)
        // only for constant b.
        if (!constant_base(b1) || !constant_base(b2) || negated(t1) == negated(t2)) return std::nullopt;
        // The positive term supplies the numerator of the logarithm whatever the order in the sum,
        // so -3^x + 2^x still gives log(2/3).
        const Expr& pb = negated(t1) ? *b2 : *b1;
        const Expr& qb = negated(t1) ? *b1 : *b2;
        return ctx.make_function("log", {ctx.mul({pb, ctx.pow(qb, ctx.minus_one())})});
    }
    // Here one term is the constant -1 and the other must carry the plus sign. 1 - b^x is not
    // matched and falls through.
    if (constant_base(b1) && !negated(t1) && minus_one(t2)) return ctx.make_function("log", {*b1});
    if (constant_base(b2) && !negated(t2) && minus_one(t1)) return ctx.make_function("log", {*b2});
    return std::nullopt;
}

// Recognises (x^n - a^n)/(x - a), the difference quotient of x^n at a, and returns its derivative
// n*a^(n-1). For (x^3 - a^3)/(x - a) the product with x - a leaves x^3 - a^3, both exponents read
// 3, and the result is 3*a^2.
StageResult stage_power_difference_at_symbol(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    const Expr& a = p.point;
    const Expr shift = auto_simplify(ctx, ctx.add({p.x, ctx.mul({ctx.minus_one(), a})}));
    const Expr g = auto_simplify(ctx, ctx.mul({f, shift}));
    if (g.kind() != ExprKind::Add || g.children().size() != 2) return std::nullopt;
    // Either term of the sum may be the one in x, so both assignments are tried.
    for (int order = 0; order < 2; ++order) {
        const Expr& t1 = g.children()[order];
        const Expr& t2 = g.children()[1 - order];
        const std::optional<Expr> n = match_power_of_base(t1, p.x);
        if (!n || !free_of(*n, p.var)) continue;
        // The constant term has to be -a^m. Negating it first leaves a plain power of a from which
        // m can be read.
        const std::optional<Expr> m = match_power_of_base(auto_simplify(ctx, ctx.mul({t2, ctx.minus_one()})), a);
        if (!m) continue;
        // The exponents may be symbolic, so equality is decided by their simplified difference
        // being the number 0.
        const Expr d = auto_simplify(ctx, ctx.add({*n, ctx.mul({ctx.minus_one(), *m})}));
        if (!(d.is_number() && d.to_rational().is_zero())) continue;
        return ctx.mul({*n, ctx.pow(a, ctx.add({*n, ctx.minus_one()}))});
    }
    return std::nullopt;
}

// Adds up the degree in x of each factor, counting sin(x) as x because sin(x)/x tends to 1.
// sin(x)*x^-1 has degree 0 and limit 1, while sin(x)*sqrt(x)^-1 has degree 1/2 and limit 0.
StageResult stage_sine_power_products(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Mul) return std::nullopt;
    Rational r;
    bool sine = false;
    for (const Expr& g : f.children()) {
        if (is_call_of_variable(g, p.var, "sin")) {
            r += Rational::one();
            sine = true;
        } else if (is_variable_symbol(g, p.var)) {
            r += Rational::one();
        } else if (g.kind() == ExprKind::Pow && g.children()[1].is_number() && is_variable_symbol(g.children()[0], p.var)) {
            r += g.children()[1].to_rational();
        } else if (g.kind() == ExprKind::Pow && g.children()[1].is_number() &&
                   is_call_of_variable(g.children()[0], p.var, "sqrt")) {
            r += g.children()[1].to_rational() * Rational::one_half();
        } else {
            // Even a numeric coefficient ends the stage here, which is why a degree of 0 can
            // return exactly 1 with no scaling.
            return std::nullopt;
        }
    }
    // A negative degree means the product is unbounded near 0, and a product without a sine is not
    // this stage's form.
    if (!sine || sgn(r.num()) < 0) return std::nullopt;
    return r.is_zero() ? p.ctx.one() : p.ctx.zero();
}

StageResult stage_logarithmic_factors(const LimitProblem& p, const Expr& f) {
    if (!contains_log_of(f, p.x)) return std::nullopt;
    const std::optional<Expr> e = exponent_in(p.ctx, f, p.x);
    if (!e) return std::nullopt;
    // x^e log(x) tends to 0 only for e > 0: a symbolic exponent needs a recorded positive sign.
    const std::optional<int> s = constant_sign(p.ctx, *e);
    // An exponent of zero, a negative one, or one of unknown sign gives no answer here.
    if (s && *s > 0) return p.ctx.zero();
    return std::nullopt;
}

// Matches the bare call log(x) only; the false flag selects minus infinity, the limit from above.
StageResult stage_log_of_variable(const LimitProblem& p, const Expr& f) {
    if (is_call_of_variable(f, p.var, "log")) return make_signed_infinity(p.ctx, false);
    return std::nullopt;
}

// Splits f into n/d and compares it with known quotients: first those over x, then the two built
// from 1 - cos(x) and x^2.
StageResult stage_standard_quotients(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    const std::optional<std::pair<Expr, Expr>> nd = split_numerator_denominator(ctx, f);
    if (!nd) return std::nullopt;
    const auto& [n, d] = *nd;
    const std::string& v = p.var;
    const bool d_is_x = is_variable_symbol(d, v);
    if (d_is_x) {
        // The factor k inside the call is the limit itself: sin(3*x)/x gives 3.
        if (std::optional<Rational> k = match_scaled_call(n, v, "sin")) return ctx.make_number(*k);
        if (std::optional<Rational> k = match_scaled_call(n, v, "tan")) return ctx.make_number(*k);
        // These three are matched for the plain argument x only, so a scaled argument falls
        // through.
        if (is_call_of_variable(n, v, "asin") || is_call_of_variable(n, v, "atan") || is_call_of_variable(n, v, "sinh"))
            return ctx.one();
        if (is_call(n, "log") && n.children()[0].kind() == ExprKind::Add) {
            // The flags accept 1 + x in either order, and the size test below refuses further
            // terms such as those in log(1 + x + x^2).
            bool one = false, x = false;
            for (const Expr& t : n.children()[0].children()) {
                one = one || is_number_equal(t, 1);
                x = x || is_variable_symbol(t, v);
            }
            if (one && x && n.children()[0].children().size() == 2) return ctx.one();
        }
        // exp(k x) - 1 over x
        if (n.kind() == ExprKind::Add && n.children().size() == 2) {
            for (int i = 0; i < 2; ++i) {
                if (!is_number_equal(n.children()[1 - i], -1)) continue;
                if (std::optional<Rational> k = match_scaled_call(n.children()[i], v, "exp")) return ctx.make_number(*k);
            }
        }
        if (is_call_minus_one(n, v, "exp")) return ctx.one();
    }
    // 1 - cos(x) exactly (a further factor beside cos(x) would change the limit).
    auto one_minus_cos = [&](const Expr& e) {
        if (!is_one_minus_cos(e, v)) return false;
        for (const Expr& t : e.children())
            if (t.kind() == ExprKind::Mul && t.children().size() != 2) return false;
        return true;
    };
    auto is_x_squared = [&](const Expr& e) {
        return e.kind() == ExprKind::Pow && is_variable_symbol(e.children()[0], v) && is_number_equal(e.children()[1], 2);
    };
    // Near 0, 1 - cos(x) behaves like x^2/2, which gives 1/2 here and 2 for the inverted quotient
    // below.
    if (one_minus_cos(n) && is_x_squared(d)) return ctx.make_number(Rational::one_half());
    if (d.kind() == ExprKind::Add && one_minus_cos(d) && is_x_squared(n)) return ctx.make_integer(2);
    return std::nullopt;
}

// Applies only when the point is 0, since x*log(x) vanishes there and not at a general point.
StageResult stage_variable_power_of_variable(const LimitProblem& p, const Expr& f) {
    if (!p.zero_point || f.kind() != ExprKind::Pow || !is_variable_symbol(f.children()[0], p.var)) return std::nullopt;
    const Expr& e = f.children()[1];
    // x^(c x) = exp(c x log x) tends to 1; other exponents are left to the exponent-times-log stage.
    if (is_variable_symbol(e, p.var)) return p.ctx.one();
    if (e.kind() == ExprKind::Mul) {
        // Exactly one factor may be x and the rest must be free of it: x^(3*a*x) is accepted, an
        // exponent x*log(x) is not.
        bool has_x = false;
        for (const Expr& g : e.children()) {
            if (is_variable_symbol(g, p.var) && !has_x)
                has_x = true;
            else if (!free_of(g, p.var))
                return std::nullopt;
        }
        if (has_x) return p.ctx.one();
    }
    return std::nullopt;
}

// Treats exp of a negative power of x, alone or beside one other factor, and atan of such a power.
// The exponent's own limit is found through guarded_limit and then decides the result.
StageResult stage_essential_singularities(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    if (is_exp_of_negative_power(f, p.var)) {
        const std::optional<Expr> L = guarded_limit(p, f.children()[0]);
        if (L) return limit_of_exp(ctx, *L);
        return std::nullopt;
    }
    if (f.kind() == ExprKind::Mul && f.children().size() == 2) {
        for (int i = 0; i < 2; ++i) {
            const Expr& e = f.children()[i];
            const Expr& g = f.children()[1 - i];
            if (!is_exp_of_negative_power(e, p.var)) continue;
            const std::optional<Expr> L = guarded_limit(p, e.children()[0]);
            // Once the exponential factor has been found the stage answers or gives up; the other
            // order of factors is not tried.
            if (!L) return std::nullopt;
            const std::optional<int> s = infinity_sign(*L);
            // A finite limit of the exponent has no infinity sign, so such products are declined.
            if (!s) return std::nullopt;
            // exp(u) with u -> -inf beats every power of x; with u -> +inf it outgrows them.
            if (*s < 0 && is_power_bounded(g, p.var)) return ctx.zero();
            if (*s > 0) {
                // With a growing exponential only the sign of g matters: x^-3*exp(1/x) gives plus
                // infinity, -x*exp(1/x) minus infinity. A zero or unknown sign is declined.
                const std::optional<int> gs = sign_near_zero_from_above(ctx, g, p.var);
                if (gs && *gs != 0) return make_signed_infinity(ctx, *gs > 0);
            }
            return std::nullopt;
        }
    }
    // atan of an argument that grows without bound tends to pi/2 with the sign of its numeric
    // coefficient, x being taken as positive. For atan(-2*x^-1) the coefficient is -2 and the
    // limit is -pi/2.
    if (is_call(f, "atan")) {
        const Expr& u = f.children()[0];
        bool negative = false;
        const Expr* power = &u;
        if (u.kind() == ExprKind::Mul && u.children().size() == 2) {
            const Expr& a = u.children()[0];
            const Expr& b = u.children()[1];
            const Expr& c = a.is_number() ? a : b;
            power = a.is_number() ? &b : &a;
            // Without a numeric coefficient the sign is not known here, so atan(a*x^-1) is
            // declined.
            if (!c.is_number()) return std::nullopt;
            negative = sgn(c.to_rational().num()) < 0;
        }
        if (power->kind() == ExprKind::Pow && is_variable_symbol(power->children()[0], p.var) &&
            power->children()[1].is_number() && sgn(power->children()[1].to_rational().num()) < 0)
            return half_pi(ctx, !negative);
    }
    return std::nullopt;
}

}  // namespace orvanel::limit_detail
