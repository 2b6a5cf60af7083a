#pragma once
// Function rewrite rules for the circular and hyperbolic functions (entries of
// simplify_rules): double angles, exact values at rational multiples of Pi and
// the rewriting of tan, sec, csc and cot into sines and cosines.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// x when a is a product of exactly two factors one of which is the number 2 (the first factor
/// is tested first), else empty.
std::optional<Expr> match_double_argument(const Expr& a);

/// The expression of a value code: 0, 1, -1, 1/2, -1/2 stand for themselves; +-2 for
/// +-(1/2)*sqrt(2) and +-3 for +-(1/2)*sqrt(3) (negative: -1 times the positive product).
Expr special_trig_value(Context& ctx, const Rational& code);

/// sin(2x) -> 2*sin(x)*cos(x).
std::optional<Expr> rewrite_sin_double_angle(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// cos(2x) -> cos(x)^2 - sin(x)^2.
std::optional<Expr> rewrite_cos_double_angle(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// sinh(2x) -> 2*sinh(x)*cosh(x).
std::optional<Expr> rewrite_sinh_double_angle(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// sin, cos, tan, cot at r*Pi (Pi alone, or a product of one number and Pi) for r modulo 2 in
/// the multiples of 1/6 and 1/4; tan and cot decline at their poles.
std::optional<Expr> rewrite_trig_at_pi_multiple(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// tan(u) -> sin(u)*cos(u)^-1.
std::optional<Expr> rewrite_tan(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// sec(u) -> cos(u)^-1.
std::optional<Expr> rewrite_sec(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// csc(u) -> sin(u)^-1.
std::optional<Expr> rewrite_csc(Context& ctx, const std::string& name, const std::vector<Expr>& args);
/// cot(u) -> cos(u)*sin(u)^-1.
std::optional<Expr> rewrite_cot(Context& ctx, const std::string& name, const std::vector<Expr>& args);

}  // namespace orvanel
