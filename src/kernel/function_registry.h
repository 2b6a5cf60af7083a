#pragma once
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "kernel/expr_fwd.h"

namespace orvanel {

/// A function that expressions may call.
struct FunctionInfo {
    std::string name;             ///< as written in expressions; never empty
    std::uint64_t min_arity = 0;  ///< fewest accepted arguments
    std::uint64_t max_arity = 0;  ///< most accepted arguments (64 at most in the built-ins)
    bool symmetric = false;       ///< arguments may be reordered (stored only)
    std::string latex_name;       ///< LaTeX form of the name; may be empty
};

/// Name -> FunctionInfo map of one context, behind one reader/writer lock.
class FunctionRegistry {
public:
    FunctionRegistry() = default;
    FunctionRegistry(const FunctionRegistry&) = delete;
    FunctionRegistry& operator=(const FunctionRegistry&) = delete;

    /// The registered record or null. The pointer stays valid until the name is registered again.
    const FunctionInfo* lookup(const std::string& name) const;
    /// True when the name is registered and min_arity <= count <= max_arity.
    bool check_arity(const std::string& name, std::uint64_t count) const;
    /// Number of distinct names.
    std::size_t size() const;

private:
    friend void register_function(FunctionRegistry&, FunctionInfo&&);
    mutable std::shared_mutex lock_;
    std::unordered_map<std::string, std::shared_ptr<FunctionInfo>> entries_;
};

/// Adds info, or replaces the record of the same name. The caller's object is left with empty
/// strings. Error 100 "invalid function registration" for an empty name or max_arity < min_arity
/// (registry unchanged).
void register_function(FunctionRegistry& registry, FunctionInfo&& info);

/// Number of built-in registrations (110; three names are registered twice).
std::size_t builtin_function_registrations() noexcept;

/// Registers the 110 built-in functions (107 distinct names) in their fixed order.
void register_builtin_functions(FunctionRegistry& registry);

}  // namespace orvanel
