#include "kernel/result_cache.h"

namespace orvanel {

std::optional<Expr> ResultCache::find(const std::string& key) {
    std::lock_guard<std::mutex> g(order_lock_);
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->second;
}

void ResultCache::insert(const std::string& key, Expr value) {
    std::lock_guard<std::mutex> g(order_lock_);
    auto it = index_.find(key);
    if (it != index_.end()) {
        it->second->second = std::move(value);
        entries_.splice(entries_.begin(), entries_, it->second);
        return;
    }
    if (entries_.size() >= kCapacity) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    entries_.emplace_front(key, std::move(value));
    try {
        index_.emplace(key, entries_.begin());
    } catch (...) {
        entries_.pop_front();
        throw;
    }
}

std::size_t ResultCache::size() const {
    std::lock_guard<std::mutex> g(order_lock_);
    return entries_.size();
}

void ResultCache::clear() {
    std::lock_guard<std::mutex> g(order_lock_);
    index_.clear();
    entries_.clear();
}

}  // namespace orvanel
