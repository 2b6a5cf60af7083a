#pragma once
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

/// Puts v in the canonical order of expr_less unless it is already in that order. Large lists
/// are sorted on (sort key, index) pairs gathered in one pass, so the sort itself touches no
/// node except to break ties of equal sort keys.
void sort_canonical(std::vector<Expr>& v);

}  // namespace orvanel
