#pragma once
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

/// Puts v in the canonical order of expr_less. A list already in that order is left untouched;
/// a list made of a sorted prefix and a shorter unsorted tail has only its tail sorted, then
/// merged into the prefix. Other lists are sorted on (sort key, index) pairs gathered in one
/// pass. The result is the same sequence a plain std::sort with expr_less gives: elements that
/// compare equivalent are the same interned node.
void sort_canonical(std::vector<Expr>& v);

namespace detail {

/// The straightforward full sort of v with expr_less: the reference sort_canonical must match.
void sort_canonical_full(std::vector<Expr>& v);

}  // namespace detail

}  // namespace orvanel
