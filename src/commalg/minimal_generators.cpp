#include "commalg/minimal_generators.h"

#include <algorithm>
#include <cstddef>

#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

std::vector<PolyQ> minimal_generating_set(const IdealGenerators& I) {
    if (!is_homogeneous_ideal(I)) throw Error(kErrUnsupported, "minimal_generating_set: the ideal is not homogeneous");
    std::vector<const PolyQ*> order;
    for (const PolyQ& g : I)
        if (!g.is_zero()) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const PolyQ* a, const PolyQ* b) { return a->total_degree() < b->total_degree(); });
    std::vector<PolyQ> kept;
    std::vector<PolyQ> basis;  // graded basis of the kept elements
    for (const PolyQ* g : order) {
        check_wall_clock();
        PolyQ h = *g;
        h.set_order_code(MonomialOrder::graded_reverse_lex);
        h.set_block_size(0);
        if (!basis.empty() && reduces_to_zero(h, basis)) continue;
        kept.push_back(*g);
        basis = graded_basis(kept, "MinimalGenerators");
        if (has_unit(basis)) break;  // the unit ideal: one constant generates it
    }
    return kept;
}

std::vector<PolyQ> irredundant_generating_set(const IdealGenerators& I) {
    std::vector<PolyQ> kept;
    for (const PolyQ& g : I)
        if (!g.is_zero()) kept.push_back(g);
    // Dropping a generator that lies in the ideal of the others keeps the ideal,
    // and an element kept earlier stays outside the (smaller) ideal of the rest.
    for (std::size_t i = 0; i < kept.size() && kept.size() > 1;) {
        check_wall_clock();
        std::vector<PolyQ> others;
        for (std::size_t j = 0; j < kept.size(); ++j)
            if (j != i) others.push_back(kept[j]);
        PolyQ h = kept[i];
        h.set_order_code(MonomialOrder::graded_reverse_lex);
        h.set_block_size(0);
        if (reduces_to_zero(h, graded_basis(others, "MinimalGenerators"))) {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return kept;
}

}  // namespace orvanel
