#pragma once
// Permutations of the points 0 .. n-1, stored as their table of images: the
// element type of every group algorithm.
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

/// A bijection of {0, ..., n-1}; images()[i] is the image of point i. Degree 0
/// (no points) is valid and is the identity. A plain value type.
class Permutation {
public:
    /// The identity of degree 0.
    Permutation() = default;
    /// Takes the image table over and checks it, walking the images from
    /// position 0: Error 100 "Permutation: image out of range" for an image of
    /// n or more, Error 100 "Permutation: not a bijection" for a repeated one
    /// (the first offending position decides which).
    explicit Permutation(std::vector<std::uint64_t> images);

    /// i -> i on n points.
    static Permutation identity(std::uint64_t n);
    /// The identity of degree n except that each listed point goes to the next
    /// one in the list and the last to the first. The points must be distinct
    /// (not checked); Error 100 "Permutation::cycle: point out of range" for a
    /// point of n or more. An empty or one-point list gives the identity.
    static Permutation cycle(std::uint64_t n, const std::vector<std::uint64_t>& points);
    /// The identity of degree n with a and b swapped (a = b gives the identity).
    /// Error 100 "Permutation::transposition: point out of range".
    static Permutation transposition(std::uint64_t n, std::uint64_t a, std::uint64_t b);

    std::uint64_t degree() const noexcept { return images_.size(); }
    const std::vector<std::uint64_t>& images() const noexcept { return images_; }
    /// p(i); i must be below the degree (not checked).
    std::uint64_t image(std::uint64_t i) const noexcept { return images_[i]; }

    /// q with q(p(i)) = i.
    Permutation inverse() const;
    bool operator==(const Permutation& other) const noexcept { return images_ == other.images_; }
    /// True when every point is fixed (so for degree 0).
    bool is_identity() const noexcept;
    /// Number of points i with p(i) != i.
    std::uint64_t moved_points() const noexcept;

    /// Cycles of length two or more, in increasing order of their smallest
    /// point, each starting at that point and following p.
    std::vector<std::vector<std::uint64_t>> cycles() const;
    /// Least common multiple of the cycle lengths (1 for the identity). Error 300
    /// "Permutation::order: order exceeds 2^64 - 1" when it does not fit.
    std::uint64_t order() const;
    /// Cycle notation with 0-based points: "()" for the identity, else each
    /// cycle as "(" points separated by one blank ")", e.g. "(0 1 2)(3 4)".
    std::string to_string() const;

private:
    std::vector<std::uint64_t> images_;
};

/// c with c(i) = a(b(i)): b acts first. Error 102 "Permutation composition size
/// mismatch" when the degrees differ.
Permutation compose(const Permutation& a, const Permutation& b);

}  // namespace orvanel
