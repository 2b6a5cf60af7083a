// The dsolve command: the first solution of an ODE with its conditions.
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_driver.h"

namespace orvanel {

std::string dsolve_text(const std::string& text, const std::string& x) {
    return text_or(text, [&] {
        const OdeResult r = solve_ode_text(unit_context(), text, x, "y");
        if (!is_solved(r)) return text;
        // An implicit answer is a potential F(x, y) of F = C.
        return r.implicit ? to_string(r.solutions.front()) + " = C" : to_string(r.solutions.front());
    });
}

}  // namespace orvanel
