#pragma once
// Taylor polynomials of an expression in one variable about a point, closed by an order term.
#include <cstdint>
#include <string>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// Largest order the expansions accept; beyond it Error 300 "taylor: order exceeds maximum 1000".
inline constexpr std::uint32_t kMaxTaylorOrder = 1000;

/// sum_{j=0..n} c_j (x - a)^j + O((x - a)^(n+1)), the order term only for n > 0, passed through
/// auto_simplify; x is the symbol var. c_j is the j-th derivative at a divided by j!, exact:
/// found by rational series arithmetic where the expression allows it, else by successive
/// derivatives evaluated at a and simplified (a value such as sin(1) stays symbolic).
/// Errors: 300 for n > kMaxTaylorOrder; 200 "taylor: expression is not analytic at the point"
/// when a derivative is undefined at a (a pole, a logarithm of 0, a branch point); 400 from
/// differentiate for a function without a derivative rule; 100 for an empty var; 300 when a
/// derivative grows beyond kMaxDerivativeNodes; kernel and wall-clock errors pass through.
Expr taylor_expand(Context& ctx, const Expr& f, const std::string& var, const Rational& a, std::uint32_t n);

/// The same about any point free of var (a number, or a symbolic point such as a or Pi/2).
Expr taylor_expand_at(Context& ctx, const Expr& f, const std::string& var, const Expr& point, std::uint32_t n);

/// Parses text (no simplification) and expands about 0 to the given order. Error 101 from the
/// parser; Error 100 "taylor: order must not be negative" for order < 0.
Expr taylor_text(Context& ctx, const std::string& text, const std::string& var, std::int32_t order);

/// The same about the point read from point_text ("0" gives exactly taylor_text's result).
Expr taylor_text(Context& ctx, const std::string& text, const std::string& var, const std::string& point_text,
                 std::int32_t order);

/// j! for j <= 128 from a process-wide table built once, beyond it computed as 128! * 129 * ... * j.
mpz_class taylor_factorial(std::uint32_t j);

}  // namespace orvanel
