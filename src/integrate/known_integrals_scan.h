#pragma once
// Reading helpers shared by the families of known definite integrals: the factors of an
// integrand split into those that depend on the variable and constant factors (which multiply
// a rule's value), powers of the variable and of log(x), the named sums 1 + p and 1 - p, and
// the dense coefficients of a small polynomial denominator.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// The factors of f (f alone when it is no product): parts depend on var, constants do not.
struct FactorSplit {
    std::vector<Expr> parts;
    std::vector<Expr> constants;
};
FactorSplit split_factors(const Expr& f, const std::string& var);

/// value times the constant factors, in their order.
Expr times_constants(Context& ctx, Expr value, const std::vector<Expr>& constants);

/// q for x^q with a number q, 1 for x itself; empty otherwise.
std::optional<Rational> power_of_var(const Expr& e, const std::string& var);

/// m for log(x) (1) or log(x)^m with a positive integer m; 0 for anything else.
std::int32_t log_power(const Expr& e, const std::string& var);

/// The base u and the number k of u^k; empty for anything else.
struct NumericPower {
    Expr base;
    Rational exponent;
};
std::optional<NumericPower> numeric_power(const Expr& e);

/// A sum of exactly two terms, the number 1 and a term t with other(t), in either order.
bool is_one_plus(const Expr& s, const std::function<bool(const Expr&)>& other);
/// A product of exactly two factors, the number -1 and a factor t with what(t), either order.
bool is_negated(const Expr& t, const std::function<bool(const Expr&)>& what);

/// 1 + x, 1 - x, 1 + x^2, 1 - x^2.
bool is_one_plus_var(const Expr& s, const std::string& var);
bool is_one_minus_var(const Expr& s, const std::string& var);
bool is_one_plus_var_squared(const Expr& s, const std::string& var);
bool is_one_minus_var_squared(const Expr& s, const std::string& var);

/// The coefficients c0, c1, ... of u as a polynomial in var of degree <= max_degree over Q;
/// empty when u is no such polynomial.
std::optional<std::vector<Rational>> small_polynomial(const Context& ctx, const Expr& u, const std::string& var,
                                                      std::uint32_t max_degree);

/// n! and the harmonic number H_n, exactly.
Rational factorial(std::int32_t n);
Rational harmonic(std::int32_t n);

/// Calls and numbers the families build their values from.
Expr named_constant(Context& ctx, const char* name);     // Catalan(), EulerGamma(), Pi()
Expr call_of_integer(Context& ctx, const char* name, std::int32_t n);  // log(2), Zeta(3), sqrt(2)

}  // namespace orvanel
