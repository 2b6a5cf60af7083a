#include "calculus/expr_size.h"

#include <vector>

#include "kernel/visited_nodes.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {
// A walk reads the clock once per this many nodes: the children of a wide node are many
// steps of one visit.
constexpr std::uint64_t kWalkNodesPerClockCheck = 4096;
}  // namespace

std::uint64_t dag_size(const Expr& e, std::uint64_t limit) {
    VisitedNodes seen;
    std::vector<const Expr*> stack{&e};
    for (std::uint64_t steps = 1; !stack.empty() && seen.size() <= limit; ++steps) {
        if (steps % kWalkNodesPerClockCheck == 0) check_wall_clock();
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
        if (++count % kWalkNodesPerClockCheck == 0) check_wall_clock();
        for (const Expr& c : x->children()) stack.push_back(&c);
    }
    return count;
}

}  // namespace orvanel
