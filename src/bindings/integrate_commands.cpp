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

std::string int_text(const std::string& f, const std::string& x) {
    return text_or(f, [&] { return to_string(integrate_cached(unit_context(), f, x)); });
}

Expr integral_bound(Context& ctx, const std::string& text) {
    if (text == "inf" || text == "infinity" || text == "infty") return infinity_marker(ctx, 1);
    if (text == "-inf" || text == "-infinity" || text == "-infty") return infinity_marker(ctx, -1);
    return ctx.parse(text);
}

std::string definite_int_text(const std::string& f, const std::string& x, const std::string& lower,
                              const std::string& upper) {
    return text_or(f, [&] {
        Context& ctx = unit_context();
        const Expr g = ctx.parse(f);
        const Expr a = integral_bound(ctx, lower);
        const Expr b = integral_bound(ctx, upper);
        const DefiniteIntegralResult r = definite_integral(ctx, g, x, a, b);
        return r.ok ? to_string(r.value) : f;
    });
}

}  // namespace orvanel
