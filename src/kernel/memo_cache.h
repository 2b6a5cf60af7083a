#pragma once
#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "kernel/expr.h"

namespace orvanel {

/// Memo cache of the simplifier: node -> result. Four shards chosen by node address, each a
/// least-recently-used map of at most 4096 entries with a 4x64 frequency sketch deciding
/// admission of new keys. Keys are node identities; entries hold references to key and value.
/// A shard also holds at most kShardByteLimit bytes by estimate (the nodes of key and value,
/// bookkeeping); a pair estimated past kMaxEntryBytes is not stored.
class ExprCache {
public:
    static constexpr std::size_t kShardCapacity = 4096;
    /// Bound on the estimated bytes of one shard's entries (4 MiB, 16 MiB for the cache).
    static constexpr std::size_t kShardByteLimit = std::size_t{4} << 20;
    static constexpr std::size_t kMaxEntryBytes = kShardByteLimit / 4;

    ExprCache() = default;
    ExprCache(const ExprCache&) = delete;
    ExprCache& operator=(const ExprCache&) = delete;

    /// The cached value of key (one more reference), or empty on a miss or a null key.
    /// A hit becomes the most recently used entry of its shard.
    std::optional<Expr> find(const Expr& key);
    /// Replaces the value of a present key; otherwise stores the pair when the sketch admits the
    /// key, evicting the least recently used entry of a full shard, then least recently used
    /// entries while the shard exceeds kShardByteLimit. Null key or value: no-op.
    void insert(Expr key, Expr value);
    /// Drops every entry, shard by shard.
    void clear();
    /// Entries in the shard that key maps to (for tests and statistics).
    std::size_t shard_size(const Expr& key);
    /// Estimated bytes of the shard that key maps to.
    std::size_t shard_bytes(const Expr& key);
    /// Shard index (0..3) of a key node.
    static unsigned shard_of(const ExprNode* key) noexcept;

private:
    struct Entry {
        Expr key;
        Expr value;
        std::size_t bytes;
    };
    struct Shard {
        std::mutex lock;
        std::list<Entry> recency;
        std::unordered_map<const ExprNode*, std::list<Entry>::iterator> index;
        std::uint8_t sketch[4][64] = {};
        std::uint32_t sketch_increments = 0;
        std::size_t bytes = 0;
    };
    bool admit(Shard& s, std::uint64_t h);
    static void evict_last(Shard& s);
    Shard shards_[4];
};

}  // namespace orvanel
