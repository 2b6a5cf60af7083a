#pragma once
// Small shape tests on canonical expressions shared by the integration engine and its rules.
// All are total: a null handle or a node of another kind is simply "no".
#include <cstdint>
#include <optional>
#include <string>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

inline bool has_kind(const Expr& e, ExprKind k) { return e && e.kind() == k; }

/// The Symbol named var.
inline bool is_var(const Expr& e, const std::string& var) { return e.is_symbol() && e.name() == var; }

/// A call of `name` with exactly `arity` arguments.
inline bool is_call(const Expr& e, const char* name, std::size_t arity = 1) {
    return has_kind(e, ExprKind::Function) && e.children().size() == arity && e.name() == name;
}

/// A call of `name` whose single argument is the variable.
inline bool is_call_of_var(const Expr& e, const char* name, const std::string& var) {
    return is_call(e, name) && is_var(e.children()[0], var);
}

/// A number node equal to q.
inline bool is_number_equal(const Expr& e, const Rational& q) { return e.is_number() && e.to_rational() == q; }

/// A power with a numeric exponent equal to q.
inline bool is_power_with_exponent(const Expr& e, const Rational& q) {
    return has_kind(e, ExprKind::Pow) && is_number_equal(e.children()[1], q);
}

/// The value of a number node that is an integer fitting 32 bits.
std::optional<std::int32_t> small_integer_value(const Expr& e);

/// The coefficient c of c*x or x (c a number), else empty.
std::optional<Rational> numeric_multiple_of_var(const Expr& e, const std::string& var);

/// Shorthands for the constructors the rules build with (no source span).
Expr num(Context& ctx, const Rational& q);
Expr num(Context& ctx, std::int32_t n);
Expr call(Context& ctx, const char* name, Expr arg);
Expr power(Context& ctx, Expr base, Expr exponent);
Expr power(Context& ctx, Expr base, std::int32_t exponent);
Expr product(Context& ctx, std::initializer_list<Expr> factors);
Expr sum(Context& ctx, std::initializer_list<Expr> terms);
/// sqrt(q) of a rational q > 0 with its square factors taken out: sqrt(8) is 2*sqrt(2),
/// sqrt(9/4) the number 3/2.
Expr sqrt_of_number(Context& ctx, const Rational& q);

}  // namespace orvanel
