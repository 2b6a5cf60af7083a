/*
 * Keeps a bounded map from key nodes to results, split into four shards that each have their own
 * lock, recency list and byte total. The list owns the entries, front being the latest used, while
 * the index maps a key's address to its list position, so both must change together under the
 * shard's lock. A new key must pass the frequency sketch before it is stored, and evictions take
 * entries from the back.
 */
#include "kernel/memo_cache.h"

#include "kernel/expr_size.h"

namespace orvanel {

unsigned ExprCache::shard_of(const ExprNode* key) noexcept {
    auto k = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    std::uint64_t c = (k ^ (k >> 17)) * 0xed5ad4bbULL;
    return static_cast<unsigned>((c ^ (c >> 11)) & 3);
}

std::optional<Expr> ExprCache::find(const Expr& key) {
    if (!key) return std::nullopt;
    Shard& s = shards_[shard_of(key.get())];
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.index.find(key.get());
    if (it == s.index.end()) return std::nullopt;
    // Splicing relinks the list node without moving it, so the iterator held in the index stays
    // valid.
    s.recency.splice(s.recency.begin(), s.recency, it->second);
    return it->second->value;
}

// Count-min sketch over 4 rows of 64 counters, halved every 4096 increments. The fuller the
// shard, the more often a key must have asked before it is admitted.
bool ExprCache::admit(Shard& s, std::uint64_t h) {
    static constexpr std::uint64_t kRowSeeds[4] = {0x9ae16a3b2f90404fULL, 0x8bb84b93962eacc9ULL,
                                                   0x6c62272e07bb0142ULL, 0x4a1d71c66d39d075ULL};
    unsigned cols[4];
    ++s.sketch_increments;
    for (int r = 0; r < 4; ++r) {
        std::uint64_t z = h ^ kRowSeeds[r];
        std::uint64_t y = (z ^ (z >> 33)) * 0xff51afd7ed558ccdULL;
        cols[r] = static_cast<unsigned>((y ^ (y >> 33)) & 63);
        // Saturates at 255, since a wrap to 0 would make a frequent key look new.
        if (s.sketch[r][cols[r]] != 255) ++s.sketch[r][cols[r]];
    }
    // Halving comes before the estimate, so a first-time key whose counter goes from 1 to 0 here
    // is refused even by a nearly empty shard.
    if (s.sketch_increments >= 4096) {
        for (auto& row : s.sketch)
            for (auto& c : row) c >>= 1;
        s.sketch_increments = 0;
    }
    unsigned estimate = 255;
    // Collisions can only raise a counter, so the smallest of the four is the closest estimate.
    for (int r = 0; r < 4; ++r) estimate = std::min<unsigned>(estimate, s.sketch[r][cols[r]]);
    std::size_t n = s.index.size();
    // With 3500 entries the estimate must reach 4, so a key without collisions or halvings enters
    // on its fourth try.
    unsigned threshold = n < 1024 ? 1 : n < 3072 ? 2 : n < 3686 ? 4 : 8;
    return estimate >= threshold;
}

void ExprCache::evict_last(Shard& s) {
    // The byte total and the index need the entry's fields, so the list node goes last.
    s.bytes -= s.recency.back().bytes;
    s.index.erase(s.recency.back().key.get());
    s.recency.pop_back();
}

void ExprCache::insert(Expr key, Expr value) {
    if (!key || !value) return;
    // Bookkeeping of an entry: its list node and its hash-map node.
    constexpr std::size_t kOverhead = 96;
    const std::size_t size = kOverhead + expr_bytes_estimate({&key, &value}, kMaxEntryBytes);
    Shard& s = shards_[shard_of(key.get())];
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.index.find(key.get());
    if (size >= kMaxEntryBytes) {
        if (it != s.index.end()) {  // the old value is not kept beside a newer one
            s.bytes -= it->second->bytes;
            s.recency.erase(it->second);
            s.index.erase(it);
        }
        return;
    }
    if (it != s.index.end()) {
        auto e = it->second;
        s.bytes = s.bytes - e->bytes + size;
        e->value = std::move(value);
        e->bytes = size;
        s.recency.splice(s.recency.begin(), s.recency, e);
    } else {
        if (!admit(s, key.hash())) return;
        if (s.index.size() >= kShardCapacity) evict_last(s);
        // Taken before the move below empties key.
        const ExprNode* k = key.get();
        s.recency.push_front(Entry{std::move(key), std::move(value), size});
        try {
            s.index.emplace(k, s.recency.begin());
        } catch (...) {
            // The byte total is not yet raised, so removing the list node undoes everything but an
            // eviction.
            s.recency.pop_front();
            throw;
        }
        s.bytes += size;
    }
    // The front entry is the one just stored and fits on its own.
    while (s.bytes > kShardByteLimit && s.recency.size() > 1) evict_last(s);
}

void ExprCache::clear() {
    for (Shard& s : shards_) {
        std::lock_guard<std::mutex> g(s.lock);
        // The sketch is left as it is, so earlier counts still help keys back in.
        s.index.clear();
        s.recency.clear();
        s.bytes = 0;
    }
}

std::size_t ExprCache::shard_size(const Expr& key) {
    Shard& s = shards_[shard_of(key.get())];
    std::lock_guard<std::mutex> g(s.lock);
    return s.index.size();
}

std::size_t ExprCache::shard_bytes(const Expr& key) {
    Shard& s = shards_[shard_of(key.get())];
    std::lock_guard<std::mutex> g(s.lock);
    return s.bytes;
}

}  // namespace orvanel
