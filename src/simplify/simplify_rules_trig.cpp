/*
 * Turns trigonometric and sinh calls into exact values or into simpler calls. An angle that is a
 * rational multiple of Pi is reduced to one turn and looked up in a table whose codes
 * special_trig_value expands into expressions; a doubled argument is split into calls of the half;
 * tan, sec, csc and cot become quotients of sine and cosine. The simplifier tries the rules one at
 * a time, an empty result passing the call on, and the calls they build wait for another pass
 * before they are rewritten themselves.
 */
#include "simplify/simplify_rules_trig.h"

#include "kernel/context.h"

namespace orvanel {

namespace {

/// The single argument when the call is `fn` with one argument, else null.
const Expr* only_argument(const std::string& name, const std::vector<Expr>& args, const char* fn) {
    return (args.size() == 1 && name == fn) ? &args[0] : nullptr;
}

bool is_number_two(const Expr& e) {
    return e.kind() == ExprKind::Integer && e.integer_value() == 2;
}

Expr call(Context& ctx, const char* fn, const Expr& x) { return ctx.make_function(fn, {x}, Span{}); }

Expr reciprocal(Context& ctx, Expr e) { return ctx.pow(std::move(e), ctx.minus_one(), Span{}); }

/// One row of the table of angles: r*Pi in [0, 2) with the codes of its sine and cosine.
struct AngleRow {
    // A code is the value itself when it is a fraction or lies in -1..1; another integer m stands
    // for sign(m)*sqrt(|m|)/2. So 3/1 is sqrt(3)/2, -2/1 is -sqrt(2)/2 and 1/2 is one half.
    int r_num, r_den;
    int sin_num, sin_den;
    int cos_num, cos_den;
};

// Holds the multiples of Pi/6 and Pi/4 in one turn; reduce_mod_two has to run first, as -1/6 is
// found only as 11/6.
constexpr AngleRow kAngles[] = {
    {0, 1, 0, 1, 1, 1},     {1, 6, 1, 2, 3, 1},   {1, 4, 2, 1, 2, 1},    {1, 3, 3, 1, 1, 2},
    {1, 2, 1, 1, 0, 1},     {2, 3, 3, 1, -1, 2},  {3, 4, 2, 1, -2, 1},   {5, 6, 1, 2, -3, 1},
    {1, 1, 0, 1, -1, 1},    {7, 6, -1, 2, -3, 1}, {5, 4, -2, 1, -2, 1},  {4, 3, -3, 1, -1, 2},
    {3, 2, -1, 1, 0, 1},    {5, 3, -3, 1, 1, 2},  {7, 4, -2, 1, 2, 1},   {11, 6, -1, 2, 3, 1},
};

/// r with r*Pi == a, when a is Pi or a product of exactly two factors, a number and Pi.
std::optional<Rational> pi_multiple(const Expr& a) {
    // Pi alone has no number factor and counts as 1*Pi. -1/6 and Pi in either order give -1/6;
    // x*Pi declines at x.
    if (is_pi_constant(a)) return Rational(1);
    if (a.kind() != ExprKind::Mul) return std::nullopt;
    const auto& f = a.children();
    if (f.size() != 2) return std::nullopt;
    Rational r;
    bool pi_seen = false;
    for (const Expr& x : f) {
        if (x.is_number()) {
            r = x.to_rational();
        } else if (is_pi_constant(x)) {
            pi_seen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!pi_seen) return std::nullopt;
    return r;
}

/// r reduced into [0, 2).
Rational reduce_mod_two(const Rational& r) {
    // floor(r / 2) computed on integers: r = p/q, k = floor(p / (2q)).
    mpz_class k;
    mpz_class two_q = 2 * r.den();
    // Flooring, not truncation, brings negative angles into range: for -1/6, k = floor(-1/12) = -1
    // and the result is -1/6 + 2 = 11/6. For 13/6, k = 1 leaves 1/6.
    mpz_fdiv_q(k.get_mpz_t(), r.num().get_mpz_t(), two_q.get_mpz_t());
    if (k == 0) return r;
    return r - Rational(2 * k, mpz_class(1));
}

}  // namespace

std::optional<Expr> match_double_argument(const Expr& a) {
    if (a.kind() != ExprKind::Mul) return std::nullopt;
    const auto& f = a.children();
    // 2*x matches in either order; 4*x and the three-factor 2*x*y do not.
    if (f.size() != 2) return std::nullopt;
    if (is_number_two(f[0])) return f[1];
    if (is_number_two(f[1])) return f[0];
    return std::nullopt;
}

Expr special_trig_value(Context& ctx, const Rational& code) {
    if (!code.is_integer() || (code.num() >= -1 && code.num() <= 1)) return ctx.make_number(code);
    const mpz_class& m = code.num();
    // For code -3: sqrt(3), then 1/2*sqrt(3), then -1 times that.
    Expr root = ctx.make_function("sqrt", {ctx.make_integer(mpz_class(abs(m)))}, Span{});
    Expr half_root = ctx.mul({ctx.make_number(Rational::one_half()), std::move(root)}, Span{});
    if (m > 0) return half_root;
    return ctx.mul({ctx.minus_one(), std::move(half_root)}, Span{});
}

std::optional<Expr> rewrite_sin_double_angle(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "sin");
    if (!a) return std::nullopt;
    auto x = match_double_argument(*a);
    if (!x) return std::nullopt;
    // sin(2*Pi) also comes this way before the table rule sees it: it gives 2*sin(Pi)*cos(Pi), and
    // sin(Pi) becomes 0 on a later pass.
    return ctx.mul({ctx.make_integer(2), call(ctx, "sin", *x), call(ctx, "cos", *x)}, Span{});
}

std::optional<Expr> rewrite_cos_double_angle(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "cos");
    if (!a) return std::nullopt;
    auto x = match_double_argument(*a);
    if (!x) return std::nullopt;
    Expr two = ctx.make_integer(2);
    Expr cos2 = ctx.pow(call(ctx, "cos", *x), two, Span{});
    Expr sin2 = ctx.pow(call(ctx, "sin", *x), two, Span{});
    return ctx.add({std::move(cos2), ctx.mul({ctx.minus_one(), std::move(sin2)}, Span{})}, Span{});
}

