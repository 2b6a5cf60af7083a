#include "groups/element_table.h"

#include <numeric>

#include "groups/group_limits.h"
#include "kernel/error.h"

namespace orvanel {

std::uint64_t perm_hash(const Point* a, std::size_t n) noexcept {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= a[i];
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 29;
    }
    h ^= h >> 32;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 29);
}

std::uint64_t perm_order(const Point* a, std::size_t n) {
    std::vector<bool> visited(n, false);
    std::uint64_t r = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (visited[i]) continue;
        std::uint64_t len = 0;
        for (Point x = static_cast<Point>(i); !visited[x]; x = a[x]) {
            visited[x] = true;
            ++len;
        }
        const std::uint64_t step = len / std::gcd(r, len);
        if (r > UINT64_MAX / step) throw Error(kErrLimit, "Permutation::order: order exceeds 2^64 - 1");
        r *= step;
    }
    return r;
}

std::vector<Point> compact_images(const Permutation& p) {
    if (p.degree() > kMaxGroupDegree)
        throw Error(kErrLimit, "permutation degree " + std::to_string(p.degree()) + " exceeds the limit of " +
                                   std::to_string(kMaxGroupDegree));
    std::vector<Point> out(p.degree());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<Point>(p.image(i));
    return out;
}

Permutation to_permutation(const Point* a, std::size_t n) {
    return Permutation(std::vector<std::uint64_t>(a, a + n));
}

std::int64_t ElementTable::find(const Point* images) const noexcept {
    if (slots_.empty()) return -1;
    const std::uint64_t h = perm_hash(images, n_), tag = h >> 32 << 32;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = h & mask;; s = (s + 1) & mask) {
        const std::uint64_t v = slots_[s];
        if (v == 0) return -1;
        const std::size_t pos = (v & 0xffffffffu) - 1;
        if ((v & ~std::uint64_t{0xffffffffu}) == tag && perm_equal((*this)[pos], images, n_))
            return static_cast<std::int64_t>(pos);
    }
}

std::pair<std::size_t, bool> ElementTable::insert(const Point* images) {
    if ((count_ + 1) * 2 > slots_.size()) grow_index();
    const std::uint64_t h = perm_hash(images, n_), tag = h >> 32 << 32;
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = h & mask;
    for (;; s = (s + 1) & mask) {
        const std::uint64_t v = slots_[s];
        if (v == 0) break;
        const std::size_t pos = (v & 0xffffffffu) - 1;
        if ((v & ~std::uint64_t{0xffffffffu}) == tag && perm_equal((*this)[pos], images, n_)) return {pos, false};
    }
    if (count_ >= UINT32_MAX - 1) throw Error(kErrLimit, "ElementTable: too many elements");
    data_.insert(data_.end(), images, images + n_);
    slots_[s] = tag | static_cast<std::uint64_t>(++count_);
    return {count_ - 1, true};
}

void ElementTable::reserve(std::size_t count) {
    data_.reserve(count * n_);
    std::size_t cap = 16;
    while (cap < count * 2) cap *= 2;
    if (cap > slots_.size()) {
        std::vector<std::uint64_t> old;
        old.swap(slots_);
        slots_.assign(cap, 0);
        for (std::uint64_t v : old) {
            if (v == 0) continue;
            const std::size_t pos = (v & 0xffffffffu) - 1;
            std::size_t s = perm_hash((*this)[pos], n_) & (cap - 1);
            while (slots_[s]) s = (s + 1) & (cap - 1);
            slots_[s] = v;
        }
    }
}

void ElementTable::grow_index() { reserve(std::max<std::size_t>(16, count_ * 2)); }

}  // namespace orvanel
