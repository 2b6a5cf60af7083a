#pragma once
// Splitting c / D(x) over distinct integer roots of D.

#include <cstdint>
#include <vector>

#include "poly/rational_function.h"
#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// One term coefficient / (x - root)^exponent.
struct ApartTerm {
    Rational coefficient;
    Rational root;
    int32_t exponent = 1;
    PolyQ poly_a;  // no terms, over ("x"); not read
    PolyQ poly_b;  // the same
};

/// The terms c / D'(r) / (x - r) of f = c / D over the integer roots r of D
/// found in -bound..bound, in ascending order of root; D must be the product
/// of x - r over those roots (f's denominator is monic). A constant
/// denominator gives []. A negative bound tries no integer.
/// Errors 400: "apart slice requires constant numerator";
/// "denominator does not split into distinct integer roots" (a root outside
/// the window, a repeated root, a factor without an integer root).
std::vector<ApartTerm> apart(const RationalFunction& f, int32_t bound);

}  // namespace orvanel
