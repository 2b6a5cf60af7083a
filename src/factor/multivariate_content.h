#pragma once
// Contents of a multivariate polynomial split off and factored before the
// Hensel lifting, so that the lifting sees a primitive polynomial: the largest
// monomial that divides it, and the factors free of the main variable.

#include <cstddef>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel::factor_detail {

/// A content split off f: its irreducible factors, each as often as it
/// divides f, over f's list (order code 0), and f divided by their product.
struct ContentSplit {
    std::vector<PolyQ> factors;
    PolyQ cofactor;
};

/// The largest monomial dividing f: each variable as often as its least
/// exponent in f's terms, in list order, and f with those exponents taken
/// off. No factors when no variable divides f (or f is zero).
ContentSplit split_monomial_content(const PolyQ& f);

/// False when f, as a polynomial in the variable at v, has a constant
/// content for certain: for each other variable t, the gcd of the
/// coefficients' images in t (the other variables set where every coefficient
/// keeps its degree in t) has degree 0. True when some image gcd has positive
/// degree or no such point is found.
bool may_have_content(const PolyQ& f, std::size_t v);

/// The content of f in the variable at v (which occurs in f), found without a
/// multivariate gcd: the content divides every coefficient of f in v, so the
/// irreducible factors of the coefficient with the fewest terms are tried,
/// each divided out of f while it divides exactly (images at random points
/// first, then the exact division). The factors found are those of the
/// content when that coefficient's factors are irreducible (factor_dispatch's
/// answer); the cofactor is then primitive in v. Nothing when the
/// factorization of that coefficient ends at a limit (Error 300); no factors
/// when the content is constant. Error 304 passes through.
std::optional<ContentSplit> split_content(const PolyQ& f, std::size_t v);

}  // namespace orvanel::factor_detail
