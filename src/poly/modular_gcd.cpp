#include "poly/modular_gcd.h"

#include "poly/poly_gcd.h"

namespace orvanel {

bool reduce_mod_p(const PolyQ&, const mpz_class&, SparseModPoly& out) {
    out.clear();
    return false;
}

SparseModPoly sparse_gcd_mod_p(const SparseModPoly&, const SparseModPoly&, std::int64_t) { return {}; }

PolyQ poly_gcd_modular(PolyQ a, PolyQ b) { return poly_gcd(std::move(a), std::move(b)); }

PolyQ poly_gcd_auto(PolyQ a, PolyQ b) { return poly_gcd(std::move(a), std::move(b)); }

}  // namespace orvanel
