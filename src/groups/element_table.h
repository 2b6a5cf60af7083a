#pragma once
// Compact permutations for the inner loops of the group algorithms: points as
// 32-bit integers, permutations stored end to end in flat arrays, and a table
// of distinct permutations with a hash index from image tables to positions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "groups/permutation.h"

namespace orvanel {

using Point = std::uint32_t;

/// out[i] = a[b[i]] (b acts first) for n points. out may not alias a or b.
inline void perm_compose(Point* out, const Point* a, const Point* b, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) out[i] = a[b[i]];
}
/// out = a^-1. out may not alias a.
inline void perm_invert(Point* out, const Point* a, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) out[a[i]] = static_cast<Point>(i);
}
inline bool perm_is_identity(const Point* a, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != i) return false;
    return true;
}
inline bool perm_equal(const Point* a, const Point* b, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
/// Hash of an image table (not of its address).
std::uint64_t perm_hash(const Point* a, std::size_t n) noexcept;
/// Order of a compact permutation; Error 300 past 2^64 - 1.
std::uint64_t perm_order(const Point* a, std::size_t n);

/// The compact images of p; Error 300 when its degree exceeds kMaxGroupDegree.
std::vector<Point> compact_images(const Permutation& p);
/// The Permutation of n compact images.
Permutation to_permutation(const Point* a, std::size_t n);

/// Distinct permutations of one degree in insertion order, with lookup by
/// image table. Positions are 32-bit; the caller bounds the size.
class ElementTable {
public:
    explicit ElementTable(std::size_t degree) : n_(degree), packed_(degree <= 16) {}

    std::size_t degree() const noexcept { return n_; }
    std::size_t size() const noexcept { return count_; }
    const Point* operator[](std::size_t i) const noexcept { return data_.data() + i * n_; }

    /// Position of the permutation with these images, or -1.
    std::int64_t find(const Point* images) const noexcept;
    /// Appends the permutation unless present; returns its position and whether
    /// it was new.
    std::pair<std::size_t, bool> insert(const Point* images);
    void reserve(std::size_t count);

private:
    void grow_index();
    /// The slot word of a permutation: for degree 16 or less its images packed
    /// four bits each (equal words mean equal permutations), else its hash.
    std::uint64_t check_word(const Point* images) const noexcept;

    struct Slot {
        std::uint64_t check = 0;
        std::uint32_t position = 0;  // position + 1; 0 marks an empty slot
    };

    std::size_t n_;
    bool packed_;
    std::size_t count_ = 0;
    std::vector<Point> data_;
    std::vector<Slot> slots_;  // open addressing with linear probing
};

}  // namespace orvanel
