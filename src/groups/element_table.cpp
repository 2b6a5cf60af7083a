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

std::uint64_t ElementTable::check_word(const Point* images) const noexcept {
    if (!packed_) return perm_hash(images, n_);
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < n_; ++i) key |= std::uint64_t{images[i]} << (4 * i);
    return key;
}

namespace {

std::uint64_t slot_hash(std::uint64_t check) noexcept {
    check ^= check >> 33;
    check *= 0xff51afd7ed558ccdULL;
    return check ^ (check >> 29);
}

}  // namespace

std::int64_t ElementTable::find(const Point* images) const noexcept {
    if (slots_.empty()) return -1;
    const std::uint64_t check = check_word(images);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = slot_hash(check) & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.position == 0) return -1;
        if (slot.check == check && (packed_ || perm_equal((*this)[slot.position - 1], images, n_)))
            return static_cast<std::int64_t>(slot.position - 1);
    }
}

std::pair<std::size_t, bool> ElementTable::insert(const Point* images) {
    if ((count_ + 1) * 2 > slots_.size()) grow_index();
    const std::uint64_t check = check_word(images);
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = slot_hash(check) & mask;
    for (;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.position == 0) break;
        if (slot.check == check && (packed_ || perm_equal((*this)[slot.position - 1], images, n_)))
            return {slot.position - 1, false};
    }
    if (count_ >= UINT32_MAX - 1) throw Error(kErrLimit, "ElementTable: too many elements");
    data_.insert(data_.end(), images, images + n_);
    slots_[s] = Slot{check, static_cast<std::uint32_t>(++count_)};
    return {count_ - 1, true};
}

void ElementTable::reserve(std::size_t count) {
    data_.reserve(count * n_);
    std::size_t cap = 16;
    while (cap < count * 2) cap *= 2;
    if (cap > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(cap, Slot{});
        for (const Slot& slot : old) {
            if (slot.position == 0) continue;
            std::size_t s = slot_hash(slot.check) & (cap - 1);
            while (slots_[s].position) s = (s + 1) & (cap - 1);
            slots_[s] = slot;
        }
    }
}

void ElementTable::grow_index() { reserve(std::max<std::size_t>(16, count_ * 2)); }

}  // namespace orvanel
