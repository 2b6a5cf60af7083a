#pragma once
// Exact reduction over Q of the rows of a Macaulay layout by its pivot rows,
// on primitive integer rows: fraction-free elimination (the row is scaled by
// the pivot's leading coefficient over their gcd) with periodic removal of the
// content. The row being reduced is dense, so that a step with a unit
// multiplier touches the pivot's entries alone. Used for verifying Gröbner
// bases and for normal forms.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "groebner/gb_ring.h"
#include "groebner/macaulay.h"

namespace orvanel::gb {

/// A row over Z: ascending columns with nonzero integers.
struct ZRow {
    std::vector<std::uint32_t> cols;
    std::vector<mpz_class> coefs;
    bool empty() const noexcept { return cols.empty(); }
};

class ExactReducer {
public:
    /// `basis[k]` gives the coefficients of basis element k (its pivot rows),
    /// `explicit_rows[e]` those of the explicit reducible row e, each aligned
    /// with the monomials the layout was given. Pointers must outlive the reducer.
    ExactReducer(const MacaulayLayout& layout, std::vector<const ZPoly*> basis,
                 std::vector<const ZPoly*> explicit_rows);

    /// True when reducible row i reduces to zero. Thread-safe.
    bool reduces_to_zero(std::size_t i) const;
    /// The fully reduced form of reducible row i: the exact remainder is
    /// scale * row, row primitive with positive leading entry (empty when zero).
    struct Remainder {
        ZRow row;
        mpq_class scale = 1;
    };
    Remainder normal_form(std::size_t i) const;

    /// reduces_to_zero of every reducible row, on the worker pool when `parallel`;
    /// stops early at the first row that does not vanish.
    bool all_reduce_to_zero(bool parallel) const;
    /// normal_form of every reducible row, on the worker pool when `parallel`.
    std::vector<Remainder> normal_forms(bool parallel) const;

private:
    // The working row of one thread, dense over the columns it has reached,
    // kept across its reductions so that its integers keep their storage.
    // Between reductions every entry is zero.
    struct Scratch {
        std::vector<mpz_class> row;
        mpz_class g, s, t;
    };
    bool reduce(std::size_t i, ZRow* remainder, mpq_class* scale, Scratch& w) const;
    Remainder normal_form(std::size_t i, Scratch& w) const;
    const std::vector<mpz_class>& coefs_of(std::int64_t source) const;

    const MacaulayLayout& layout_;
    std::vector<const ZPoly*> basis_;
    std::vector<const ZPoly*> explicit_;
};

}  // namespace orvanel::gb
