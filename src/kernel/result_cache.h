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

/// String-keyed least-recently-used cache of expressions, at most 1024 entries and at most
/// kByteLimit bytes by estimate (key text, the value's nodes, bookkeeping). Callers hold the
/// context's cache lock (shared to find, exclusive to insert); because a hit reorders the
/// recency list, the cache also serialises its own list moves, so concurrent finds under the
/// shared lock are safe.
class ResultCache {
public:
    static constexpr std::size_t kCapacity = 1024;
    /// Bound on the estimated bytes of all entries (8 MiB); a value estimated past a quarter of
    /// it is not kept at all.
    static constexpr std::size_t kByteLimit = std::size_t{8} << 20;
    static constexpr std::size_t kMaxEntryBytes = kByteLimit / 4;

    ResultCache() = default;
    ResultCache(const ResultCache&) = delete;
    ResultCache& operator=(const ResultCache&) = delete;

    /// The value stored under key (one more reference), which becomes the most recent; empty on
    /// a miss (the order is then unchanged).
    std::optional<Expr> find(const std::string& key);
    /// Replaces the value of a present key (making it the most recent, evicting nothing), or
    /// adds the pair at the front, evicting the least recently used pair of a full cache; then
    /// evicts from the least recent end while the entries exceed kByteLimit. A pair estimated
    /// past kMaxEntryBytes is not stored (a present key with it is dropped).
    void insert(const std::string& key, Expr value);
    std::size_t size() const;
    /// Estimated bytes of all entries.
    std::size_t bytes() const;
    void clear();

private:
    struct Entry {
        std::string key;
        Expr value;
        std::size_t bytes;
    };
    void erase(std::list<Entry>::iterator it);

    mutable std::mutex order_lock_;
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace orvanel
