#pragma once
#include <gmpxx.h>

#include <cstdint>
#include <string>

#include "kernel/expr_fwd.h"

namespace orvanel {

/// Precedence of a node kind shared by the printers: Add 10, Mul 20, Pow 30, every other kind 40.
/// A child is bracketed when its precedence is below the precedence its parent asks for.
std::int32_t print_precedence(ExprKind kind) noexcept;

/// Appends the decimal text of z ("-" first when negative) to out.
void append_decimal(std::string& out, const mpz_class& z);

/// Plain infix text of e, bracketed when its precedence is below parent_precedence. Children keep
/// their stored order; products use "*", sums " + " and " - " (a product with a negative leading
/// number is written as a subtraction), powers "^". Powers bracket a non-integer rational base or
/// exponent, a negative numeric base and a power as base, so that the text parses back to e.
/// Error 100 "invalid expression" for a null handle anywhere in e; Error 304 past the thread's
/// wall-clock limit (the clock is read every few hundred nodes).
std::string to_infix(const Expr& e, std::int32_t parent_precedence);

/// to_infix(e, 0): the text results are handed back in.
std::string to_string(const Expr& e);

/// Appends to_string(e) to out, without a copy of the text; out keeps what was written before an
/// error.
void append_infix(std::string& out, const Expr& e);

}  // namespace orvanel
