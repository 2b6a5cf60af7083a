#include "commalg/zero_dimensional.h"

namespace orvanel {

bool is_zero_dimensional(const std::vector<PolyQ>& basis) {
    if (basis.empty()) return false;
    const std::size_t n = basis.front().num_variables();
    std::vector<bool> pure(n, false);
    for (const PolyQ& g : basis) {
        if (g.is_zero()) continue;
        const Monomial m = g.leading_monomial();
        std::size_t positive = 0, index = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (m.get(i) > 0) {
                ++positive;
                index = i;
            }
        if (positive == 1) pure[index] = true;
    }
    for (bool p : pure)
        if (!p) return false;
    return true;
}

}  // namespace orvanel
