#include "calculus/expr_size.h"

#include <vector>

#include "kernel/visited_nodes.h"

namespace orvanel {

std::uint64_t dag_size(const Expr& e, std::uint64_t limit) {
    VisitedNodes seen;
    std::vector<const Expr*> stack{&e};
    while (!stack.empty() && seen.size() <= limit) {
        const Expr* x = stack.back();
        stack.pop_back();
        if (!seen.first_visit(x->get())) continue;
        for (const Expr& c : x->children()) stack.push_back(&c);
    }
    return seen.size();
}

std::uint64_t tree_size(const Expr& e, std::uint64_t limit) {
    std::uint64_t count = 0;
    std::vector<const Expr*> stack{&e};
    while (!stack.empty() && count <= limit) {
        const Expr* x = stack.back();
        stack.pop_back();
        ++count;
        for (const Expr& c : x->children()) stack.push_back(&c);
    }
    return count;
}

}  // namespace orvanel
