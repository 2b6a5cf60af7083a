// The solve command: the solutions of one equation in one variable, exact where
// the equation solver finds closed forms, numeric otherwise.
#include <cstdio>
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "solve/univariate_solve.h"

namespace orvanel {

std::string solve_text(const std::string& eqn, const std::string& var) {
    const std::string failure = "solve(" + eqn + ", " + var + ")";
    // A size or precision bound met on the way is the refusal, with its reason.
    return text_or_limit("solve", failure, [&] {
        Context& ctx = unit_context();
        const SolveResult r = solve_univariate(ctx, eqn, var);
        // Only "no solution" is the empty list; a solver that gave up answers the call, and so
        // does an identity, whose every value is a solution and which no list can show.
        if (r.kind == 0 || r.kind == 2) return failure;
        std::string out = "[";
        auto item = [&](const std::string& text) {
            if (out.size() > 1) out += "; ";
            out += text;
        };
        if (r.numeric) {
            for (const auto& row : r.numeric_solutions) {
                if (row.empty()) continue;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.12g", row.front());
                item(buf);
            }
        } else {
            for (const auto& row : r.solutions)
                if (!row.empty()) item(to_string(row.front()));
        }
        return out + "]";
    });
}

}  // namespace orvanel
