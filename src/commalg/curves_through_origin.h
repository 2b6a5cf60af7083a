#pragma once
// Quick proofs that a curve through the origin lies in the variety of an
// ideal, so that its local length there is infinite.
#include <cstddef>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// True when some coordinate axis lies in the variety of the generators (no
/// generator has a term in that variable alone): the local length is infinite.
bool axis_in_variety(const std::vector<PolyQ>& generators, std::size_t n);

/// True when the generators (two or more variables), restricted to a random
/// plane through the origin (in two variables: themselves), have a common
/// factor over Q that vanishes there: a curve through the origin then lies in
/// the variety and the local length is infinite. A hypersurface through the
/// origin inside the variety is found this way (for all but special planes).
/// False without a test for a generator of total degree above 200 in three or
/// more variables.
bool common_factor_through_origin(const std::vector<PolyQ>& generators, std::size_t n);

}  // namespace orvanel
