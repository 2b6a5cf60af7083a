#pragma once
// What the algorithms over Q share before and after their own work: the
// generators without zeros, checked for one variable list, in an engine ring;
// and the result record with the exact check of the computed basis.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groebner/gb_ring.h"
#include "groebner/groebner_result.h"
#include "groebner/pair_set.h"

namespace orvanel::gb {

struct QInput {
    RingShape shape;
    std::unique_ptr<MonomialTable> table;
    std::vector<PolyQ> gens;  // non-zero, in input order
};

/// The generators without zeros; empty optional for the zero ideal. Error 102
/// for different variable lists, Error 400 for orders that are not well-orderings.
std::optional<QInput> prepare_q(const std::vector<PolyQ>& generators);
/// The same with the engine ring under `order` in place of the generators' own
/// (their order code still names the order of the polynomials handed back).
std::optional<QInput> prepare_q(const std::vector<PolyQ>& generators, Order order);

/// The record of the zero ideal: one zero polynomial over ("x"), verified.
GroebnerResult zero_ideal_result();

/// The record of a computed basis: monic polynomials sorted greatest leading
/// monomial first (lexicographic comparison); when the pair limit was reached,
/// `verified` false with `limit_note`; otherwise the exact check (Gröbner basis
/// containing every generator) decides, `failed_note` on failure.
GroebnerResult finish_q(QInput& in, const std::vector<QPoly>& basis, const GbStats& stats,
                        const std::string& limit_note, const std::string& failed_note);
/// finish_q of a fraction-free basis (each element a nonzero integer multiple
/// of its monic form), checked as it stands without a round trip through Q.
GroebnerResult finish_q(QInput& in, const std::vector<ZPoly>& basis, const GbStats& stats,
                        const std::string& limit_note, const std::string& failed_note);

/// Exact check that `basis` is a Gröbner basis of an ideal containing every
/// polynomial of `members` (all over one ring).
bool verify_q(MonomialTable& table, const std::vector<QPoly>& basis, const std::vector<PolyQ>& members);

/// True when every polynomial of `members` (over the list of `basis`) lies in
/// the ideal of `basis`, a Gröbner basis under the order of its first element
/// (which is trusted, not checked): each reduces to zero, by exact
/// fraction-free reduction on the worker pool. Pre: basis nonempty, no zero.
bool basis_reduces_to_zero(const std::vector<PolyQ>& basis, const std::vector<PolyQ>& members);

}  // namespace orvanel::gb
