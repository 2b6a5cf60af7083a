#include "ode/ode_checks.h"

#include <exception>
#include <unordered_map>

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "ode/ode_conditions.h"
#include "ode/ode_residual_test.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

std::string first_non_number(const std::vector<Expr>& c, std::size_t limit) {
    for (std::size_t i = 0; i < c.size() && i < limit; ++i)
        if (!c[i].is_number()) return std::to_string(i);
    return "";
}

}  // namespace

std::string check_method_precondition(const OdeMethodKey& key, Context&, const std::vector<Expr>& coefficients) {
    const std::size_t n = coefficients.size();
    if (key == "constant_coefficients") {
        const std::string i = first_non_number(coefficients, n);
        if (i.empty()) return "";
        return "coefficient a" + i +
               " is non-constant (not a number); constant_coefficients solver requires all numeric coefficients";
    }
    if (key == "first_order_linear")
        return n >= 2 ? "" : "first_order_linear requires at least 2 coefficients (a0·y + a1·y')";
    if (key == "first_order_separable") return n >= 2 ? "" : "first_order_separable requires at least 2 coefficients";
    if (key == "bernoulli") return n >= 2 ? "" : "bernoulli requires at least 2 coefficients (y' + P·y = Q·y^n)";
    if (key == "euler_cauchy") {
        if (n < 3) return "euler_cauchy requires second-order (a·x²·y'' + b·x·y' + c·y)";
        const std::string i = first_non_number(coefficients, 3);
        return i.empty() ? "" : "euler_cauchy coefficient a" + i + " must be numeric";
    }
    if (key == "second_order_linear")
        return n >= 3 ? "" : "second_order_linear requires 3 coefficients (a·y'' + b·y' + c·y = rhs)";
    if (key == "variation_of_parameters") return n >= 3 ? "" : "variation_of_parameters requires second-order ODE";
    if (key == "frobenius") return n >= 3 ? "" : "Frobenius method requires second-order ODE";
    if (key == "laplace") {
        if (n == 0) return "Laplace IVP solver requires coefficient vector";
        return first_non_number(coefficients, n).empty() ? "" : "Laplace IVP solver requires numeric coefficients";
    }
    return "";
}

Expr ode_residual(Context& ctx, const std::vector<Expr>& coefficients, const Expr& candidate, const Expr& forcing,
                  const std::string& x) {
    if (coefficients.empty() || !candidate) return ctx.one();
    try {
        std::vector<Expr> terms;
        Expr derivative = candidate;
        for (std::size_t k = 0; k < coefficients.size(); ++k) {
            check_wall_clock();
            if (k > 0) derivative = differentiate(ctx, derivative, x);
            if (is_zero_number(coefficients[k])) continue;
            terms.push_back(ctx.mul({coefficients[k], derivative}));
        }
        terms.push_back(ctx.mul({ctx.minus_one(), forcing}));
        return auto_simplify(ctx, ctx.add(std::move(terms)));
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return ctx.one();
    }
}

bool verify_linear_solution(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                            const Expr& forcing, const std::string& x) {
    if (!solution || coefficients.empty()) return false;
    const std::vector<std::string> constants = collect_free_constants(solution);
    std::unordered_map<std::string, Expr> at;
    for (const std::string& c : constants) at[c] = ctx.zero();
    auto instance_holds = [&](const Expr& forcing_term) {
        const Expr y = auto_simplify(ctx, substitute_map(ctx, solution, at));
        return verdict_accepts(residual_verdict(ctx, ode_residual(ctx, coefficients, y, forcing_term, x), x));
    };
    try {
        if (!instance_holds(forcing)) return false;
        // Each constant's part solves the homogeneous equation.
        for (const std::string& c : constants) {
            at[c] = ctx.one();
            const Expr with = auto_simplify(ctx, substitute_map(ctx, solution, at));
            at[c] = ctx.zero();
            const Expr without = auto_simplify(ctx, substitute_map(ctx, solution, at));
            const Expr part = auto_simplify(ctx, ctx.add({with, ctx.mul({ctx.minus_one(), without})}));
            if (is_zero_number(part)) return false;  // the constant does not enter the solution
            if (!verdict_accepts(residual_verdict(ctx, ode_residual(ctx, coefficients, part, ctx.zero(), x), x)))
                return false;
        }
        return true;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return false;
    }
}

bool verify_first_order_solution(Context& ctx, const Expr& solution, const Expr& P, const Expr& Q,
                                 const std::string& x) {
    if (!solution) return false;
    if (!is_zero_number(P)) {
        const std::string text = to_string(solution);
        bool plausible = text.find(x) != std::string::npos;
        if (text.size() >= 3)
            for (const char* w : {"exp", "Int", "sin", "cos"}) plausible = plausible || text.find(w) != std::string::npos;
        if (!plausible) return false;
    }
    return verify_linear_solution(ctx, solution, {P, ctx.one()}, Q, x);
}

bool verify_second_order_solution(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                                  const Expr& forcing, const std::string& x) {
    if (coefficients.size() < 3) return true;
    return verify_linear_solution(ctx, solution, coefficients, forcing, x);
}

}  // namespace orvanel
