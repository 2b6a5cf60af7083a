#pragma once
// The parts of an expression that polynomial arithmetic does not read, set aside as
// fresh symbols so that the rest can be handled as a polynomial and the parts put back.

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/context.h"

namespace orvanel {

/// Function calls and powers whose exponent is not a natural number (31 bits), each
/// maximal one standing for a symbol "<prefix>#k", a name no parsed text can hold. Equal
/// parts (the same node, or the same printed form) share one symbol. `prepare`, when
/// given, rewrites a part's children before the part is kept (the expansion expands them,
/// as it rebuilds such a node).
class OpaqueParts {
public:
    using Prepare = std::function<Expr(const Expr&)>;

    OpaqueParts(Context& ctx, std::string prefix, Prepare prepare = {});

    /// e with each maximal opaque part replaced by its symbol.
    Expr frozen(const Expr& e);
    /// Whether any part was set aside.
    bool any() const noexcept { return !parts_.empty(); }
    /// r with the symbols replaced by their parts again.
    Expr thawed(Expr r) const;

private:
    Expr symbol_for(const Expr& e);

    Context& ctx_;
    std::string prefix_;
    Prepare prepare_;
    std::vector<std::pair<Expr, Expr>> parts_;
    std::unordered_map<const ExprNode*, Expr> by_node_;
    std::unordered_map<std::string, Expr> by_text_;
};

}  // namespace orvanel
