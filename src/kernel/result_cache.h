#pragma once
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "kernel/expr.h"

namespace orvanel {

/// String-keyed least-recently-used cache of expressions, at most 1024 entries. Callers hold the
/// context's cache lock (shared to find, exclusive to insert); because a hit reorders the
/// recency list, the cache also serialises its own list moves, so concurrent finds under the
/// shared lock are safe.
class ResultCache {
public:
    static constexpr std::size_t kCapacity = 1024;

    ResultCache() = default;
    ResultCache(const ResultCache&) = delete;
    ResultCache& operator=(const ResultCache&) = delete;

    /// The value stored under key (one more reference), which becomes the most recent; empty on
    /// a miss (the order is then unchanged).
    std::optional<Expr> find(const std::string& key);
    /// Replaces the value of a present key (making it the most recent, evicting nothing), or
    /// adds the pair at the front, evicting the least recently used pair of a full cache.
    void insert(const std::string& key, Expr value);
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex order_lock_;
    std::list<std::pair<std::string, Expr>> entries_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Expr>>::iterator> index_;
};

}  // namespace orvanel
