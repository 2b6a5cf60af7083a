#pragma once
#include <cstddef>
#include <initializer_list>

#include "kernel/expr.h"

namespace orvanel {

/// Estimate of the memory that the distinct nodes reachable from roots hold: one 192-byte slot
/// each, plus the limbs of their integers, the heap text of their names and the heap arrays of
/// their children. Shared subexpressions count once. The walk stops as soon as the estimate
/// reaches limit, and then returns limit; null roots count nothing. Never throws.
std::size_t expr_bytes_estimate(std::initializer_list<const Expr*> roots, std::size_t limit) noexcept;

}  // namespace orvanel
