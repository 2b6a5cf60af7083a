// The commands simplify and subs.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/sparse_poly_text.h"
#include "bindings/text_lists.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/printer_infix.h"
#include "kernel/resource_limits.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_compose.h"
#include "poly/poly_to_expr.h"
#include "simplify/expand.h"
#include "simplify/parse_simplify_cached.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_identifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s) {
        if (!is_identifier_char(c)) return false;
    }
    return true;
}

/// expr with every whole occurrence of old (not inside a longer name or number)
/// replaced by "(" new ")".
std::string replace_whole_text(const std::string& expr, const std::string& old_text, const std::string& new_text) {
    if (old_text.empty()) return expr;
    std::string out;
    std::size_t pos = 0;
    const std::size_t n = old_text.size();
    while (pos < expr.size()) {
        const bool match = expr.compare(pos, n, old_text) == 0 && (pos == 0 || !is_identifier_char(expr[pos - 1])) &&
                           (pos + n >= expr.size() || !is_identifier_char(expr[pos + n]));
        if (match) {
            out.append("(").append(new_text).append(")");
            pos += n;
        } else {
            out += expr[pos++];
        }
    }
    return out;
}

/// The text of p with the variable name replaced by value, computed on polynomials when the
/// value is a polynomial too: collected, and without a product per term of p. Empty when that
/// route does not apply (a size limit met while reading included: the expression route then
/// decides).
std::optional<std::string> polynomial_subs_text(Context& ctx, const PolyQ& p, const std::string& name, const Expr& value) {
    const std::vector<std::string>& own = p.variables();
    if (std::find(own.begin(), own.end(), name) == own.end()) return std::nullopt;
    std::set<std::string> all(own.begin(), own.end());
    all.merge(symbol_names(value));
    const std::vector<std::string> vars(all.begin(), all.end());
    std::optional<PolyQ> v;
    try {
        v = expr_to_poly(ctx, value, vars);
    } catch (const Error& err) {
        if (err.code() != kErrLimit || ends_command(err)) throw;
        return std::nullopt;
    }
    if (!v) return std::nullopt;
    const PolyQ source = p.with_variables(vars);
    const auto index = static_cast<std::size_t>(std::distance(all.begin(), all.find(name)));
    // Past the bounds of the expansion the expression route keeps the powers unexpanded.
    if (substitution_may_exceed(source, index, *v, resource_limits().max_expand_terms)) return std::nullopt;
    return to_string(poly_to_expr(ctx, substitute_polynomial(source, index, *v)));
}

/// True for a sum of monomials: numbers, symbols and their powers, and products of these.
/// Powers and products of sums are left to the simplifier, which keeps them unexpanded where
/// their expansion would be large.
bool is_expanded_polynomial(const Expr& e) {
    const auto atom = [](const Expr& f) {
        if (f.is_number() || f.kind() == ExprKind::Symbol) return true;
        return f.kind() == ExprKind::Pow && f.children()[0].kind() == ExprKind::Symbol &&
               f.children()[1].kind() == ExprKind::Integer;
    };
    const auto monomial = [&](const Expr& t) {
        if (t.kind() != ExprKind::Mul) return atom(t);
        for (const Expr& f : t.children())
            if (!atom(f)) return false;
        return true;
    };
    if (e.kind() != ExprKind::Add) return monomial(e);
    for (const Expr& t : e.children())
        if (!monomial(t)) return false;
    return true;
}

/// The same for an expression e: when it is an expanded polynomial holding the name.
std::optional<std::string> polynomial_subs_text(Context& ctx, const Expr& e, const std::string& name, const Expr& value) {
    if (!is_expanded_polynomial(e)) return std::nullopt;
    const std::set<std::string> names = symbol_names(e);
    if (names.find(name) == names.end()) return std::nullopt;
    std::optional<PolyQ> p;
    try {
        p = expr_to_poly(ctx, e, std::vector<std::string>(names.begin(), names.end()));
    } catch (const Error& err) {
        if (err.code() != kErrLimit || ends_command(err)) throw;
        return std::nullopt;
    }
    if (!p) return std::nullopt;
    return polynomial_subs_text(ctx, *p, name, value);
}

}  // namespace

// A power or product whose expansion passes the term limit is simplified without expanding
// it; any other failing step of the driver is the command's refusal with its reason (the
// input text is no answer).
std::string simplify_text(const std::string& expr) {
    Context& ctx = unit_context();
    try {
        return to_string(parse_simplify_cached(ctx, expr));
    } catch (const Error& e) {
        if (!is_expansion_limit(e)) throw;
    }
    return to_string(simplify_with_passes(ctx, ctx.parse(expr), false));
}

// The replacement works on the parsed expression, so that a name is found only
// where it stands as a symbol (also in 2x, which reads as 2*x) and a compound
// old text only where it is a whole subexpression; text that does not parse is
// replaced textually instead and returned as it is.
std::string subs_text(const std::string& expr, const std::string& old_text, const std::string& new_text) {
    const std::string old_name = trim_whitespace(old_text);
    if (old_name.empty()) return text_or(expr, [&] { return simplify_text(expr); });
    const std::string replaced_text = replace_whole_text(expr, old_text, new_text);
    std::string replaced = text_or(replaced_text, [&] {
        Context& ctx = unit_context();
        const Expr value = ctx.parse(new_text);
        // A plain polynomial text is read without building its expression.
        if (is_identifier(old_name)) {
            if (std::optional<PolyQ> p = read_sparse_polynomial(ctx, expr)) {
                if (std::optional<std::string> text = polynomial_subs_text(ctx, *p, old_name, value)) return *text;
            }
        }
        const Expr e = ctx.parse(expr);
        if (is_identifier(old_name)) {
            if (std::optional<std::string> text = polynomial_subs_text(ctx, e, old_name, value)) return *text;
        }
        if (is_identifier(old_name)) return to_string(substitute_symbol(ctx, e, old_name, value));
        return to_string(ctx.substitute(e, ctx.parse(old_name), value));
    });
    // The substituted expression is equal to the answer, so it stands when simplifying fails.
    return text_or(replaced, [&] { return simplify_text(replaced); });
}

}  // namespace orvanel
