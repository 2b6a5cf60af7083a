/*
 * Derives numerical invariants of an ideal from a free resolution of its quotient ring.
 * betti_table and projective_dimension obtain the resolution; regularity and depth build on those
 * two, and betti_numerator works on a finished table. The unit ideal, whose quotient is zero, is
 * treated separately along the way.
 */
#include "commalg/betti.h"

#include <algorithm>
#include <limits>

#include "commalg/ext_tor.h"
#include "commalg/free_resolution.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

bool unit_resolution(const FreeResolution& F) {
    return F.maps.size() == 1 && F.maps[0].size() == 1 && F.maps[0][0].size() == 1 && !F.maps[0][0][0].is_zero() &&
           F.maps[0][0][0].is_constant();
}

// Takes the position of the last non-empty map, so trailing empty maps do not count.
std::uint64_t length_of(const FreeResolution& F) {
    std::uint64_t p = 0;
    for (std::size_t k = 0; k < F.maps.size(); ++k)
        if (!F.maps[k].empty()) p = k + 1;
    return p;
}

// The length of a shortest resolution: for a minimal one its length; else
// lowered while the top Ext vanishes (then the last map splits off).
std::uint64_t shortest_length(const FreeResolution& F, const std::vector<std::string>& vars) {
    if (unit_resolution(F)) return 0;
    std::uint64_t p = length_of(F);
    if (!F.minimal)
        while (p > 1 && ext_vanishes(F, vars, p)) --p;
    return p;
}

}  // namespace

std::vector<std::vector<std::uint32_t>> betti_table(const IdealGenerators& I) {
    const FreeResolution F = free_resolution_shape(I);
    if (unit_resolution(F)) return {};
    // Degrees from a non-minimal resolution are not invariants of the ideal.
    if (!F.minimal) throw Error(kErrUnsupported, "betti_table: the ideal is not homogeneous");
    // Row 0 is the single generator of the ring in degree 0, so F.degrees[i] ends up in row i + 1.
    std::vector<std::vector<std::uint32_t>> table{{0}};
    for (auto degs : F.degrees) {
        std::sort(degs.begin(), degs.end());
        table.push_back(std::move(degs));
    }
    return table;
}

std::uint64_t projective_dimension(const IdealGenerators& I) {
    // Homogeneous generators give a minimal resolution, whose length needs no entries.
    const FreeResolution F = is_homogeneous_ideal(I) ? free_resolution_shape(I) : free_resolution(I);
    return shortest_length(F, ideal_variables(I));
}

// Takes the maximum of d - i over row i: {0}, {2, 2}, {4} gives max(0, 1, 2) = 2. An empty table
// gives 0.
std::int32_t ideal_regularity(const IdealGenerators& I) {
    const auto table = betti_table(I);
    std::int64_t r = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::uint32_t d : table[i]) r = std::max(r, static_cast<std::int64_t>(d) - static_cast<std::int64_t>(i));
    if (r == std::numeric_limits<std::int64_t>::min()) return 0;
    return static_cast<std::int32_t>(r);
}

std::uint64_t ideal_depth(const IdealGenerators& I, std::uint64_t n) {
    if (has_unit(I)) return n;
    const std::uint64_t p = projective_dimension(I);
    // The Auslander-Buchsbaum formula, with a guard because the unsigned difference would wrap.
    return p < n ? n - p : 0;
}

// Sums (-1)^k t^d over the table: {0}, {2, 2}, {4} gives 1, 0, -2, 0, 1. An empty table gives a
// single 0.
std::vector<std::int64_t> betti_numerator(const std::vector<std::vector<std::uint32_t>>& table) {
    std::vector<std::int64_t> out{0};
    for (std::size_t k = 0; k < table.size(); ++k)
        for (std::uint32_t d : table[k]) {
            if (out.size() <= d) out.resize(d + 1, 0);
            out[d] += (k % 2 == 0) ? 1 : -1;
        }
    while (out.size() > 1 && out.back() == 0) out.pop_back();
    return out;
}

}  // namespace orvanel
