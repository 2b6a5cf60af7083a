#pragma once
// Divisions of dense polynomials in one variable (internal to the polynomial
// area; poly_div.h is the public face): the exact quotient by Kronecker
// substitution, and division with remainder on a dense array of coefficients
// that is updated in place.

#include <optional>
#include <utility>

#include "kernel/resource_limits.h"
#include "poly/poly.h"

namespace orvanel::poly_detail {

/// True when the leading term of a polynomial in one variable under the order
/// is its term of highest degree (else it is the lowest).
bool leads_with_top_degree(const MonomialOrder& order) noexcept;

/// exact_divide_multivariate's quotient of dense polynomials in one variable
/// by Kronecker substitution, with its step and size limits applied to the
/// quotient's terms in the order the division makes them (Errors 200, 303).
/// Empty when the inputs do not suit (several variables, sparse, small, an
/// order led by the lowest degree) or d does not divide a; the caller then
/// divides otherwise. Pre: equal variable lists, full-length vectors, a and d
/// not zero.
std::optional<Poly<Rational>> kronecker_exact_divide(const Poly<Rational>& a, const Poly<Rational>& d,
                                                     const ResourceLimits& limits);

/// poly_divmod's quotient and remainder for dense polynomials in one variable
/// whose orders lead with the highest degree, with both brought to integers
/// over common denominators. Large divisions with an integer quotient take one
/// division of Kronecker images (else divide and conquer); the others reduce
/// the dividend in place from the top degree down, in rationals from the first
/// step whose quotient coefficient is not an integer. Empty when the inputs do
/// not suit. Pre: equal variable
/// lists, full-length vectors, a and b not zero.
std::optional<std::pair<Poly<Rational>, Poly<Rational>>> dense_divmod(const Poly<Rational>& a, const Poly<Rational>& b);

/// The primitive part of the remainder of a by b, up to its sign, for dense
/// polynomials in one variable with integer coefficients whose orders lead
/// with the highest degree: computed as a pseudo-remainder in integers (no
/// fractions). Empty when the inputs do not suit. Pre: equal variable lists,
/// full-length vectors, a and b not zero.
std::optional<Poly<Rational>> dense_primitive_remainder(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace orvanel::poly_detail
