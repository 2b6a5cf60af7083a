#pragma once
// Checks the Mordell-Weil rank bound of a curve against independent points.
#include <cstdint>
#include <string>
#include <vector>

#include "elliptic/curve.h"

namespace orvanel {

struct MWRankVerifyResult {
    /// Rank bound by 2-descent (-1 when the descent could not be done).
    std::int32_t rank2 = 0;
    /// Number of independent generators found (0 when none).
    std::int32_t confirmed = 0;
    std::int32_t points_found = 0;
    /// Regulator of the generators (0 when there are none).
    double determinant = 0.0;
    bool independent = false;
    /// "(x, y)" of each generator.
    std::vector<std::string> gens;
    std::string note;
};

/// Rank bound by descent and independent points of small height (numerators
/// up to 10 * bound, denominators up to sqrt(bound)) on the given model, each
/// taken of least canonical height among the points found.
MWRankVerifyResult mw_rank_verify(const EllipticCurve& e, std::int32_t bound);

}  // namespace orvanel
