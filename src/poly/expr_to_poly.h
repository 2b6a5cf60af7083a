#pragma once
// Reading expressions as polynomials and univariate rational functions.

#include <optional>
#include <string>
#include <vector>

#include "poly/rational_function.h"
#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;

/// log2 of a bound on the numerator and denominator of every coefficient of a product,
/// per factor p: with p = P / d, P integral and d the least common denominator, a
/// coefficient of p * q has a numerator at most |P|_1 |Q|_1 (the sums of the absolute values
/// of the coefficients) and a denominator dividing d times q's, so the logs of |P|_1 d add
/// up over the factors (n of them for p^n).
double coefficient_log2_bound(const PolyQ& p);

/// e as a polynomial over exactly vars (in that order): numbers, symbols of the
/// list, sums, products and powers with integer exponents >= 0. Empty when vars
/// is empty or e is not of that shape (functions, other symbols, negative or
/// fractional exponents). Error 300 when an expanded power would exceed
/// max_expand_terms terms, or when a product of two partial results could (more
/// pairs of terms than that, and more exponent vectors in the box of their
/// degrees); Error 300 too when a power or product could hold more than 2^29
/// coefficient bits in all (its terms times a bound on each coefficient from
/// the sums of the factors' absolute values and their denominators), refused
/// before it is formed. Powers are formed one product at a time, each product
/// polling the clock (Error 304 past the calling thread's limit). The context
/// is not used.
std::optional<PolyQ> expr_to_poly(const Context& ctx, const Expr& e, const std::vector<std::string>& vars);

/// e over its free symbols (symbols inside function arguments included) in
/// ascending byte order; empty when e has no symbol or is not polynomial.
std::optional<PolyQ> expr_to_poly_auto(const Context& ctx, const Expr& e);

/// e as a polynomial in the one variable; any other symbol makes it empty.
std::optional<PolyQ> expr_to_univariate_poly(const Context& ctx, const Expr& e, const std::string& variable);

/// e as numerator / denominator in the variable: negative integer powers are
/// read at the top level or as direct factors of a top-level product (x + 1/x is
/// not accepted). Normalised by RationalFunction; Error 201 from it when the
/// denominator is the zero polynomial.
std::optional<RationalFunction> expr_to_rational_function(const Context& ctx, const Expr& e,
                                                          const std::string& variable);

}  // namespace orvanel