std::optional<Expr> rewrite_sinh_double_angle(Context& ctx, const std::string& name,
                                              const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "sinh");
    if (!a) return std::nullopt;
    auto x = match_double_argument(*a);
    if (!x) return std::nullopt;
    return ctx.mul({ctx.make_integer(2), call(ctx, "sinh", *x), call(ctx, "cosh", *x)}, Span{});
}

std::optional<Expr> rewrite_trig_at_pi_multiple(Context& ctx, const std::string& name,
                                                const std::vector<Expr>& args) {
    if (args.size() != 1) return std::nullopt;
    const bool is_sin = name == "sin", is_cos = name == "cos", is_tan = name == "tan", is_cot = name == "cot";
    if (!is_sin && !is_cos && !is_tan && !is_cot) return std::nullopt;
    auto r = pi_multiple(args[0]);
    if (!r) return std::nullopt;
    const Rational reduced = reduce_mod_two(*r);
    for (const AngleRow& row : kAngles) {
        if (reduced != Rational(mpz_class(row.r_num), mpz_class(row.r_den))) continue;
        const Rational sin_code(mpz_class(row.sin_num), mpz_class(row.sin_den));
        const Rational cos_code(mpz_class(row.cos_num), mpz_class(row.cos_den));
        if (is_sin) return special_trig_value(ctx, sin_code);
        if (is_cos) return special_trig_value(ctx, cos_code);
        if (is_tan) {
            // tan has a pole where the cosine is 0 (r = 1/2 or 3/2), so there is no quotient to
            // form.
            if (cos_code.is_zero()) return std::nullopt;
            // For tan(Pi/6) the codes 1/2 and 3 give 1/2 * (1/2*sqrt(3))^-1; this rule does not
            // rationalise the result.
            return ctx.mul({special_trig_value(ctx, sin_code), reciprocal(ctx, special_trig_value(ctx, cos_code))},
                           Span{});
        }
        // Only cot is left here; its poles are the zeros of the sine, r = 0 and r = 1.
        if (sin_code.is_zero()) return std::nullopt;
        return ctx.mul({special_trig_value(ctx, cos_code), reciprocal(ctx, special_trig_value(ctx, sin_code))},
                       Span{});
    }
    // Angles outside the table, such as Pi/5, get no value from this rule.
    return std::nullopt;
}

std::optional<Expr> rewrite_tan(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "tan");
    if (!a) return std::nullopt;
    return ctx.mul({call(ctx, "sin", *a), reciprocal(ctx, call(ctx, "cos", *a))}, Span{});
}

std::optional<Expr> rewrite_sec(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "sec");
    if (!a) return std::nullopt;
    // sec and csc have no table branch of their own: sec(Pi/3) becomes cos(Pi/3)^-1, and the
    // cosine is looked up on a later pass.
    return reciprocal(ctx, call(ctx, "cos", *a));
}

std::optional<Expr> rewrite_csc(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "csc");
    if (!a) return std::nullopt;
    return reciprocal(ctx, call(ctx, "sin", *a));
}

std::optional<Expr> rewrite_cot(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "cot");
    if (!a) return std::nullopt;
    return ctx.mul({call(ctx, "cos", *a), reciprocal(ctx, call(ctx, "sin", *a))}, Span{});
}

}  // namespace orvanel
