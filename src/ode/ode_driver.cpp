#include "ode/ode_driver.h"

#include <exception>
#include <vector>

#include "kernel/context.h"
#include "ode/ode_auto_solve.h"
#include "ode/ode_conditions.h"
#include "ode/ode_laplace_ivp.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_recognition.h"

namespace orvanel {

namespace {

/// The equation (up to the first comma at parenthesis depth 0) and the condition texts.
std::pair<std::string, std::vector<std::string>> split_equation_and_conditions(const std::string& text) {
    long depth = 0;
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < text.size() && cut == std::string::npos; ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] == ',' && depth == 0) cut = i;
    }
    if (cut == std::string::npos) return {text, {}};
    std::vector<std::string> conditions;
    std::size_t start = cut + 1;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        conditions.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {text.substr(0, cut), std::move(conditions)};
}

}  // namespace

OdeResult solve_ode_text(Context& ctx, const std::string& text, const std::string& x, const std::string& y) {
    const auto [equation, condition_texts] = split_equation_and_conditions(text);
    std::vector<OdeCondition> conditions;
    for (const std::string& c : condition_texts) {
        OdeCondition condition;
        if (!parse_ode_condition(ctx, c, y, condition)) break;
        conditions.push_back(std::move(condition));
    }
    std::vector<Expr> coefficients;
    Expr forcing;
    const bool linear = linear_ode_coefficients(ctx, equation, x, y, coefficients, forcing);

    OdeResult result;
    try {
        if (!linear) {
            result = solve_nonlinear_first_order(ctx, equation, x);
        } else {
            result = ode_auto_solve(ctx, coefficients, forcing, x);
            if (!is_solved(result) && coefficients.size() == 2) result = solve_nonlinear_first_order(ctx, equation, x);
        }
    } catch (const std::exception& e) {
        result.ok = false;
        result.detail = std::string("solve_ode_text internal error: ") + e.what();
        return result;
    }
    if (linear && !conditions.empty())
        if (auto ivp = laplace_initial_value_answer(ctx, coefficients, forcing, conditions, x)) return std::move(*ivp);
    if (conditions.empty() || !is_solved(result)) return result;
    if (result.implicit || result.method == "auto: power series") {
        result.ok = false;
        result.detail = "conditions are fitted to closed-form general solutions only";
        return result;
    }
    return apply_ode_conditions(ctx, result.solutions[0], conditions, x);
}

}  // namespace orvanel
