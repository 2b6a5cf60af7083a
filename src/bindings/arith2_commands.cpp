// Commands of the second arithmetic family: SolveLinearSystem.
#include <exception>
#include <string>

#include "bindings/unit2_commands.h"
#include "kernel/printer_infix.h"
#include "linalg/matrix_expr.h"
#include "ode/ode_linear_system.h"

namespace orvanel {

namespace {

/// "[x1, ..., xn]" for dx/dt = A*x, or the solver's failure text; "invalid matrix" for a text
/// that is not one matrix literal with at least one row.
std::string solve_linear_system_text(const Unit2Call& c) {
    Matrix a;
    try {
        a = parse_matrix_literal(c.text(0));
    } catch (const std::exception&) {
        return "invalid matrix";
    }
    if (a.rows == 0) return "invalid matrix";
    const LinearOdeSystemResult r = solve_linear_ode_system(c.context(), a, "t");
    if (!r.ok) return r.method;
    std::string out = "[";
    for (std::size_t i = 0; i < r.components.size(); ++i) {
        if (i) out += ", ";
        out += to_string(r.components[i]);
    }
    return out + "]";
}

}  // namespace

ORVANEL_UNIT2_ENTRY(SolveLinearSystem, solve_linear_system_text)

}  // namespace orvanel
