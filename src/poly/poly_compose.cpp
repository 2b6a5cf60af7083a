// Substitution of a polynomial for one variable, by Horner's rule over that variable's
// exponents.
#include "poly/poly_compose.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "kernel/wall_clock.h"

namespace orvanel {

PolyQ substitute_polynomial(const PolyQ& p, std::size_t index, const PolyQ& value) {
    const std::vector<std::string> vars = union_variables(p, value);
    PolyQ source = p.with_variables(vars);
    const PolyQ v = value.with_variables(vars);
    if (index >= p.num_variables() || source.is_zero()) return source;

    // The coefficient of each power of the variable, that variable's exponent set to 0.
    std::map<std::uint32_t, PolyQ::TermList, std::greater<>> slices;
    for (auto& t : source.release_terms()) {
        const auto a = static_cast<std::uint32_t>(t.exponents[index]);
        t.exponents.set(index, 0);
        slices[a].push_back(std::move(t));
    }
    const std::int32_t order = p.order_code();
    const std::uint64_t parameter = p.parameter();
    const auto slice_poly = [&](PolyQ::TermList& terms) {
        return PolyQ::from_terms(vars, order, parameter, std::move(terms));
    };

    // Powers of v by the exponent gaps met; most gaps repeat (1 for a dense variable).
    std::map<std::uint32_t, PolyQ> powers;
    const auto power_of_v = [&](std::uint32_t k) -> const PolyQ& {
        auto it = powers.find(k);
        if (it != powers.end()) return it->second;
        PolyQ result(vars, Rational::one());
        PolyQ base = v;
        for (std::uint32_t e = k;;) {
            check_wall_clock();
            if (e & 1u) result = result * base;
            e >>= 1;
            if (e == 0) break;
            base = base * base;
        }
        return powers.emplace(k, std::move(result)).first->second;
    };

    auto it = slices.begin();
    PolyQ result = slice_poly(it->second);
    std::uint32_t previous = it->first;
    for (++it; it != slices.end(); ++it) {
        check_wall_clock();
        result = result * power_of_v(previous - it->first) + slice_poly(it->second);
        previous = it->first;
    }
    if (previous > 0) result = result * power_of_v(previous);
    result.set_order_code(order);
    return result;
}

}  // namespace orvanel
