#pragma once
// The step that proves a lifted basis generates no more than the input ideal
// when the input is not homogeneous (graded reverse lex only).
//
// Let I be the ideal of the input F, J the ideal of a lift G that has been
// checked exactly to be a Gröbner basis with F inside J, and D at least the
// degree of every element of G. Then I = J once dim I_{<=D} >= dim J_{<=D}
// (I_{<=D} being the elements of degree at most D): I_{<=D} lies in J_{<=D},
// so the two are equal and G lies in I.
// - dim J_{<=D} is the number of monomials of degree at most D in the ideal of
//   the leading monomials of G (a graded order).
// - dim I_{<=D} is at least the dimension in degree D of the ideal of the
//   homogenized generators F^h over Q (dehomogenization maps it into I_{<=D}),
//   which is at least that of its image modulo any prime p dividing no
//   denominator of F (the image of a free Z_(p)-module cannot gain rank). The
//   latter is read off a basis modulo p of (F^h) computed up to degree D, under
//   graded reverse lex with the new variable h last.
// Both counts are of standard monomials, enumerated as down-closed sets, so
// the test costs little for ideals of small dimension. It needs only the
// leading monomials of G and so runs before the lift.

#include <cstdint>
#include <optional>
#include <vector>

#include "groebner/monomial_table.h"
#include "poly/poly.h"

namespace orvanel::gb {

/// True when, for some D at least the largest degree of `leads` (the leading
/// monomials of a candidate basis in `table`, under graded reverse lex), the
/// homogenized `gens` modulo p have at least as many monomials of degree D in
/// their leading ideal as `leads` generate in degrees up to D. Degrees are
/// tried from max(deg leads, deg gens) up a few steps (the steps only while
/// the excess of the homogenization's count shrinks); false when none works,
/// when p divides a denominator, or when a count or the pair limit is passed.
bool homogenization_proves(const std::vector<PolyQ>& gens, const std::vector<MonId>& leads,
                           const MonomialTable& table, std::uint32_t p, std::uint64_t max_pairs);

/// Standard monomials (outside the ideal of `leads`, each given by `nvars`
/// exponents) of total degree at most `degree`; with `last_fills` the last
/// variable takes the degree left over, so only the monomials of degree
/// exactly `degree` are counted. Empty when more than `cap` would be counted
/// or the enumeration passes 2^22 steps. Counts of one degree come from the
/// Hilbert series numerator of the leads (pivot recursion), whose cost does
/// not grow with the count; past a step bound of its own, by enumeration.
std::optional<std::uint64_t> count_standard_monomials(const std::vector<std::vector<Exponent>>& leads,
                                                      std::size_t nvars, std::uint32_t degree, bool last_fills,
                                                      std::uint64_t cap);

}  // namespace orvanel::gb
