#pragma once
// A fast reader for plain texts of sparse polynomials in several variables.

#include <optional>
#include <string>

#include "poly/poly.h"

namespace orvanel {

class Context;

/// The polynomial of a text that is a plain sum of terms, over its names in ascending byte
/// order: each term an optional sign (a sign between terms), an optional integer or fraction
/// n/d, and names or powers name^k (k a decimal integer below 2^31) joined by '*', blanks
/// anywhere between tokens. Equal monomials add up. Nothing when the text has any other form
/// (brackets, implicit products such as 2x, decimals, k^m^n, a name followed by '(', a zero
/// denominator, no name at all) or a name that the context does not read as a plain symbol
/// (a constant such as pi or I): the caller then reads it with the general parser, which gives
/// the same polynomial for every text accepted here.
std::optional<PolyQ> read_sparse_polynomial(Context& ctx, const std::string& text);

}  // namespace orvanel
