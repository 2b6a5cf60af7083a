#include "commalg/normalization.h"

#include "commalg/radical.h"
#include "commalg/singularities.h"
#include "commalg/zero_dimensional.h"
#include "groebner/groebner.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {


/// Dimension of the singular locus (f, df/dx_i) in n variables; -1 when empty.
std::int64_t singular_dimension(const PolyQ& f) {
    std::vector<PolyQ> ideal{f};
    for (auto& p : nonzero_partial_derivatives(f)) ideal.push_back(std::move(p));
    const auto basis = graded_basis(ideal, "Normalization");
    if (has_unit(basis)) return -1;
    return ideal_dimension(basis, static_cast<std::uint32_t>(f.num_variables()));
}

void hypersurface_fractions(const PolyQ& f, NormalizationResult& out) {
    const std::vector<PolyQ> j = nonzero_partial_derivatives(f);
    for (std::size_t d = 0; d < j.size(); ++d)
        for (std::size_t k = 0; k < j.size(); ++k) {
            if (k == d) continue;
            check_wall_clock();
            std::vector<PolyQ> gens;
            for (const auto& q : j) gens.push_back(j[k] * q);
            gens.push_back(f);
            const auto basis = groebner_basis_or_empty(gens);
            if (basis.empty()) continue;
            bool passes = true;
            for (std::size_t l = 0; l < j.size() && passes; ++l) passes = reduces_to_zero(j[d] * j[l], basis);
            if (!passes) continue;
            const auto ring = groebner_basis_or_empty({j[k], f});
            if (!ring.empty() && reduces_to_zero(j[d], ring)) continue;  // already in the ring
            out.fractions.emplace_back(j[d].monic(), j[k].monic());
        }
}

}  // namespace

NormalizationResult normalization(const IdealGenerators& generators) {
    NormalizationResult out;
    if (generators.empty()) {
        out.ok = true;
        return out;
    }
    if (generators.size() > 1 || generators.front().num_variables() <= 1) {
        const auto basis = graded_basis(generators, "Normalization");
        if (!is_zero_dimensional(basis)) {
            out.message = "normalization: only zero-dimensional ideals and hypersurfaces are supported";
            return out;
        }
        // The reduced ring of a zero-dimensional ideal is the quotient by its radical.
        out.ring = ideal_radical(generators, generators.front().num_variables());
        out.ok = !out.ring.empty();
        return out;
    }
    const PolyQ& f = generators.front();
    if (f.is_constant()) {
        out.ring = {f};
        out.ok = true;
        return out;
    }
    const std::int64_t n = static_cast<std::int64_t>(f.num_variables());
    // A hypersurface is Cohen–Macaulay, so normal exactly when regular in codimension one.
    if (singular_dimension(f) <= n - 3) {
        out.ring = {f};
        out.ok = true;
        return out;
    }
    hypersurface_fractions(f, out);
    if (out.fractions.empty()) {
        out.message = "normalization: no integral fraction found for a singular hypersurface";
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace orvanel
