#pragma once
// The class group of the maximal order by relations over the prime ideals of
// norm up to the Minkowski bound (which generate it). The relations found span
// a sublattice L of the full relation lattice, so Z^X/L maps onto the class
// group: its order is a multiple of h. The answer is given only when it is
// proven: when L is everything (h = 1), or, for imaginary quadratic fields,
// when the order agrees with the count of reduced primitive forms.

#include <string>

#include "numtheory/maximal_order.h"

namespace orvanel::nt {

/// Largest Minkowski bound for which the factor base is built.
inline constexpr double kMaxMinkowskiBound = 600;

struct ClassGroupResult {
    mpz_class class_number = 0;
    ZVec invariants;  ///< cyclic factors other than 1, each dividing the next
    bool structure_known = false;  ///< false: only the order is known (invariants empty)
    bool ok = false;
    std::string method;  ///< how it was proven, or why not
};

/// Pre: mo.ok for K. Limits and the wall clock raise their Errors. A quadratic
/// field whose Minkowski bound is too large still gets its order from the forms.
ClassGroupResult class_group(const NumberField& K, const MaximalOrderResult& mo, uint64_t r2);

}  // namespace orvanel::nt
