#pragma once
#include <cstdint>
#include <string>

#include "kernel/expr_fwd.h"

namespace orvanel {

/// C expression over doubles for e, bracketed when its precedence is below parent_precedence
/// (precedences as print_precedence). Integers as "n.0", fractions as "(n.0/d.0)", powers as
/// pow(base, exponent), "abs" as "fabs", other calls by their own name; products with "*", sums
/// with " + " and " - " (a product with a negative leading number is written as a subtraction).
/// Error 100 "invalid expression" for a null handle.
std::string to_ccode(const Expr& e, std::int32_t parent_precedence);

/// to_ccode(e, 0).
std::string to_ccode_string(const Expr& e);

}  // namespace orvanel
