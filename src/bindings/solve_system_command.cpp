// Solve: a system of equations 'eq1, eq2, ...' in the variables 'x, y, ...',
// answered as one text of solution rows.
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/comma_list.h"
#include "bindings/unit2_commands.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "solve/equation_system.h"

namespace orvanel {

namespace {

std::string number_text(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12g", x);
    return buffer;
}

template <class Row, class Value>
std::string rows_text(const std::vector<Row>& rows, const std::vector<std::string>& vars, Value&& value) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += "; ";
        out += "(";
        for (std::size_t j = 0; j < vars.size() && j < rows[i].size(); ++j) {
            if (j) out += ", ";
            out += vars[j] + " = " + value(rows[i][j]);
        }
        out += ")";
    }
    return out + "]";
}

std::string solve_system_text(const Unit2Call& call) {
    const std::vector<std::string> vars = split_comma_list(call.text(1));
    const std::vector<std::string> equations = split_comma_list(call.text(0));
    if (vars.empty()) throw Error(kErrInvalidArgument, "Solve: argument 2 must name at least one variable");
    if (equations.empty()) throw Error(kErrInvalidArgument, "Solve: argument 1 must hold at least one equation");
    const SolveResult r = solve_system(call.context(), equations, vars);
    switch (r.kind) {
        case 1:
        case 2:
            if (r.numeric && r.kind == 1) return rows_text(r.numeric_solutions, vars, number_text);
            if (r.solutions.empty() && r.kind == 2) return "[infinitely many solutions]";
            return rows_text(r.solutions, vars, [](const Expr& e) { return to_string(e); });
        case 3:
            return "[no solution]";
        default:
            // Not solved: the reason, never a list that reads as the solutions.
            throw Error(kErrUnsupported, "Solve: " + (r.message.empty() ? std::string("the system is not solved") : r.message));
    }
}

}  // namespace

ORVANEL_UNIT2_ENTRY(Solve, solve_system_text)

}  // namespace orvanel
