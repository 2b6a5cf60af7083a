/*
 * Writes the Koszul differentials of a generator list as columns of polynomials and gets the
 * homology dimensions from them without building a quotient module. Subsets in one fixed
 * lexicographic order number both the columns of d_j and the rows of d_(j+1), and the homology
 * loop relies on that agreement: syzygies of K[j] and the columns of K[j + 1] must lie in the same
 * R^w before their Hilbert numerators can be subtracted. The rank function stands apart and works
 * by linear algebra over a finite-dimensional quotient ring.
 */
#include "commalg/koszul.h"

#include <map>

#include "commalg/hilbert.h"
#include "commalg/zero_dimensional.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "linalg/matrix.h"

namespace orvanel {

namespace {

void subsets_from(std::uint64_t n, std::uint64_t j, std::uint64_t lower, std::vector<std::uint64_t>& cur,
                  std::vector<std::vector<std::uint64_t>>& out) {
    if (cur.size() == j) {
        out.push_back(cur);
        return;
    }
    for (std::uint64_t i = lower; i < n; ++i) {
        cur.push_back(i);
        // Starting the next level at i + 1 keeps each sequence strictly increasing, hence free of
        // repeats; for n = 3, j = 2 the result is {0,1}, {0,2}, {1,2}.
        subsets_from(n, j, i + 1, cur, out);
        cur.pop_back();
    }
}

}  // namespace

std::vector<std::vector<std::uint64_t>> index_subsets(std::uint64_t n, std::uint64_t j) {
    std::vector<std::vector<std::uint64_t>> out;
    if (j > n) return out;
    std::vector<std::uint64_t> cur;
    subsets_from(n, j, 0, cur, out);
    return out;
}

std::vector<std::vector<ModuleVector>> koszul_complex(const IdealGenerators& I) {
    const std::size_t n = I.size();
    // At the bound the largest differential has C(12,6) = 924 columns.
    if (n > 12) throw Error(kErrLimit, "koszul_complex: more than 12 generators");
    const std::vector<std::string>& vars = ideal_variables(I);
    std::vector<std::vector<ModuleVector>> K(n + 1);
    for (std::size_t j = 1; j <= n; ++j) {
        const auto upper = index_subsets(n, j), lower = index_subsets(n, j - 1);
        std::map<std::vector<std::uint64_t>, std::size_t> position;
        for (std::size_t p = 0; p < lower.size(); ++p) position[lower[p]] = p;
        for (const auto& S : upper) {
            ModuleVector v(lower.size(), PolyQ(vars, Rational::zero()));
            for (std::size_t k = 0; k < S.size(); ++k) {
                std::vector<std::uint64_t> T = S;
                T.erase(T.begin() + static_cast<std::ptrdiff_t>(k));
                PolyQ g = I[S[k]].variables() == vars ? I[S[k]] : I[S[k]].with_variables(vars);
                g.set_order_code(MonomialOrder::lex);
                const std::size_t p = position[T];
                // Each k leaves a different T, so an entry receives at most one generator. For n =
                // 3 and S = {0,2}, k = 0 puts +g_0 at the position of {2} and k = 1 puts -g_2 at
                // that of {0}.
                v[p] = (k % 2 == 0) ? v[p] + g : v[p] - g;
            }
            K[j].push_back(std::move(v));
        }
    }
    return K;
}

std::uint64_t span_rank_mod_ideal(const std::vector<Monomial>& standard, const std::vector<PolyQ>& B,
                                  const std::vector<ModuleVector>& vectors, std::uint64_t w) {
    if (vectors.empty() || standard.empty()) return 0;
    std::map<std::vector<int>, std::size_t> index;
    for (std::size_t s = 0; s < standard.size(); ++s)
        index[std::vector<int>(standard[s].data(), standard[s].data() + standard[s].size())] = s;
    // Rows come in w blocks of |S|: with three standard monomials, monomial 1 of entry 2 is row
    // 2·3 + 1 = 7.
    Matrix A(standard.size() * w, vectors.size(), Rational::zero());
    for (std::size_t c = 0; c < vectors.size(); ++c)
        for (std::size_t p = 0; p < w && p < vectors[c].size(); ++p) {
            PolyQ e = vectors[c][p];
            if (!B.empty() && !e.is_zero()) {
                // The remainder falls on B's standard monomials only if the reduction uses B's own
                // order.
                e.set_order_code(B.front().order_code());
                e = reduce_by(e, B);
            }
            for (const auto& t : e.terms()) {
                const auto it = index.find(std::vector<int>(t.exponents.data(), t.exponents.data() + t.exponents.size()));
                if (it != index.end()) A.at(p * standard.size() + it->second, c) = t.coefficient;
            }
        }
    return A.rank();
}

std::vector<std::uint64_t> koszul_homology(const IdealGenerators& I) {
    const std::size_t n = I.size();
    if (n == 0) throw Error(kErrInvalidArgument, "koszul_homology: no generators");
    if (n > 12) throw Error(kErrLimit, "koszul_homology: more than 12 generators");
    const std::vector<PolyQ> B = graded_basis(I, "koszul_homology");
    // The ideal annihilates the homology, so the unit ideal leaves nothing in any degree; this
    // must precede the dimension test, which answers with an empty vector.
    if (has_unit(B)) return std::vector<std::uint64_t>(n + 1, 0);
    if (B.empty() || !is_zero_dimensional(B)) return {};
    const std::vector<std::string>& vars = ideal_variables(I);
    const std::uint64_t nv = vars.size();
    std::vector<std::uint64_t> out(n + 1, 0);
    out[0] = static_cast<std::uint64_t>(ideal_degree(I, nv));
    const auto K = koszul_complex(I);
    // dim Z_j / B_j = HS(R^w / B_j) - HS(R^w / Z_j) at t = 1: the difference is
    // the series of a module of finite length, a polynomial.
    for (std::size_t j = 1; j <= n; ++j) {
        check_wall_clock();
        const std::size_t w = K[j].size();
        const std::size_t below = index_subsets(n, j - 1).size();
        // A syzygy of the columns of d_j is a vector of R^w that d_j sends to zero, so Z generates
        // the cycles.
        const std::vector<ModuleVector> Z = module_syzygy_generators(K[j], vars, below);
        const std::vector<ModuleVector> none;
        // Comparing degrees first lets leading terms count the quotient degree by degree even for
        // inhomogeneous generators.
        const ModuleBasis cycles(Z, vars, w, ModuleOrder::degree_over_position);
        // Nothing maps into the last module, so for j = n the boundaries are zero and H_n is all
        // of Z_n.
        const ModuleBasis boundaries(j < n ? K[j + 1] : none, vars, w, ModuleOrder::degree_over_position);
        const HilbertNumerator diff = reduce_hilbert_numerator(
            subtract_numerators(module_hilbert_numerator(boundaries, nv), module_hilbert_numerator(cycles, nv)));
        if (diff.n != 0) throw Error(kErrDomain, "koszul_homology: internal error: homology of infinite length");
        std::int64_t dim = 0;
        // The sum of the coefficients is the value at t = 1: 1 + 2t gives dimension 3.
        for (std::int64_t c : diff.coefficients) dim += c;
        if (dim < 0) throw Error(kErrDomain, "koszul_homology: internal error: negative dimension");
        out[j] = static_cast<std::uint64_t>(dim);
    }
    return out;
}

}  // namespace orvanel
