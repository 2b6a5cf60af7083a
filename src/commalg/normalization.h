#pragma once
// Normalization (integral closure of the coordinate ring) of a zero-dimensional
// ideal or of one hypersurface, plane curves included.
#include <string>
#include <utility>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

struct NormalizationResult {
    /// The reduced ring for a zero-dimensional ideal; the input when it is normal.
    std::vector<PolyQ> ring;
    /// New integral elements p/q of the closure, each made monic on both sides.
    std::vector<std::pair<PolyQ, PolyQ>> fractions;
    bool ok = false;
    std::string message;
};

/// - Zero-dimensional ideals: the reduced ring (square-free parts).
/// - One polynomial f: normal exactly when its singular locus has codimension
///   at least 2 in the hypersurface (a plane curve: when it is smooth); otherwise
///   the quotients of partial derivatives that pass the Grauert–Remmert test
///   J_d J ⊆ J_j J + (f) and are not already polynomial modulo f. A singular
///   curve or hypersurface without such a quotient is not answered (ok false):
///   it is not normal, and no generator was found.
/// - Anything else: ok false.
NormalizationResult normalization(const IdealGenerators& generators);

}  // namespace orvanel
