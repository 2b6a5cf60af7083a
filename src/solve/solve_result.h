#pragma once
// The result record shared by the equation solvers.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

/// Outcome of an equation solver. Rows hold one value per variable, in the order of the
/// variables.
struct SolveResult {
    /// 0 failure or not applicable (reason in message), 1 finitely many solutions, 2 infinitely
    /// many (parametric or positive-dimensional), 3 no solution.
    std::int32_t kind = 0;
    std::vector<std::vector<Expr>> solutions;           // exact rows
    std::vector<std::vector<double>> numeric_solutions; // numeric rows (when numeric)
    std::vector<std::string> parameters;                // free parameters of parametric rows: t1, t2, ...
    bool numeric = false;                               // the rows are in numeric_solutions
    std::string message;                                // method text or reason; may be empty
};

}  // namespace orvanel
