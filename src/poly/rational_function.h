#pragma once
// Quotients of univariate polynomials over Q in normal form.

#include "poly/poly.h"

namespace orvanel {

/// numerator / denominator with the common factor divided out and a monic
/// denominator (leading coefficient 1 under its own monomial order).
class RationalFunction {
public:
    /// Takes both polynomials and normalises at once. Error 201 "zero
    /// rational-function denominator" when the denominator has no terms.
    RationalFunction(PolyQ numerator, PolyQ denominator);

    const PolyQ& denominator() const noexcept { return denominator_; }
    /// Restores the invariants in place: divides out poly_gcd(numerator,
    /// denominator) unless it is the constant 1, then divides both by the
    /// denominator's leading coefficient unless that is 1. Error 201 as above.
    void normalize();

    PolyQ numerator;

private:
    PolyQ denominator_;
};

}  // namespace orvanel
