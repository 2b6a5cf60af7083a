// The commands simplify and subs.
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/text_lists.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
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

}  // namespace

std::string simplify_text(const std::string& expr) {
    return text_or(expr, [&] { return to_string(parse_simplify_cached(unit_context(), expr)); });
}

// The replacement works on the parsed expression, so that a name is found only
// where it stands as a symbol (also in 2x, which reads as 2*x) and a compound
// old text only where it is a whole subexpression; text that does not parse is
// replaced textually instead and returned as it is.
std::string subs_text(const std::string& expr, const std::string& old_text, const std::string& new_text) {
    const std::string old_name = trim_whitespace(old_text);
    if (old_name.empty()) return simplify_text(expr);
    const std::string replaced_text = replace_whole_text(expr, old_text, new_text);
    std::string replaced = text_or(replaced_text, [&] {
        Context& ctx = unit_context();
        const Expr e = ctx.parse(expr);
        const Expr value = ctx.parse(new_text);
        if (is_identifier(old_name)) return to_string(substitute_symbol(ctx, e, old_name, value));
        return to_string(ctx.substitute(e, ctx.parse(old_name), value));
    });
    return simplify_text(replaced);
}

}  // namespace orvanel
