#pragma once
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

/// Derivatives already computed, keyed by (expression hash, variable-name hash). The hash pair
/// only narrows the search: every entry also keeps its expression and variable name, and a
/// lookup answers only for a structurally equal expression and the same name (x^2 and 2^x share
/// a key). Unbounded; entries are never removed before destruction.
class DerivativeCache {
public:
    DerivativeCache();
    DerivativeCache(const DerivativeCache&) = delete;
    DerivativeCache& operator=(const DerivativeCache&) = delete;

    /// The derivative of e with respect to var, or empty. Shared lock.
    std::optional<Expr> find(const Expr& e, const std::string& var) const;
    /// Stores d unless a derivative of (e, var) is already stored (the first one stays).
    void store(const Expr& e, const std::string& var, Expr d);
    /// Drops every entry.
    void clear();

private:
    struct Key {
        std::uint64_t a, b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return static_cast<std::size_t>(k.b + k.a * 0x100000001b3ULL);
        }
    };
    struct Entry {
        Expr expr;
        std::string var;
        Expr derivative;
    };
    mutable std::shared_mutex lock_;
    std::unordered_map<Key, std::vector<Entry>, KeyHash> map_;
};

}  // namespace orvanel
