#pragma once
// The nodes a walk over a shared expression has met. The first few are kept in
// a small array searched in place (most walks are over small expressions, where
// a hash set would cost an allocation per node); a hash set takes over past it.
#include <array>
#include <cstddef>
#include <unordered_set>

#include "kernel/expr_fwd.h"

namespace orvanel {

class VisitedNodes {
public:
    /// True the first time n is offered, false after.
    bool first_visit(const ExprNode* n) {
        if (count_ < kSmall) {
            for (std::size_t i = 0; i < count_; ++i)
                if (small_[i] == n) return false;
            small_[count_++] = n;
            return true;
        }
        if (large_.empty()) large_.insert(small_.begin(), small_.end());
        if (!large_.insert(n).second) return false;
        ++count_;
        return true;
    }

    /// The number of distinct nodes offered.
    std::size_t size() const noexcept { return count_; }

private:
    static constexpr std::size_t kSmall = 32;
    std::array<const ExprNode*, kSmall> small_;
    std::size_t count_ = 0;
    std::unordered_set<const ExprNode*> large_;
};

}  // namespace orvanel
