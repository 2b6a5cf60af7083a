// Rules for products with an exponential factor: R(e^x)*e^x by u = e^x, e^(a*x)*log(x) with Ei,
// and e^(a*x)*sin(b*x)^2, e^(a*x)*cos(b*x)^2 through the half-angle identities.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"

namespace orvanel {

namespace {

// a of exp(a*x) paired with log(x).
std::optional<Rational> match_exp_times_log(const Expr& E, const Expr& L, const std::string& var) {
    // The log must have the bare variable as its argument, while exp may take a numeric multiple
    // of it. The parameters are not interchangeable, so the caller tries both orders.
    if (!is_call_of_var(L, "log", var) || !is_call(E, "exp")) return std::nullopt;
    return numeric_multiple_of_var(E.children()[0], var);
}

// e with every exp(k*x) (k a number, 1 for x itself) replaced by u^k; other calls of exp are
// kept as they are and not descended into.
Expr replace_exp_by_u(Context& ctx, const Expr& p, const Expr& u, const std::string& var) {
    if (is_call(p, "exp")) {
        // exp(2*x) becomes u^2 and exp(-x) becomes u^(-1).
        if (const std::optional<Rational> k = numeric_multiple_of_var(p.children()[0], var)) return power(ctx, u, num(ctx, *k));
        // An exponential such as exp(x^2) stays, and the variable inside it later makes the
        // caller's free_of test fail.
        return p;
    }
    if (p.is_number() || p.is_symbol()) return p;
    std::vector<Expr> kids;
    kids.reserve(p.children().size());
    for (const Expr& c : p.children()) kids.push_back(replace_exp_by_u(ctx, c, u, var));
    return ctx.rebuild(p, std::move(kids));
}

}  // namespace

// One factor e^x is set aside as du = e^x dx, and what remains is rewritten in u and integrated
// anew. For e^x/(1 + e^x) the rest is 1/(1 + u), whose integral log(1 + u) turns back into log(1 +
// e^x).
std::optional<IntegrationResult> integrate_exp_substitution(Context& ctx, const Expr& f, const std::string& var) {
    std::vector<Expr> rest;
    bool saw_exp = false;
    const auto take = [&](const Expr& g) {
        // Only the first exp(x) is used up as du; a further one goes to rest and becomes u there.
        if (is_call_of_var(g, "exp", var) && !saw_exp) {
            saw_exp = true;
        } else {
            rest.push_back(g);
        }
    };
    if (has_kind(f, ExprKind::Mul)) {
        for (const Expr& g : f.children()) take(g);
    } else {
        take(f);
    }
    // An integrand that is exp(x) alone leaves rest empty and declines.
    if (!saw_exp || rest.empty()) return std::nullopt;
    const Expr R = rest.size() == 1 ? rest[0] : ctx.mul(std::move(rest));
    const std::string u_name = "_eu2";
    const Expr u = ctx.make_symbol(u_name);
    const Expr Ru = replace_exp_by_u(ctx, R, u, var);
    // A variable left outside the exponentials, as in x*e^x, means that the rest is not a function
    // of u alone.
    if (!free_of(Ru, var)) return std::nullopt;
    IntegrationResult r = integrate_step(ctx, Ru, u_name);
    // The null test has to precede to_string. An antiderivative printed as "0" also counts as no
    // answer.
    if (!r.ok || !r.antiderivative || to_string(r.antiderivative) == "0") return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // Puts e^x back for u, so the temporary symbol does not stay in the result.
    return IntegrationResult::answer(ctx.substitute(r.antiderivative, u, call(ctx, "exp", x)),
                                     "∫R(e^x)·e^x dx via u=e^x substitution");
}

// Integration by parts with log(x) differentiated leaves -(1/a) times the integral of e^(a*x)/x,
// which is Ei(a*x). For a = 2 the answer is e^(2x)*log(x)/2 - Ei(2x)/2.
std::optional<IntegrationResult> integrate_exp_times_log(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const Expr& c0 = f.children()[0];
    const Expr& c1 = f.children()[1];
    std::optional<Rational> a = match_exp_times_log(c0, c1, var);
    if (!a) a = match_exp_times_log(c1, c0, var);
    // a is divided by below, so exp(0*x) must not pass.
    if (!a || a->is_zero()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr ax = product(ctx, {num(ctx, *a), x});
    const Rational inv = Rational::one() / *a;
    return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, inv), call(ctx, "exp", ax), call(ctx, "log", x)}),
                                               product(ctx, {num(ctx, -inv), call(ctx, "Ei", ax)})}),
                                     "∫e^(ax)·log(x) dx = e^(ax)·log(x)/a − Ei(ax)/a");
}

std::optional<IntegrationResult> integrate_exp_times_trig_squared(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    Expr E, T;
    for (const Expr& g : f.children()) {
        if (is_call(g, "exp")) {
            E = g;
        } else if (is_power_with_exponent(g, Rational(2)) && (is_call(g.children()[0], "sin") || is_call(g.children()[0], "cos"))) {
            T = g;
        }
    }
    // Both slots have to be filled; two exponentials, for instance, leave T null.
    if (!E || !T) return std::nullopt;
    const std::optional<Rational> a = numeric_multiple_of_var(E.children()[0], var);
    const std::optional<Rational> b = numeric_multiple_of_var(T.children()[0].children()[0], var);
    // a = 0 would divide by zero in U, and with b = 0 the squared factor is just a constant.
    if (!a || !b || a->is_zero() || b->is_zero()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Rational two_b = Rational(2) * *b;
    const Expr Y = call(ctx, "exp", product(ctx, {num(ctx, *a), x}));
    // U is the integral of e^(a*x)/2, the constant half of either identity.
    const Expr U = product(ctx, {num(ctx, Rational::one() / (Rational(2) * *a)), Y});
    const Expr bx2 = product(ctx, {num(ctx, two_b), x});
    const Expr R = sum(ctx, {product(ctx, {num(ctx, *a), call(ctx, "cos", bx2)}), product(ctx, {num(ctx, two_b), call(ctx, "sin", bx2)})});
    const Rational P = *a * *a + two_b * two_b;
    // Q is the integral of e^(a*x)*cos(2bx), that is e^(a*x)*(a*cos(2bx) + 2b*sin(2bx))/(a^2 +
    // 4b^2). For a = b = 1 the denominator P is 1 + 4 = 5. P is positive because a and b are
    // non-zero.
    const Expr Q = product(ctx, {num(ctx, Rational::one() / P), Y, R});
    // sin^2 = (1 - cos 2bx)/2, cos^2 = (1 + cos 2bx)/2
    if (T.children()[0].name() == "sin")
        return IntegrationResult::answer(sum(ctx, {U, product(ctx, {num(ctx, -Rational::one_half()), Q})}), "∫e^(ax)·sin²(bx) dx");
    // Only the sign of the cosine half differs between the two cases; sin^2 has returned already,
    // so T is cos^2 here.
    return IntegrationResult::answer(sum(ctx, {U, product(ctx, {num(ctx, Rational::one_half()), Q})}), "∫e^(ax)·cos²(bx) dx");
}

}  // namespace orvanel
