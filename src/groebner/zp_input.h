#pragma once
// What the algorithms over Z/p share before and after their own work (the
// counterpart of q_input.h).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groebner/gb_ring.h"
#include "groebner/groebner_result.h"
#include "groebner/pair_set.h"

namespace orvanel::gb {

struct ZpInput {
    RingShape shape;
    std::uint32_t p = 2;
    std::unique_ptr<MonomialTable> table;
    std::vector<PolyP> gens;        // non-zero, in input order
    std::vector<ModpPoly> images;   // the same in the engine ring
};

/// The modulus every coefficient carries (the thread's current modulus when
/// there is none). Error 102 "groebner: coefficients of different moduli";
/// Error 100 "groebner: the modulus must be a prime below 2^31".
std::uint32_t common_prime(const std::vector<PolyP>& polys);

/// The generators without zeros; empty optional for the zero ideal. Errors as
/// common_prime, 102 for different variable lists, 400 for orders that are not
/// well-orderings.
std::optional<ZpInput> prepare_zp(const std::vector<PolyP>& generators);

/// The record of the zero ideal over Z/p: one zero polynomial over ("x").
GroebnerResultZp zero_ideal_zp();

/// The record of a computed basis, checked modulo p (as finish_q); sets the
/// thread's current modulus to p.
GroebnerResultZp finish_zp(ZpInput& in, const std::vector<ModpPoly>& basis, const GbStats& stats,
                           const std::string& limit_note, const std::string& failed_note);

}  // namespace orvanel::gb
