/*
 * Evaluates a single multidegree of local cohomology by combinatorics and rational matrix ranks.
 * The exponent vectors become a complex of bit-mask facets, the negative coordinates of the
 * multidegree select a link in it, and the reduced homology of that link is shifted into the
 * result. The helpers scan all 2^n masks without checking n, so the limit has to be tested before
 * they are called.
 */
#include "commalg/local_cohomology.h"

#include <algorithm>
#include <bit>
#include <string>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "linalg/matrix.h"

namespace orvanel {

namespace {

// A face is a subset of some facet. With no facets even the empty set fails, while the single
// facet 0 admits just the empty set.
bool is_face(const SimplicialComplex& c, std::uint32_t face) {
    for (std::uint32_t f : c.facets)
        if ((face & ~f) == 0) return true;
    return false;
}

/// Rank of the boundary map from the faces of size s to those of size s - 1.
std::uint64_t boundary_rank(const std::vector<std::uint32_t>& upper, const std::vector<std::uint32_t>& lower) {
    if (upper.empty() || lower.empty()) return 0;
    Matrix m(lower.size(), upper.size(), Rational::zero());
    for (std::size_t col = 0; col < upper.size(); ++col) {
        int position = 0;
        // Clearing the lowest bit each round visits the vertices in ascending order, which the
        // alternating signs need. For mask 13 (vertices 0, 2, 3) the rows are those of 12, 9 and 5
        // with signs +, -, +.
        for (std::uint32_t rest = upper[col]; rest; rest &= rest - 1, ++position) {
            const std::uint32_t vertex = rest & (~rest + 1);
            // The binary search needs the smaller faces sorted and complete; a missing one would
            // silently give a wrong row.
            const auto row = std::lower_bound(lower.begin(), lower.end(), upper[col] & ~vertex) - lower.begin();
            m.at(static_cast<std::uint64_t>(row), col) = position % 2 ? Rational(-1) : Rational(1);
        }
    }
    return m.rank();
}

}  // namespace

SimplicialComplex stanley_reisner_complex(const std::vector<std::vector<std::int32_t>>& generators, std::size_t n) {
    std::vector<std::uint32_t> supports;
    for (const auto& g : generators) {
        std::uint32_t s = 0;
        for (std::size_t i = 0; i < n && i < g.size(); ++i)
            if (g[i] != 0) s |= std::uint32_t{1} << i;
        if (s) supports.push_back(s);  // a constant generator is ignored
    }
    SimplicialComplex c;
    c.n = n;
    // Maximal subsets containing no support, largest first.
    std::vector<std::uint32_t> all(std::size_t{1} << n);
    for (std::uint32_t m = 0; m < all.size(); ++m) all[m] = m;
    std::stable_sort(all.begin(), all.end(), [](std::uint32_t a, std::uint32_t b) {
        return std::popcount(a) > std::popcount(b);
    });
    for (std::uint32_t m : all) {
        bool face = true;
        for (std::uint32_t s : supports)
            if ((s & ~m) == 0) face = false;
        // Supersets come earlier in the order, so a face not yet covered is maximal. For n = 3 and
        // support {0,1}, masks 5 and 6 become facets and all smaller faces are covered by them.
        if (face && !is_face(c, m)) c.facets.push_back(m);
    }
    return c;
}

std::vector<std::int64_t> reduced_homology_dimensions(const SimplicialComplex& c) {
    // faces[s]: the faces with s vertices, sorted.
    std::vector<std::vector<std::uint32_t>> faces(c.n + 1);
    // Ascending masks leave each size class sorted, as boundary_rank requires.
    for (std::uint32_t m = 0; m < (std::uint32_t{1} << c.n); ++m)
        if (is_face(c, m)) faces[std::popcount(m)].push_back(m);
    std::size_t top = 0;  // largest face size
    for (std::size_t s = 0; s <= c.n; ++s)
        if (!faces[s].empty()) top = s;
    if (c.facets.empty()) return {0};
    // Entry k: H~_(k-1) = faces of size k - ranks of the boundaries in and out.
    std::vector<std::uint64_t> rank(top + 2, 0);
    for (std::size_t s = 1; s <= top; ++s) {
        check_wall_clock();
        rank[s] = boundary_rank(faces[s], faces[s - 1]);
    }
    std::vector<std::int64_t> h(top + 1, 0);
    // Two isolated points have one empty face, two vertices and rank[1] = 1, giving h = {0, 1}.
    for (std::size_t k = 0; k <= top; ++k)
        h[k] = static_cast<std::int64_t>(faces[k].size()) - static_cast<std::int64_t>(rank[k]) -
               static_cast<std::int64_t>(rank[k + 1]);
    return h;
}

std::vector<std::int64_t> local_cohomology(const std::vector<std::vector<std::int32_t>>& generators, std::size_t n,
                                           const std::vector<std::int32_t>& a) {
    if (a.size() != n) throw Error(kErrIncompatible, "LocalCohomology: multidegree length mismatch");
    if (n > kMaxLocalCohomologyVariables)
        throw Error(kErrLimit, "LocalCohomology: more than " + std::to_string(kMaxLocalCohomologyVariables) +
                                   " variables");
    for (const auto& g : generators)
        for (std::int32_t e : g)
            if (e > 1) throw Error(kErrUnsupported, "LocalCohomology: the monomial ideal must be squarefree");
    std::vector<std::int64_t> out(n + 1, 0);
    std::uint32_t negative = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] > 0) return out;
        if (a[i] < 0) negative |= std::uint32_t{1} << i;
    }
    const SimplicialComplex delta = stanley_reisner_complex(generators, n);
    if (!is_face(delta, negative)) return out;
    SimplicialComplex link;
    link.n = n;
    // Facets containing the negative set, with that set removed, are the facets of the link; the
    // face test above ensures there is at least one.
    for (std::uint32_t f : delta.facets)
        if ((negative & ~f) == 0) link.facets.push_back(f & ~negative);
    const std::vector<std::int64_t> h = reduced_homology_dimensions(link);
    const std::size_t shift = static_cast<std::size_t>(std::popcount(negative));
    // Entry k is H~_(k-1), which belongs to i = k + |F|. For n = 2, the generator x_0 x_1 and a =
    // (-1, 0), the link is {∅}, h = {1}, and out[1] becomes 1.
    for (std::size_t k = 0; k < h.size(); ++k)
        if (k + shift <= n) out[k + shift] = h[k];
    return out;
}

}  // namespace orvanel
