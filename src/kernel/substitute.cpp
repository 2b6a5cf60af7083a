#include <string_view>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/stack_guard.h"

namespace orvanel {

namespace {

// Synonyms accepted by make_function, mapped to their registered names.
const std::string* registered_alias(const std::string& name) {
    struct Alias {
        std::string_view from;
        std::string to;
    };
    static const Alias kAliases[] = {{"arctan", "atan"}, {"arcsin", "asin"}, {"arccos", "acos"}, {"erf", "Erf"},
                                     {"erfc", "Erfc"},   {"erfi", "Erfi"},   {"ln", "log"}};
    for (const Alias& a : kAliases)
        if (a.from == name) return &a.to;
    return nullptr;
}

}  // namespace

Expr Context::make_function(std::string name, std::vector<Expr> args, Span s) {
    if (const std::string* to = registered_alias(name)) name = *to;
    if (!registry_.check_arity(name, args.size()))
        throw Error(kErrInvalidArgument, "unknown function or invalid arity: " + name, s);
    ExprNode proto;
    proto.kind = ExprKind::Function;
    proto.span_begin = clip_span_offset(s.begin);
    proto.span_end = clip_span_offset(s.end);
    proto.payload.set_name(std::move(name));
    proto.children.assign(std::move(args));
    return intern(proto);
}

Expr Context::rebuild(const Expr& e, std::vector<Expr> children) {
    const Span none{};
    switch (e.kind()) {
        case ExprKind::Integer: return make_integer(e.integer_value(), none);
        case ExprKind::Rational: return make_number(e.to_rational(), none);
        case ExprKind::Symbol: return make_symbol(e.name(), none);
        case ExprKind::Add: return add(std::move(children), none);
        case ExprKind::Mul: return mul(std::move(children), none);
        case ExprKind::Pow: {
            if (children.size() != 2) throw Error(kErrInvalidArgument, "invalid argument in pow");
            std::vector<Expr> c = std::move(children);
            return pow(std::move(c[0]), std::move(c[1]), none);
        }
        case ExprKind::Function: return make_function(e.name(), std::move(children), none);
    }
    return e;
}

Expr Context::substitute(const Expr& e, const Expr& target, const Expr& replacement) {
    check_stack_depth();
    if (!e) return e;
    const ExprNode* n = checked(e.get());
    if (n == target.get()) return replacement;
    if (target && n->kind == ExprKind::Symbol && target.get()->kind == ExprKind::Symbol &&
        n->payload.u.name == target.get()->payload.u.name)
        return replacement;
    if (n->children.empty()) return e;
    std::vector<Expr> kids;
    kids.reserve(n->children.size());
    bool changed = false;
    for (const Expr& c : n->children) {
        kids.push_back(substitute(c, target, replacement));
        if (kids.back().get() != c.get()) changed = true;
    }
    if (!changed) return e;
    switch (n->kind) {
        case ExprKind::Function: return make_function(n->payload.u.name, std::move(kids), Span{});
        case ExprKind::Add: return add(std::move(kids), Span{});
        case ExprKind::Mul: return mul(std::move(kids), Span{});
        case ExprKind::Pow:
            if (kids.size() == 2) return pow(std::move(kids[0]), std::move(kids[1]), Span{});
            return e;
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol: return e;
    }
    return e;
}

}  // namespace orvanel
