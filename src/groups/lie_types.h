#pragma once
// Simple Lie algebras named by a type text ("E8", "b4", "G2"): Cartan
// matrices, root systems, root counts and Weyl group orders.
//
// A type text is a letter (case ignored) followed by the rank in decimal; the
// digit run ends at the first other character, which is ignored with the rest
// ("A3x" is A3). A blank before the letter or between letter and digits makes
// the text unaccepted. F and G take any digits (or none) and mean F4 and G2.
// Accepted ranks: A n >= 1, B and C n >= 2, D n >= 4, E 6..8, and every rank
// below 2^31.
//
// Node numbering (every user of these matrices relies on it): A, B, C, D form
// a chain 0 - 1 - ... with the last node of D joined to node n-3; E is the
// chain 0 .. n-2 with node n-1 joined to node 2. Entry (i, j) is <a_i, a_j^v>,
// so -2 or -3 in row i, column j says that a_j is the shorter root: B's short
// root is a_{n-1}, C's long root is a_{n-1}, F4 has a_0, a_1 long and G2 a_0.
#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvanel {

/// Largest rank for which matrices, root lists and weights are built (the
/// matrix has rank^2 entries and A_n has n(n+1) roots of n coordinates each).
/// Root counts and Weyl group orders come from closed formulas at any rank.
inline constexpr std::int32_t kMaxLieMatrixRank = 100;

/// An accepted type: upper-case letter and rank (4 for F, 2 for G).
struct LieType {
    char letter = 'A';
    std::int32_t rank = 0;
};

/// The type named by text, or nullopt when the text names none.
std::optional<LieType> read_lie_type(const std::string& text);

/// Rows of <a_i, a_j^v>.
using CartanMatrix = std::vector<std::vector<std::int32_t>>;

/// The Cartan matrix of the type; empty when the text names no type or its
/// rank exceeds kMaxLieMatrixRank.
CartanMatrix cartan_matrix(const std::string& type);

struct RootSystem {
    /// Every root (both signs) in simple-root coordinates: the simple roots
    /// first, then the closure under the simple reflections level by level, each
    /// new root in the order it is first reached. The positive roots are those
    /// whose first non-zero coordinate is positive, in this order.
    std::vector<std::vector<std::int32_t>> roots;
    /// "root system " + type text + ": " + count + " roots", or "unknown Lie type".
    std::string text;
};

/// The root system of the type; no roots when cartan_matrix is empty.
RootSystem lie_root_system(const std::string& type);

/// Number of roots of both signs, by closed formula.
mpz_class lie_root_count(const LieType& type);

/// |W| by closed formula; -1 when the text names no type. Error 300 when the
/// order would exceed kMaxResultBits (group_limits.h).
mpz_class weyl_group_order(const std::string& type);

}  // namespace orvanel
