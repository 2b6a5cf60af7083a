#include "kernel/derivative_cache.h"

#include <mutex>

namespace orvanel {

DerivativeCache::DerivativeCache() {
    map_.max_load_factor(1.0f);
    map_.reserve(256);
}

std::optional<Expr> DerivativeCache::find(const Expr& e, const std::string& var) const {
    Key k{e.hash(), string_hash(var)};
    std::shared_lock<std::shared_mutex> g(lock_);
    auto it = map_.find(k);
    if (it == map_.end()) return std::nullopt;
    for (const Entry& en : it->second)
        if (en.var == var && en.expr == e) return en.derivative;
    return std::nullopt;
}

void DerivativeCache::store(const Expr& e, const std::string& var, Expr d) {
    if (!e || !d) return;
    Key k{e.hash(), string_hash(var)};
    std::unique_lock<std::shared_mutex> g(lock_);
    std::vector<Entry>& bucket = map_[k];
    for (const Entry& en : bucket)
        if (en.var == var && en.expr == e) return;  // the first derivative stays
    bucket.push_back(Entry{e, var, std::move(d)});
}

void DerivativeCache::clear() {
    std::unique_lock<std::shared_mutex> g(lock_);
    map_.clear();
}

}  // namespace orvanel
