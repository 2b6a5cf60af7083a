#include "kernel/expr_symbols.h"
#include "kernel/stack_guard.h"

#include <algorithm>
#include <unordered_set>

namespace orvanel {

namespace {

template <typename Visit>
void walk_symbols(const Expr& e, std::unordered_set<const ExprNode*>& seen, const Visit& visit) {
    check_stack_depth();
    if (!seen.insert(e.get()).second) return;
    if (e.is_symbol()) {
        visit(e.name());
        return;
    }
    for (const Expr& c : e.children()) walk_symbols(c, seen, visit);
}

}  // namespace

void append_symbol_names(const Expr& e, std::vector<std::string>& names) {
    std::unordered_set<const ExprNode*> seen;
    walk_symbols(e, seen, [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    });
}

std::set<std::string> symbol_names(const Expr& e) {
    std::set<std::string> names;
    std::unordered_set<const ExprNode*> seen;
    walk_symbols(e, seen, [&](const std::string& name) { names.insert(name); });
    return names;
}

}  // namespace orvanel
