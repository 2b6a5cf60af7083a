// Substitution of a polynomial for one variable, by Horner's rule over that variable's
// exponents.
#include "poly/poly_compose.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"

namespace orvanel {

bool substitution_may_exceed(const PolyQ& p, std::size_t index, const PolyQ& value, std::uint64_t term_limit) {
    // With no variable to replace or no terms in p, nothing is multiplied out, so no estimate is
    // needed.
    if (index >= p.num_variables() || p.is_zero()) return false;
    const std::vector<std::string> vars = union_variables(p, value);
    // index stays valid after the rewriting because the union starts with p's own names in their
    // order.
    const PolyQ source = p.with_variables(vars);
    const PolyQ v = value.with_variables(vars);
    const double limit = static_cast<double>(term_limit);
    // Degree box: a term x^a m becomes m v^a.
    std::vector<double> top(vars.size(), 0.0);
    std::map<std::uint32_t, double> slice_terms;
    std::uint32_t highest = 0;
    for (const auto& t : source.terms()) {
        const auto a = static_cast<std::uint32_t>(t.exponents[index]);
        highest = std::max(highest, a);
        slice_terms[a] += 1;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            // The replaced variable gives up its own exponent and a copies of v bring theirs. For
            // the term x^2 y and v = y^3 + 1, y reaches 1 + 2 * 3 = 7.
            const double e = (i == index ? 0.0 : t.exponents[i]) + static_cast<double>(a) * v.degree_in(i);
            top[i] = std::max(top[i], e);
        }
    }
    double box = 1;
    // A top exponent e allows e + 1 values, 0 to e. The cap at twice the limit keeps the product
    // small while it still compares as above any non-zero limit.
    for (double e : top) box = std::min(box * (e + 1), 2 * limit);
    // Slices: C_a v^a has at most |C_a| C(a + s - 1, s - 1) terms for s terms of v.
    double spread = 0;
    const double s = static_cast<double>(std::max<std::size_t>(v.size(), 1));
    for (const auto& [a, count] : slice_terms) {
        double choices = 1;
        // Builds the binomial factor by factor. For a = 2 and s = 3 it runs 3/1 = 3, then 3 * 4/2
        // = 6. No factor is below 1, so stopping early cannot hide a count that would later fall.
        for (double i = 1; i < s && choices < 2 * limit; ++i) choices = choices * (a + i) / i;
        spread = std::min(spread + count * choices, 2 * limit);
    }
    // Both figures bound the term count from above, so the smaller one does too.
    const double terms = std::min(box, spread);
    if (terms > limit) return true;
    // A result coefficient combines one from source with at most `highest` factors from v, so the
    // logarithms add.
    const double bits_each = coefficient_log2_bound(source) + static_cast<double>(highest) * coefficient_log2_bound(v);
    return terms * std::max(1.0, bits_each) > static_cast<double>(std::uint64_t{1} << 29);
}

PolyQ substitute_polynomial(const PolyQ& p, std::size_t index, const PolyQ& value) {
    const std::vector<std::string> vars = union_variables(p, value);
    PolyQ source = p.with_variables(vars);
    const PolyQ v = value.with_variables(vars);
    // index is tested against p's own list, not the union: a name that only value brings has no
    // exponents in p.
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
    // Square and multiply, kept per exponent. For k = 5 (binary 101) it takes v, skips v^2, then
    // multiplies by v^4. Leaving as soon as e is 0 saves one useless squaring, and the returned
    // reference stays valid because a std::map never moves its entries.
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
    // The loop has only covered the gaps between exponents. For exponents 5, 3 and 1 it multiplies
    // by v^2 twice, and the lowest exponent still owes v^1.
    if (previous > 0) result = result * power_of_v(previous);
    result.set_order_code(order);
    return result;
}

}  // namespace orvanel
