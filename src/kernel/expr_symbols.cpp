/*
 * Collects symbol names with one recursive depth-first walk. Its two callers differ in the visitor
 * they pass: one appends to a vector in the order met, the other fills a sorted set.
 */
#include "kernel/expr_symbols.h"
#include "kernel/stack_guard.h"
#include "kernel/visited_nodes.h"

#include <algorithm>

namespace orvanel {

namespace {

template <typename Visit>
void walk_symbols(const Expr& e, VisitedNodes& seen, const Visit& visit) {
    // The recursion goes as deep as the expression nests, so the guard runs before each descent.
    check_stack_depth();
    if (e.children().empty() && !e.is_symbol()) return;  // a number: nothing to record
    if (!seen.first_visit(e.get())) return;
    if (e.is_symbol()) {
        visit(e.name());
        return;
    }
    for (const Expr& c : e.children()) walk_symbols(c, seen, visit);
}

}  // namespace

void append_symbol_names(const Expr& e, std::vector<std::string>& names) {
    VisitedNodes seen;
    walk_symbols(e, seen, [&](const std::string& name) {
        // The search also covers names the caller's vector held before the call.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    });
}

std::set<std::string> symbol_names(const Expr& e) {
    std::set<std::string> names;
    VisitedNodes seen;
    walk_symbols(e, seen, [&](const std::string& name) { names.insert(name); });
    return names;
}

}  // namespace orvanel
