/*
 * Reads Ext and Tor off the matrices of a free resolution, as a kernel (generators) over an image
 * (relations). The entry M[k] holds the columns of the map from F_(k+1) to F_k, so position a uses
 * M[a - 1] on one side and M[a] on the other. Ext transposes both matrices, which swaps kernel and
 * image; Tor keeps them and works modulo a graded basis of J. The vanishing test asks whether each
 * kernel generator lies in the image.
 */
#include "commalg/ext_tor.h"

#include <algorithm>

#include "groebner/reduction.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

ModuleVector unit_vector(const std::vector<std::string>& vars, std::size_t r, std::size_t k) {
    ModuleVector v(r, PolyQ(vars, Rational::zero()));
    v[k] = PolyQ(vars, Rational::one());
    return v;
}

std::vector<ModuleVector> unit_vectors(const std::vector<std::string>& vars, std::size_t r) {
    std::vector<ModuleVector> out;
    for (std::size_t k = 0; k < r; ++k) out.push_back(unit_vector(vars, r, k));
    return out;
}

// Generators and relations of Ext^a from a resolution.
ModulePresentation ext_of(const FreeResolution& F, const std::vector<std::string>& vars, std::uint64_t a) {
    ModulePresentation P;
    const auto& M = F.maps;
    P.rank = free_rank(F, a);
    // For I = (x, y) and a = 1, M[0] has the columns (x) and (y), so the only relation is the row
    // (x, y). The test a >= 1 comes first because a - 1 would wrap around on an unsigned zero.
    if (a >= 1 && a - 1 < M.size()) P.relations = transpose_vectors(M[a - 1], free_rank(F, a - 1));
    if (a >= M.size() || M[a].empty()) {
        P.generators = unit_vectors(vars, P.rank);
    } else {
        // A vector of R^rank lies in the kernel of the dual map exactly when it is a syzygy of
        // these rows, each with one entry per column of M[a].
        const std::vector<ModuleVector> rows = transpose_vectors(M[a], P.rank);
        P.generators = module_syzygy_generators(rows, vars, M[a].size());
    }
    return P;
}

PolyQ over_list(const PolyQ& p, const std::vector<std::string>& vars) {
    for (const std::string& name : p.variables())
        if (std::find(vars.begin(), vars.end(), name) == vars.end() && !p.is_zero())
            throw Error(kErrIncompatible, "Poly: incompatible variables");
    return p.variables() == vars ? p : p.with_variables(vars);
}

}  // namespace

// The count is passed in because an empty column list cannot tell how many rows are due; it then
// gives that many empty rows.
std::vector<ModuleVector> transpose_vectors(const std::vector<ModuleVector>& columns, std::uint64_t count) {
    std::vector<ModuleVector> rows(count);
    for (std::uint64_t j = 0; j < count; ++j) {
        rows[j].reserve(columns.size());
        for (const ModuleVector& c : columns) rows[j].push_back(j < c.size() ? c[j] : PolyQ());
    }
    return rows;
}

ModulePresentation ext_module(const IdealGenerators& I, std::uint64_t a) {
    return ext_of(free_resolution(I), ideal_variables(I), a);
}

bool ext_vanishes(const FreeResolution& F, const std::vector<std::string>& vars, std::uint64_t a) {
    const ModulePresentation P = ext_of(F, vars, a);
    // A zero kernel settles the answer before a basis of the image is built, also past the end of
    // the resolution, where the rank is 0.
    if (P.generators.empty()) return true;
    const ModuleBasis image(P.relations, vars, P.rank);
    for (const ModuleVector& g : P.generators)
        if (!image.contains(g)) return false;
    return true;
}

ModulePresentation tor_module(const IdealGenerators& I, const IdealGenerators& J, std::uint64_t c) {
    const FreeResolution F = free_resolution(I);
    const std::vector<std::string>& vars = ideal_variables(I);
    const auto& M = F.maps;
    IdealGenerators j_over;
    for (const PolyQ& g : J) j_over.push_back(over_list(g, vars));
    std::vector<PolyQ> B = graded_basis(j_over, "tor_module");
    ModulePresentation P;
    P.rank = free_rank(F, c);
    const std::size_t m = P.rank;
    auto reduce_entries = [&](const ModuleVector& v, std::size_t len) {
        ModuleVector out(len, PolyQ(vars, Rational::zero()));
        for (std::size_t i = 0; i < len && i < v.size(); ++i) {
            PolyQ e = v[i];
            // B is a graded basis, so the entry must carry the same order while it is reduced; it
            // goes back to lex afterwards to match the other entries.
            e.set_order_code(MonomialOrder::graded_reverse_lex);
            e = B.empty() ? e : reduce_by(e, B);
            e.set_order_code(MonomialOrder::lex);
            out[i] = std::move(e);
        }
        return out;
    };
    if (c < M.size())
        for (const ModuleVector& p : M[c]) P.relations.push_back(reduce_entries(p, m));
    for (std::size_t i = 0; i < m; ++i)
        for (const PolyQ& g : B) {
            ModuleVector v(m, PolyQ(vars, Rational::zero()));
            v[i] = g;
            v[i].set_order_code(MonomialOrder::lex);
            P.relations.push_back(std::move(v));
        }
    if (c >= 1 && c - 1 < M.size() && !M[c - 1].empty()) {
        // Syzygies of the columns of d_c together with g·e_r (g in B, r below
        // the rank of F_(c-1)); their first m entries are the kernel modulo J.
        const std::size_t l = free_rank(F, c - 1);
        std::vector<ModuleVector> cols;
        for (const ModuleVector& p : M[c - 1]) cols.push_back(reduce_entries(p, l));
        for (std::size_t r = 0; r < l; ++r)
            for (const PolyQ& g : B) {
                ModuleVector v(l, PolyQ(vars, Rational::zero()));
                v[r] = g;
                v[r].set_order_code(MonomialOrder::lex);
                cols.push_back(std::move(v));
            }
        std::vector<ModuleVector> kernel;
        // For I = J = (x) and c = 1, the columns are 0 and x, their syzygies are generated by (1,
        // 0), and the cut to m = 1 entries leaves (1).
        for (ModuleVector& s : module_syzygy_generators(cols, vars, l)) {
            s.resize(m);
            kernel.push_back(std::move(s));
        }
        // The cut can leave zero or redundant vectors, such as those from syzygies among the
        // multiples of B alone.
        P.generators = module_minimal_generators(kernel, vars, m);
    } else {
        P.generators = unit_vectors(vars, m);
    }
    return P;
}

}  // namespace orvanel
