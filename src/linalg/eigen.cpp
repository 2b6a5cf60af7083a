/*
 * Finds eigenvectors for eigenvalues supplied by the caller, in two passes. The first counts
 * repeated numeric values and solves the homogeneous system once per distinct one; the second
 * seeks generalized vectors where the count exceeds the basis size. The count is complete only
 * after the whole list is read, so the passes cannot be merged.
 */
#include "linalg/eigen.h"

#include <cstdint>
#include <utility>

#include "kernel/error.h"

namespace orvanel {

namespace {

// One distinct numeric eigenvalue while eigenvectors works.
struct EigenGroup {
    Expr eigenvalue;
    // Counts occurrences in the given list, not root multiplicity computed from the matrix.
    std::uint32_t algebraic = 0;
    std::uint32_t geometric = 0;
    std::vector<std::vector<Rational>> basis;
};

// A - v I.
Matrix shifted(const Matrix& a, const Rational& v) {
    Matrix b = a;
    for (std::uint64_t i = 0; i < a.rows; ++i) b.entries[i * a.cols + i] -= v;
    return b;
}

// Makes the first non-zero component positive.
void normalise_sign(std::vector<Rational>& v) {
    for (const auto& x : v) {
        if (x.is_zero()) continue;
        if (x.num() < 0)
            for (auto& y : v) y = -y;
        return;
    }
}

}  // namespace

std::vector<EigenvectorEntry> eigenvectors_of(const Matrix& a, const std::vector<Expr>& values) {
    if (a.rows != a.cols) throw Error(kErrDomain, "eigenvectors requires square matrix");
    std::vector<EigenvectorEntry> entries;
    std::vector<EigenGroup> groups;
    const std::vector<Rational> zero_rhs(a.rows, Rational());
    for (const Expr& lambda : values) {
        bool seen = false;
        for (auto& g : groups)
            if (g.eigenvalue == lambda) {
                ++g.algebraic;
                seen = true;
                break;
            }
        if (seen) continue;
        // Non-numeric values never enter groups, so repeats are not merged.
        if (!lambda.is_number()) {
            entries.push_back({lambda, {}, false});
            continue;
        }
        LinearSolveResult sol = shifted(a, lambda.to_rational()).solve(zero_rhs);
        // The size is read before the move because braced initialisers are evaluated left to
        // right.
        EigenGroup g{lambda, 1, static_cast<std::uint32_t>(sol.null_space.size()), std::move(sol.null_space)};
        for (auto& v : g.basis) {
            normalise_sign(v);
            // Copied, since the second pass needs the basis as right-hand sides.
            entries.push_back({lambda, v, false});
        }
        if (g.basis.empty()) entries.push_back({lambda, {}, false});
        groups.push_back(std::move(g));
    }
    for (const auto& g : groups) {
        // For rows (2 1), (0 2) and values 2, 2 there is one basis vector (1, 0) for two
        // occurrences, so the group goes on.
        if (g.geometric >= g.algebraic || !g.eigenvalue.is_number()) continue;
        const Matrix b = shifted(a, g.eigenvalue.to_rational());
        for (const auto& w : g.basis) {
            LinearSolveResult sol = b.solve(w);
            const bool consistent = sol.status == 0 || !sol.null_space.empty();
            if (!consistent || sol.particular.empty()) continue;
            // Flipping x also flips the right-hand side it solves, from w to -w.
            normalise_sign(sol.particular);
            entries.push_back({g.eigenvalue, std::move(sol.particular), true});
        }
    }
    return entries;
}

}  // namespace orvanel
