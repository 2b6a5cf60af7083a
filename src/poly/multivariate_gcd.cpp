#include "poly/multivariate_gcd.h"

#include "poly/poly_gcd.h"

namespace orvanel {

Rational random_rational(std::uint32_t) { return Rational(0); }

PolyQ specialize_variable(const PolyQ& p, std::size_t, const Rational&) { return p; }

bool divides_at_random_points(std::size_t, const PolyQ&, const PolyQ&) { return false; }

std::vector<std::uint32_t> gcd_degree_bounds(const PolyQ& O, const PolyQ&) {
    return std::vector<std::uint32_t>(O.num_variables(), 0);
}

PolyQ poly_gcd_multivariate(PolyQ A, PolyQ B) { return poly_gcd(std::move(A), std::move(B)); }

}  // namespace orvanel
