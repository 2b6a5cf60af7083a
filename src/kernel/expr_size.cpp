/*
 * Walks the expression graph from the given roots with an explicit stack and adds up a byte
 * estimate for the distinct nodes. VisitedNodes drops nodes already counted, and the limit cuts
 * the walk short.
 */
#include "kernel/expr_size.h"

#include <vector>

#include "kernel/visited_nodes.h"

namespace orvanel {
namespace {

// Bytes a node holds outside its slot.
std::size_t heap_bytes_of(const ExprNode& n) noexcept {
    std::size_t bytes = 0;
    // Tag 1 means one integer and tag 2 means two, so the tag doubles as the loop count.
    if (n.payload.tag == 1 || n.payload.tag == 2) {
        for (int i = 0; i < n.payload.tag; ++i)
            bytes += mpz_size(n.payload.u.z[i].get_mpz_t()) * sizeof(mp_limb_t);
    } else if (n.payload.tag == 3) {
        const std::size_t len = n.payload.u.name.size();
        // Shorter names are taken to sit inside the string object; a name of 20 characters adds 21
        // bytes, terminator included.
        if (len >= 16) bytes += len + 1;
    }
    // Up to two children add nothing here; three add 3 * sizeof(Expr).
    if (n.children.size() > 2) bytes += n.children.size() * sizeof(Expr);
    return bytes;
}

}  // namespace

std::size_t expr_bytes_estimate(std::initializer_list<const Expr*> roots, std::size_t limit) noexcept {
    try {
        VisitedNodes seen;
        std::vector<const ExprNode*> stack;
        std::size_t bytes = 0;
        for (const Expr* r : roots)
            if (r && *r) stack.push_back(r->get());
        while (!stack.empty()) {
            const ExprNode* n = stack.back();
            stack.pop_back();
            if (!seen.first_visit(n)) continue;
            bytes += kSlotSize + heap_bytes_of(*n);
            if (bytes >= limit) return limit;
            for (const Expr& c : n->children)
                if (c) stack.push_back(c.get());
        }
        return bytes;
    } catch (...) {
        return limit;  // no memory to look: count the entry as too large to keep
    }
}

}  // namespace orvanel
