#pragma once
// Normal forms over Q by one fixed basis, each reduced fraction free in a
// Macaulay matrix of its own: on the large polynomials of membership tests
// (h·f^k against the basis of an ideal, say) far quicker than the reduction
// term by term over Q, whose rational coefficients need a gcd at every step.

#include <memory>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

class RowReduction {
public:
    /// The reducers: `basis`, its zero elements passed over, under the order
    /// of its first element. Pre: `basis` has a nonzero element.
    explicit RowReduction(const std::vector<PolyQ>& basis);
    ~RowReduction();
    RowReduction(const RowReduction&) = delete;
    RowReduction& operator=(const RowReduction&) = delete;

    /// The remainder of f (over the basis's variables), fully reduced, under
    /// the basis's order: the normal form when the basis is a Gröbner basis.
    /// Error 102 when f has another variable list; Error 304 past the
    /// wall-clock limit, Error 300 past the memory limit.
    PolyQ normal_form(const PolyQ& f);
    /// The remainders of every element of `fs`, in one matrix: its rows for
    /// the multiples of the basis are shared. Errors as normal_form.
    std::vector<PolyQ> normal_forms(const std::vector<PolyQ>& fs);
    /// Whether that remainder is zero (membership, for a Gröbner basis).
    bool reduces_to_zero(const PolyQ& f);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace orvanel
