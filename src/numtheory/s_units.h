#pragma once
// S-units of an imaginary quadratic field Q(sqrt(-d)): for every prime ideal P
// above the primes of S, the least power P^k (k <= 64) with a generator
// x + y sqrt(-d) (x, y integers), found by walking y upwards and solving the
// norm equation x^2 + d y^2 = N(P)^k for x.

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel::nt {

struct SUnitsResult {
    int32_t rank = 0;                     ///< number of generators found
    std::vector<std::string> generators;  ///< in the order found
    std::string note;                     ///< the last prime without a generator, or a failure
};

/// Largest search bound 2 floor(sqrt N) + 4 tried for one power.
inline constexpr int64_t kMaxSUnitSearchBound = 2000000;

/// d <= 0 gives the empty result; primes <= 0 are skipped; a list entry that
/// is not a prime below 2^31 gives the note "p must be a prime" for it.
SUnitsResult s_units(int64_t d, const std::vector<int64_t>& primes);

/// "x", "x + y*sqrt(-d)" or "x - |y|*sqrt(-d)".
std::string quadratic_surd_text(int64_t d, int64_t x, int64_t y);

}  // namespace orvanel::nt
