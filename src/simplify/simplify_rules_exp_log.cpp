/*
 * Rewrites one-argument calls of exp, log and abs by their algebraic identities. The simplifier
 * tries these functions through its rule table; each checks the name and argument count first,
 * then the form of the argument, and an empty result sends the simplifier on to the next rule.
 * Calls built here go straight to the kernel and meet the rules again only in another pass.
 */
#include "simplify/simplify_rules_exp_log.h"

#include "kernel/context.h"
#include "kernel/rational.h"

namespace orvanel {

namespace {

/// The one argument of a call named `fn` with exactly one argument, else null.
const Expr* unary_call_argument(const Expr& e, const char* fn) {
    if (e.kind() != ExprKind::Function || e.name() != fn) return nullptr;
    const auto& c = e.children();
    return c.size() == 1 ? &c[0] : nullptr;
}

/// The single argument when the call is `fn` with one argument, else null.
const Expr* only_argument(const std::string& name, const std::vector<Expr>& args, const char* fn) {
    return (args.size() == 1 && name == fn) ? &args[0] : nullptr;
}

}  // namespace

std::optional<Expr> rewrite_exp_of_log(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "exp");
    if (!a) return std::nullopt;
    if (const Expr* u = unary_call_argument(*a, "log")) return *u;
    if (a->kind() != ExprKind::Mul) return std::nullopt;
    Rational c;
    const Expr* u = nullptr;
    // For exp(3*log(x)), 3 goes into c and u points at x, giving x^3; exp(3*y*log(x)) declines at
    // y.
    for (const Expr& f : a->children()) {
        if (f.is_number()) {
            c = f.to_rational();
        } else if (const Expr* arg = unary_call_argument(f, "log")) {
            if (u) return std::nullopt;
            u = arg;
        } else {
            return std::nullopt;
        }
    }
    if (c.is_zero() || !u) return std::nullopt;
    return ctx.pow(*u, ctx.make_number(c), Span{});
}

std::optional<Expr> rewrite_log_of_exp(Context&, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "log");
    if (!a) return std::nullopt;
    // log(e^x) lands here too, since the simplifier turns e^x into exp(x) before it looks at the
    // log.
    if (const Expr* u = unary_call_argument(*a, "exp")) return *u;
    return std::nullopt;
}

std::optional<Expr> rewrite_abs_of_even_power(Context&, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "abs");
    if (!a || a->kind() != ExprKind::Pow) return std::nullopt;
    const Expr& k = a->children()[1];
    if (k.kind() != ExprKind::Integer) return std::nullopt;
    if (mpz_even_p(k.integer_value().get_mpz_t()) == 0) return std::nullopt;
    // Returning the argument itself drops the abs, which holds because an even power of a real
    // value is not negative.
    return *a;
}

std::optional<Expr> rewrite_log_of_integer_power(Context& ctx, const std::string& name,
                                                 const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "log");
    if (!a || a->kind() != ExprKind::Pow) return std::nullopt;
    const auto& c = a->children();
    if (c[1].kind() != ExprKind::Integer) return std::nullopt;
    // log(E^3) gives 3*log(E); rewrite_log_of_e turns the inner call into 1 on a later pass.
    return ctx.mul({c[1], ctx.make_function("log", {c[0]}, Span{})}, Span{});
}

std::optional<Expr> rewrite_log_of_e(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "log");
    if (!a || !a->is_symbol()) return std::nullopt;
    const std::string& s = a->name();
    if (s == "e" || s == "E") return ctx.one();
    return std::nullopt;
}

std::optional<Expr> rewrite_abs_of_negated_product(Context& ctx, const std::string& name,
                                                   const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "abs");
    if (!a || a->kind() != ExprKind::Mul) return std::nullopt;
    std::vector<Expr> rest;
    bool negated = false;
    // Only a factor that is exactly the integer -1 counts, so abs(-3*x) is left alone. Two such
    // factors may both go, as the sign does not affect abs.
    for (const Expr& f : a->children()) {
        if (f.kind() == ExprKind::Integer && f.integer_value() == -1) {
            negated = true;
        } else {
            rest.push_back(f);
        }
    }
    if (!negated) return std::nullopt;
    // A lone remaining factor is used directly instead of a product of one: abs(-1*x) gives
    // abs(x).
    Expr inner = rest.size() == 1 ? std::move(rest[0]) : ctx.mul(std::move(rest), Span{});
    return ctx.make_function("abs", {std::move(inner)}, Span{});
}

std::optional<Expr> rewrite_exp_of_sum(Context& ctx, const std::string& name, const std::vector<Expr>& args) {
    const Expr* a = only_argument(name, args, "exp");
    if (!a || a->kind() != ExprKind::Add) return std::nullopt;
    std::vector<Expr> factors;
    factors.reserve(a->children().size());
    // exp(x + 2*log(y)) gives exp(x)*exp(2*log(y)); on a later pass rewrite_exp_of_log makes the
    // second factor y^2.
    for (const Expr& t : a->children()) factors.push_back(ctx.make_function("exp", {t}, Span{}));
    return ctx.mul(std::move(factors), Span{});
}

}  // namespace orvanel
