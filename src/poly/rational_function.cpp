/*
 * Brings a quotient of polynomials to lowest terms with a monic denominator, once at construction
 * and again whenever normalize() is called, as it must be after numerator is assigned.
 */
#include "poly/rational_function.h"

#include <utility>

#include "kernel/error.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

RationalFunction::RationalFunction(PolyQ numerator_in, PolyQ denominator_in)
    : numerator(std::move(numerator_in)), denominator_(std::move(denominator_in)) {
    normalize();
}

void RationalFunction::normalize() {
    if (denominator_.is_zero()) throw Error(kErrDivisionByZero, "zero rational-function denominator");
    const PolyQ g = poly_gcd(numerator, denominator_);
    if (!g.is_constant() || !g.constant_term().is_one()) {
        numerator = poly_div(numerator, g);
        denominator_ = poly_div(denominator_, g);
    }
    // Read after the division by g, which may change it. For (2x + 2) / (4x), c is 4 and the
    // result (x/2 + 1/2) / x.
    const Rational c = denominator_.leading_coefficient();
    if (!c.is_one()) {
        numerator = numerator / c;
        denominator_ = denominator_ / c;
    }
}

}  // namespace orvanel
