#include "groups/orbit_counting.h"

#include <string>

#include "groups/conjugacy.h"
#include "groups/group_limits.h"
#include "groups/stabilizer_chain.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

/// Number of cycles of each length of a compact permutation.
std::vector<std::uint64_t> compact_cycle_type(const Point* a, std::size_t n) {
    std::vector<std::uint64_t> counts(n, 0);
    std::vector<bool> seen(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (seen[i]) continue;
        std::size_t len = 0;
        for (Point x = static_cast<Point>(i); !seen[x]; x = a[x]) {
            seen[x] = true;
            ++len;
        }
        ++counts[len - 1];
    }
    return counts;
}

/// The classes of g: (class size, cycle type of its elements).
std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> class_cycle_types(const PermutationGroup& g) {
    const ElementTable elements = element_table(g);
    const ClassPartition cp = class_partition(elements, compact_generators(g.generators()));
    std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> out;
    for (std::size_t c = 0; c < cp.representative.size(); ++c)
        out.push_back({cp.size[c], compact_cycle_type(elements[cp.representative[c]], g.degree())});
    return out;
}

}  // namespace

std::uint32_t PermutationGroup::burnside_orbit_count() const {
    // The Burnside average of fixed points equals the number of orbits, which
    // the generators give directly.
    return static_cast<std::uint32_t>(orbits().size());
}

std::vector<std::uint64_t> cycle_type(const Permutation& g, std::uint64_t n) {
    std::vector<std::uint64_t> counts(n, 0);
    if (n == 0) return counts;
    std::uint64_t fixed = 0;
    for (std::uint64_t i = 0; i < g.degree(); ++i) fixed += g.image(i) == i;
    counts[0] += fixed;
    for (const auto& c : g.cycles()) ++counts[c.size() - 1];
    return counts;
}

Poly<Rational> cycle_index(const PermutationGroup& g) {
    const std::size_t n = g.degree();
    std::vector<std::string> vars;
    for (std::size_t i = 1; i <= n; ++i) vars.push_back("x" + std::to_string(i));
    const mpz_class order = g.order();
    Poly<Rational>::TermList terms;
    for (const auto& [size, type] : class_cycle_types(g)) {
        std::vector<int> exponents(type.begin(), type.end());
        terms.push_back({Monomial(exponents), Rational(mpz_class(std::to_string(size)), order)});
    }
    return Poly<Rational>::from_terms(vars, 0, Poly<Rational>::kDefaultParameter, std::move(terms));
}

mpz_class polya_count(const PermutationGroup& g, const mpz_class& c) {
    const std::size_t n = g.degree();
    const std::size_t bits = mpz_sizeinbase(c.get_mpz_t(), 2);
    if (n > 0 && c != 0 && bits * n > kMaxResultBits)
        throw Error(kErrLimit, "polya_count: " + std::to_string(n) + " points with a " + std::to_string(bits) +
                                   "-bit number of colours exceed the limit of " + std::to_string(kMaxResultBits) +
                                   " bits");
    const mpz_class order = g.order();
    mpz_class sum = 0, power;
    for (const auto& [size, type] : class_cycle_types(g)) {
        std::uint64_t cycles = 0;
        for (std::uint64_t k : type) cycles += k;
        mpz_pow_ui(power.get_mpz_t(), c.get_mpz_t(), cycles);
        sum += power * mpz_class(std::to_string(size));
    }
    if (sum % order != 0) throw Error(kErrDomain, "polya_count: the orbit count is not an integer");
    return sum / order;
}

}  // namespace orvanel
