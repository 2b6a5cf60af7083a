#pragma once
// Exact checks over Q of a candidate Gröbner basis: every critical pair that
// the Gebauer–Möller criteria keep reduces to zero (Buchberger's criterion),
// and given polynomials reduce to zero modulo the basis (ideal membership).

#include <memory>
#include <vector>

#include "groebner/gb_ring.h"

namespace orvanel::gb {

/// True when `basis` is a Gröbner basis and every polynomial of `members`
/// reduces to zero modulo it. Exact: fraction-free reduction over Z, the rows
/// reduced on the worker pool when `parallel`. Pre: basis elements non-zero,
/// primitive with positive leading coefficient.
bool verify_exact(MonomialTable& table, const std::vector<ZPoly>& basis, const std::vector<ZPoly>& members,
                  bool parallel = true);

/// True when every polynomial of `members` reduces to zero by `basis`
/// (membership in its ideal when it is a Gröbner basis, which is not checked
/// here); stops at the first that does not. Exact, fraction-free.
bool reduce_to_zero_exact(MonomialTable& table, const std::vector<ZPoly>& basis, const std::vector<ZPoly>& members,
                          bool parallel = true);

/// The reduction of `members` by `basis` laid out (the symbolic step done),
/// its rows reduced one at a time, from any thread. The table, the layout and
/// the integer rows are owned here, so the object does not move.
class LaidOutReduction {
public:
    LaidOutReduction(const std::vector<PolyQ>& basis, const std::vector<const PolyQ*>& members);
    ~LaidOutReduction();
    LaidOutReduction(const LaidOutReduction&) = delete;
    LaidOutReduction& operator=(const LaidOutReduction&) = delete;

    /// The nonzero members, in their order.
    std::size_t rows() const noexcept;
    /// True when nonzero member `row` reduces to zero. Thread-safe.
    bool reduces_to_zero(std::size_t row) const;
    /// The bytes the table and the layout charge to the memory budget.
    std::uint64_t charged_bytes() const noexcept;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

/// Normal forms over Q of `polys` by `basis` (fully reduced; unique when the
/// basis is a Gröbner basis); empty for zero. Exact: the remainders computed
/// fraction-free are scaled back.
std::vector<QPoly> normal_forms_exact(MonomialTable& table, const std::vector<ZPoly>& basis,
                                      const std::vector<ZPoly>& polys, bool parallel = true);

}  // namespace orvanel::gb
