#pragma once
// Function rewrite rules for exp, log and abs (entries of simplify_rules).
// Each takes (context, name, simplified arguments), applies only to its own
// name with exactly one argument a, and returns empty when it does not apply.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// exp(log(u)) -> u; exp(c*log(u)) -> u^c for a product of one non-zero number c and one log
/// call (any other factor, a second log or c = 0 declines).
std::optional<Expr> rewrite_exp_of_log(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// log(exp(u)) -> u.
std::optional<Expr> rewrite_log_of_exp(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// abs(u^n) -> u^n for an even integer n (0 and negative even numbers included).
std::optional<Expr> rewrite_abs_of_even_power(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// log(u^k) -> k*log(u) for an integer k, whatever u is.
std::optional<Expr> rewrite_log_of_integer_power(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// log(e), log(E) -> 1 (the one-letter symbols).
std::optional<Expr> rewrite_log_of_e(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// abs(-1*r) -> abs(r): every factor equal to -1 dropped from a product holding one.
std::optional<Expr> rewrite_abs_of_negated_product(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// exp(a + b + ...) -> exp(a)*exp(b)*... (the new calls are not rewritten in the same pass).
std::optional<Expr> rewrite_exp_of_sum(Context& ctx, const std::string& name, const std::vector<Expr>& args);

}  // namespace orvanel
