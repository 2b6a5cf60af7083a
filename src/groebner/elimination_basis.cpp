/*
 * Tries F5 and then F4 for an elimination basis inside a single time budget, so F4 gets only what
 * F5 left over.
 */
#include "groebner/elimination_basis.h"

#include <utility>

#include "groebner/f4.h"
#include "groebner/f5.h"
#include "kernel/wall_clock.h"

namespace orvanel {

std::optional<std::vector<PolyQ>> elimination_basis_within(const std::vector<PolyQ>& generators,
                                                           std::uint64_t milliseconds) {
    GroebnerResult r;
    const bool done = run_within_budget(milliseconds, [&] {
        r = groebner_f5_eliminating(generators);
        if (!r.verified) r = groebner_f4_eliminating(generators);
    });
    // An exhausted budget can leave r unfilled, so completion is tested as well as the flag.
    if (!done || !r.verified) return std::nullopt;
    return std::move(r.basis);
}

}  // namespace orvanel
