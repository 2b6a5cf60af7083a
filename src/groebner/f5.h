#pragma once
// Signature-based Gröbner bases (F5) over Q and over Z/p.

#include <cstdint>
#include <optional>
#include <vector>

#include "groebner/groebner_result.h"

namespace orvanel {

/// Gröbner basis of the ideal of `generators` by the signature-based algorithm
/// of f5_engine.h, with groebner_basis's result conventions. `option` is not
/// read. Notes: "F5: MAX_PAIRS limit reached" (unverified) after
/// max_groebner_pairs S-pairs; "F5: basis fails Groebner verification"
/// (unverified) when the exact check fails; otherwise "F5: <n> syzygies found,
/// <m> pairs skipped" (zero reductions; pairs dropped by the criteria).
/// Errors: 102, 400, 304, 300 as groebner_basis.
GroebnerResult groebner_f5(std::vector<PolyQ> generators, int option = 0);

/// groebner_f5 under the elimination order for the first variable (graded
/// reverse lex on the others), checked under that order; the basis comes back
/// under the generators' own order code. Under this order, which is not
/// graded, the check can fail where groebner_f4_eliminating succeeds.
GroebnerResult groebner_f5_eliminating(std::vector<PolyQ> generators);

/// groebner_f5 under a wall-clock budget of `milliseconds`: the verified basis,
/// or an empty optional when F5 did not finish within it or gave no verified
/// basis. Small systems end here before a modular method has proven a lift.
std::optional<std::vector<PolyQ>> groebner_f5_within(const std::vector<PolyQ>& generators,
                                                     std::uint64_t milliseconds);

/// The budget of that direct attempt ahead of the modular method, in
/// milliseconds.
inline constexpr std::uint64_t kDirectAttemptMs = 3;

/// The same over Z/p (errors as groebner_basis_zp).
GroebnerResultZp groebner_f5_zp(std::vector<PolyP> generators);

}  // namespace orvanel
