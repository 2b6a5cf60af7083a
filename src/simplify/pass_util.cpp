#include "simplify/pass_util.h"

#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"

namespace orvanel {

bool contains_function_named(const Expr& e, FunctionFamily names) {
    if (!e) return false;
    const ExprNode* n = checked(e.get());
    if (n->kind == ExprKind::Function) {
        const std::string& name = n->payload.u.name;
        for (std::string_view candidate : names)
            if (name == candidate) return true;
    }
    for (const Expr& child : n->children)
        if (contains_function_named(child, names)) return true;
    return false;
}

Expr apply_family_pass(Context& ctx, const Expr& e, FunctionFamily names, NodeRewrite rewrite) {
    if (!contains_function_named(e, names)) return e;
    const ExprChildren& children = e.children();
    std::vector<Expr> done;
    bool changed = false;
    done.reserve(children.size());
    for (const Expr& child : children) {
        done.push_back(apply_family_pass(ctx, child, names, rewrite));
        if (done.back().get() != child.get()) changed = true;
    }
    Expr node = changed ? ctx.rebuild(e, std::move(done)) : e;
    if (std::optional<Expr> closed = rewrite(ctx, node)) return *closed;
    return node;
}

std::optional<std::int64_t> small_integer(const Expr& e) {
    if (!e || e.kind() != ExprKind::Integer) return std::nullopt;
    const mpz_class& z = e.integer_value();
    if (!z.fits_slong_p()) return std::nullopt;
    return static_cast<std::int64_t>(z.get_si());
}

std::optional<std::int64_t> bounded_integer(const Expr& e, const char* what) {
    if (!e || e.kind() != ExprKind::Integer) return std::nullopt;
    const mpz_class& z = e.integer_value();
    if (!z.fits_slong_p() || z.get_si() > kMaxPassIndex || z.get_si() < -kMaxPassIndex)
        throw Error(kErrLimit, std::string(what) + " index exceeds maximum " + std::to_string(kMaxPassIndex));
    return static_cast<std::int64_t>(z.get_si());
}

std::optional<Rational> exact_number(const Expr& e) {
    if (!e.is_number()) return std::nullopt;
    return e.to_rational();
}

bool is_call(const Expr& e, std::string_view name, std::size_t arity) {
    return e && e.kind() == ExprKind::Function && e.name() == name && e.children().size() == arity;
}

bool is_call_at_zero(const Expr& e) {
    if (!e || e.kind() != ExprKind::Function || e.children().size() != 1) return false;
    const Expr& a = e.children()[0];
    return a.is_number() && a.to_rational().is_zero();
}

Expr make_pi(Context& ctx) { return ctx.make_function("Pi", {}); }

Expr make_sqrt_pi(Context& ctx) { return ctx.make_function("sqrt", {make_pi(ctx)}); }

Expr make_rational(Context& ctx, const Rational& q) { return ctx.make_number(q); }

}  // namespace orvanel
