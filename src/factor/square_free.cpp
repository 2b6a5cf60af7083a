/*
 * Splits a polynomial by multiplicity using gcds and divisions alone, without finding its
 * irreducible factors. Dividing out the gcd with the derivative leaves the distinct factors once
 * each, and a loop then peels these off by multiplicity. The square-freeness test needs only that
 * first gcd.
 */
#include "factor/square_free.h"

#include <utility>

#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {

std::vector<PolyFactor> square_free_decomposition(const PolyQ& f) {
    std::vector<PolyFactor> out;
    if (f.is_zero()) return out;
    if (f.is_constant()) {
        out.push_back({f, 1});
        return out;
    }
    const PolyQ g = f.primitive_part();
    const PolyQ dg = g.derivative();
    if (dg.is_zero()) {
        out.push_back({g, 1});
        return out;
    }
    PolyQ d = poly_gcd(g, dg);
    PolyQ w = poly_div(g, d);
    // Each pass removes the factors of multiplicity i from w; the passes end
    // when w is constant, which takes at most deg g passes.
    const int64_t max_passes = int64_t(g.total_degree()) + 1;
    int32_t i = 1;
    // On entering pass i, w holds once each factor of multiplicity at least i, and d holds it to
    // the power multiplicity minus i. For (x-1)(x-2)^2, w = (x-1)(x-2) and d = x-2: pass 1 emits
    // x-1, pass 2 emits x-2.
    while (!w.is_constant()) {
        if (i > max_passes) {
            out.push_back({w.primitive_part(), i});
            break;
        }
        PolyQ y = poly_gcd(w, d);
        PolyQ z = poly_div(w, y);
        if (!z.is_constant()) out.push_back({z.primitive_part(), i});
        w = std::move(y);
        // Lowers each surviving factor's power in d by one, so the next gcd drops those used up.
        if (!w.is_constant()) d = poly_div(d, w);
        ++i;
    }
    if (!d.is_constant()) {
        PolyQ e = d.primitive_part();
        bool present = false;
        for (const auto& pf : out) present = present || pf.factor == e;
        if (!e.is_constant() && !present) out.push_back({std::move(e), 1});
    }
    return out;
}

bool is_square_free(const PolyQ& f) {
    if (f.is_zero() || f.is_constant()) return true;
    const PolyQ d = f.derivative();
    if (d.is_zero()) return false;
    return poly_gcd(f, d).is_constant();
}

}  // namespace orvanel
