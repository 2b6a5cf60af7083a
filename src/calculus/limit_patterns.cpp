// Shape tests by which the limit engine recognises standard limits.
#include "calculus/limit.h"
#include "calculus/limit_internal.h"
#include "kernel/context.h"

namespace orvanel {

namespace limit_detail {

namespace {

bool is_call(const Expr& e, const char* f, std::size_t arity) {
    return e.kind() == ExprKind::Function && e.name() == f && e.children().size() == arity;
}

bool is_number_equal(const Expr& e, std::int32_t v) { return e.is_number() && e.to_rational() == Rational(v); }

}  // namespace

bool is_variable_symbol(const Expr& e, const std::string& var) { return e.is_symbol() && e.name() == var; }

bool is_call_of_variable(const Expr& e, const std::string& var, const char* f) {
    return is_call(e, f, 1) && is_variable_symbol(e.children()[0], var);
}

std::optional<Rational> match_scaled_call(const Expr& e, const std::string& var, const char* f) {
    if (!is_call(e, f, 1)) return std::nullopt;
    const Expr& g = e.children()[0];
    if (is_variable_symbol(g, var)) return Rational::one();
    if (g.kind() != ExprKind::Mul || g.children().size() != 2) return std::nullopt;
    const Expr& a = g.children()[0];
    const Expr& b = g.children()[1];
    if (a.is_number() && is_variable_symbol(b, var)) return a.to_rational();
    if (b.is_number() && is_variable_symbol(a, var)) return b.to_rational();
    return std::nullopt;
}

bool is_call_minus_one(const Expr& e, const std::string& var, const char* f) {
    if (e.kind() != ExprKind::Add || e.children().size() != 2) return false;
    const Expr& a = e.children()[0];
    const Expr& b = e.children()[1];
    return (is_call_of_variable(a, var, f) && is_number_equal(b, -1)) ||
           (is_call_of_variable(b, var, f) && is_number_equal(a, -1));
}

bool is_one_minus_cos(const Expr& e, const std::string& var) {
    if (e.kind() != ExprKind::Add || e.children().size() != 2) return false;
    bool one = false, minus_cos = false;
    for (const Expr& t : e.children()) {
        if (is_number_equal(t, 1)) {
            one = true;
        } else if (t.kind() == ExprKind::Mul) {
            bool m1 = false, cos = false;
            for (const Expr& f : t.children()) {
                if (is_number_equal(f, -1)) m1 = true;
                if (is_call_of_variable(f, var, "cos")) cos = true;
            }
            if (m1 && cos) minus_cos = true;
        }
    }
    return one && minus_cos;
}

bool is_exp_of_negative_power(const Expr& e, const std::string& var) {
    if (!is_call(e, "exp", 1)) return false;
    auto negative_power = [&](const Expr& u) {
        return u.kind() == ExprKind::Pow && is_variable_symbol(u.children()[0], var) && u.children()[1].is_number() &&
               sgn(u.children()[1].to_rational().num()) < 0;
    };
    const Expr& u = e.children()[0];
    if (negative_power(u)) return true;
    if (u.kind() == ExprKind::Mul)
        for (const Expr& f : u.children())
            if (negative_power(f)) return true;
    return false;
}

std::optional<Expr> match_power_with_exponent(const Expr& e, const Expr& t) {
    const Expr* g = &e;
    if (e.kind() == ExprKind::Mul && e.children().size() == 2 && is_number_equal(e.children()[0], -1))
        g = &e.children()[1];
    if (g->kind() == ExprKind::Pow && g->children()[1] == t) return g->children()[0];
    return std::nullopt;
}

std::optional<Expr> match_power_of_base(const Expr& e, const Expr& b) {
    if (e.kind() == ExprKind::Pow && e.children()[0] == b) return e.children()[1];
    return std::nullopt;
}

std::optional<Expr> match_negation(const Expr& e) {
    if (e.kind() != ExprKind::Mul || e.children().size() != 2) return std::nullopt;
    if (is_number_equal(e.children()[0], -1)) return e.children()[1];
    if (is_number_equal(e.children()[1], -1)) return e.children()[0];
    return std::nullopt;
}

bool contains_log_of(const Expr& e, const Expr& u) {
    if (is_call(e, "log", 1) && e.children()[0] == u) return true;
    for (const Expr& c : e.children())
        if (contains_log_of(c, u)) return true;
    return false;
}

std::optional<Expr> exponent_in(Context& ctx, const Expr& e, const Expr& t) {
    if (e == t) return ctx.one();
    if (is_call(e, "log", 1) && e.children()[0] == t) return ctx.zero();
    if (e.kind() == ExprKind::Pow && e.children()[0] == t &&
        (e.children()[1].is_number() || e.children()[1].is_symbol()))
        return e.children()[1];
    if (e.kind() == ExprKind::Mul) {
        std::vector<Expr> parts;
        for (const Expr& f : e.children()) {
            std::optional<Expr> r = exponent_in(ctx, f, t);
            if (!r) return std::nullopt;
            parts.push_back(std::move(*r));
        }
        return parts.size() == 1 ? parts[0] : ctx.add(std::move(parts));
    }
    return std::nullopt;
}

}  // namespace limit_detail

bool contains_singular_function(const Expr& e) {
    if (e.kind() == ExprKind::Function) {
        const std::string& n = e.name();
        if (n == "tan" || n == "cot" || n == "sec" || n == "csc" || n == "log" || n == "abs") return true;
    }
    for (const Expr& c : e.children())
        if (contains_singular_function(c)) return true;
    return false;
}

}  // namespace orvanel
