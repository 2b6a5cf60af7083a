#pragma once
// Size of an expression as the number of its distinct nodes.
#include <cstdint>

#include "kernel/expr.h"

namespace orvanel {

/// Number of distinct nodes of e (shared subexpressions counted once), counted up to `limit`:
/// the result is at most limit + 1, so a huge expression costs no more than that to measure.
std::uint64_t dag_size(const Expr& e, std::uint64_t limit);

/// Number of nodes of e written out as a tree (a shared subexpression counted at every use),
/// counted up to `limit` as above. This is what rebuilding or flattening e costs.
/// Both raise Error 304 past the thread's wall-clock limit.
std::uint64_t tree_size(const Expr& e, std::uint64_t limit);

}  // namespace orvanel
