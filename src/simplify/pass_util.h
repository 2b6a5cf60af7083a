#pragma once
// What the special-function rewrite passes share: the family prefilter, the bottom-up descent
// that rebuilds only changed nodes, and small helpers for reading exact arguments and building
// closed forms.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Family of a pass: the exact (case-sensitive) function names it rewrites.
using FunctionFamily = std::span<const std::string_view>;

/// True when e is a Function node whose name is one of names, or when a child (in order)
/// contains one; stops at the first hit. False for a null handle.
bool contains_function_named(const Expr& e, FunctionFamily names);

/// A rewrite tried at one node whose children are already finished: the closed form, or
/// nothing when no rule applies. It may throw Error; the pass does not catch it.
using NodeRewrite = std::optional<Expr> (*)(Context& ctx, const Expr& node);

/// The shared pass: e itself (the same node) when it holds no call of the family; otherwise
/// the pass applied to each child in order, e rebuilt through Context::rebuild only when a
/// child came back as a different node, then rewrite tried on the resulting node (the node
/// itself when it gives nothing). The prefilter is evaluated again at every node visited.
Expr apply_family_pass(Context& ctx, const Expr& e, FunctionFamily names, NodeRewrite rewrite);

/// Largest magnitude of an index read from user text by the passes (orders, degrees, integer
/// arguments whose closed forms grow with them).
inline constexpr std::int64_t kMaxPassIndex = 10000;

/// The value of an Integer node when it fits in 64 bits; nothing for any other node.
std::optional<std::int64_t> small_integer(const Expr& e);
/// The value of an Integer node checked against kMaxPassIndex: nothing for a non-Integer node;
/// Error 300 "<what> index exceeds maximum 10000" when |value| is larger.
std::optional<std::int64_t> bounded_integer(const Expr& e, const char* what);
/// The exact value of an Integer or Rational node; nothing otherwise.
std::optional<Rational> exact_number(const Expr& e);

/// True for a Function node with exactly one argument, that argument a number equal to 0.
bool is_call_at_zero(const Expr& e);

/// True for a Function node with this exact name and this many arguments.
bool is_call(const Expr& e, std::string_view name, std::size_t arity);

/// Pi() (the constant as a call without arguments).
Expr make_pi(Context& ctx);
/// sqrt(Pi()).
Expr make_sqrt_pi(Context& ctx);
/// The exact rational q as a node.
Expr make_rational(Context& ctx, const Rational& q);

}  // namespace orvanel
