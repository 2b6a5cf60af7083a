#include "kernel/result_cache.h"

#include "kernel/expr_size.h"

namespace orvanel {
namespace {

// Estimated bytes of one entry: the key text twice (list and index), the nodes and
// bookkeeping of the list and hash nodes, and the value's nodes.
std::size_t entry_bytes(const std::string& key, const Expr& value) {
    constexpr std::size_t kOverhead = 128;
    const std::size_t own = kOverhead + 2 * key.size();
    if (own >= ResultCache::kMaxEntryBytes) return ResultCache::kMaxEntryBytes;
    return own + expr_bytes_estimate({&value}, ResultCache::kMaxEntryBytes - own);
}

}  // namespace

std::optional<Expr> ResultCache::find(const std::string& key) {
    std::lock_guard<std::mutex> g(order_lock_);
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->value;
}

void ResultCache::erase(std::list<Entry>::iterator it) {
    bytes_ -= it->bytes;
    index_.erase(it->key);
    entries_.erase(it);
}

void ResultCache::insert(const std::string& key, Expr value) {
    const std::size_t size = entry_bytes(key, value);
    std::lock_guard<std::mutex> g(order_lock_);
    auto it = index_.find(key);
    if (size >= kMaxEntryBytes) {
        if (it != index_.end()) erase(it->second);  // the old value is stale now
        return;
    }
    if (it != index_.end()) {
        auto e = it->second;
        bytes_ = bytes_ - e->bytes + size;
        e->value = std::move(value);
        e->bytes = size;
        entries_.splice(entries_.begin(), entries_, e);
    } else {
        if (entries_.size() >= kCapacity) erase(std::prev(entries_.end()));
        entries_.push_front(Entry{key, std::move(value), size});
        try {
            index_.emplace(key, entries_.begin());
        } catch (...) {
            entries_.pop_front();
            throw;
        }
        bytes_ += size;
    }
    // The front entry is the one just stored and fits on its own.
    while (bytes_ > kByteLimit && entries_.size() > 1) erase(std::prev(entries_.end()));
}

std::size_t ResultCache::size() const {
    std::lock_guard<std::mutex> g(order_lock_);
    return entries_.size();
}

std::size_t ResultCache::bytes() const {
    std::lock_guard<std::mutex> g(order_lock_);
    return bytes_;
}

void ResultCache::clear() {
    std::lock_guard<std::mutex> g(order_lock_);
    index_.clear();
    entries_.clear();
    bytes_ = 0;
}

}  // namespace orvanel
