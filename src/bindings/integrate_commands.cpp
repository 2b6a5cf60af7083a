// The int command: the indefinite integral and the definite integral between two bounds.
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "integrate/definite_integral.h"
#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"

namespace orvanel {

std::string unevaluated_int_text(const std::string& f, const std::string& x) {
    return "Int(" + f + ", " + x + ")";
}

std::string int_text(const std::string& f, const std::string& x) {
    return text_or(unevaluated_int_text(f, x), [&] { return to_string(integrate_cached(unit_context(), f, x)); });
}

Expr integral_bound(Context& ctx, const std::string& text) {
    for (const char* word : {"inf", "Inf", "infinity", "Infinity", "infty"}) {
        if (text == word) return infinity_marker(ctx, 1);
        if (text.size() > 1 && text[0] == '-' && text.compare(1, std::string::npos, word) == 0) {
            return infinity_marker(ctx, -1);
        }
    }
    return ctx.parse(text);
}

std::string definite_int_text(const std::string& f, const std::string& x, const std::string& lower,
                              const std::string& upper) {
    const std::string unevaluated = "Int(" + f + ", " + x + ", " + lower + ", " + upper + ")";
    return text_or(unevaluated, [&] {
        Context& ctx = unit_context();
        const Expr g = ctx.parse(f);
        const Expr a = integral_bound(ctx, lower);
        const Expr b = integral_bound(ctx, upper);
        const DefiniteIntegralResult r = definite_integral(ctx, g, x, a, b);
        return r.ok ? to_string(r.value) : unevaluated;
    });
}

}  // namespace orvanel
