#pragma once
// Zero-dimensionality of an ideal read off a Gröbner basis.
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// True when, for every variable index i below n (n = the length of the first element's
/// variable list), some element's leading monomial under its own order is a pure power of
/// variable i (its exponent positive, every other exponent zero). Pre: basis is a Gröbner
/// basis, all elements over one variable list. An empty basis gives false; a basis over no
/// variables gives true.
bool is_zero_dimensional(const std::vector<PolyQ>& basis);

}  // namespace orvanel
