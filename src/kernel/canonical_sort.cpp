#include "kernel/canonical_sort.h"

#include <algorithm>
#include <cstdint>

namespace orvanel {

void sort_canonical(std::vector<Expr>& v) {
    const std::size_t n = v.size();
    if (n < 2) return;
    if (n < 32) {
        for (std::size_t i = 1; i < n; ++i)
            if (expr_less(v[i], v[i - 1])) {
                std::sort(v.begin(), v.end(), expr_less);
                return;
            }
        return;
    }
    struct Key {
        std::uint32_t sort_key;
        std::uint32_t index;
    };
    std::vector<Key> keys(n);
    bool sorted = true;
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = Key{checked(v[i].get())->sort_key, static_cast<std::uint32_t>(i)};
        if (sorted && i > 0 &&
            (keys[i].sort_key < keys[i - 1].sort_key ||
             (keys[i].sort_key == keys[i - 1].sort_key && expr_less(v[i], v[i - 1]))))
            sorted = false;
    }
    if (sorted) return;
    // expr_less decides by the sort key first whenever two nodes differ, so this is its order.
    std::sort(keys.begin(), keys.end(), [&v](const Key& a, const Key& b) {
        if (a.sort_key != b.sort_key) return a.sort_key < b.sort_key;
        return expr_less(v[a.index], v[b.index]);
    });
    std::vector<Expr> out;
    out.reserve(n);
    for (const Key& k : keys) out.push_back(std::move(v[k.index]));
    v.swap(out);
}

}  // namespace orvanel
