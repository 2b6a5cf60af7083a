#include "groups/permutation.h"

#include <numeric>

#include "kernel/error.h"

namespace orvanel {

Permutation::Permutation(std::vector<std::uint64_t> images) : images_(std::move(images)) {
    const std::uint64_t n = images_.size();
    std::vector<bool> seen(n, false);
    for (std::uint64_t x : images_) {
        if (x >= n) throw Error(kErrInvalidArgument, "Permutation: image out of range");
        if (seen[x]) throw Error(kErrInvalidArgument, "Permutation: not a bijection");
        seen[x] = true;
    }
}

Permutation Permutation::identity(std::uint64_t n) {
    Permutation p;
    p.images_.resize(n);
    std::iota(p.images_.begin(), p.images_.end(), std::uint64_t{0});
    return p;
}

Permutation Permutation::cycle(std::uint64_t n, const std::vector<std::uint64_t>& points) {
    Permutation p = identity(n);
    const std::size_t len = points.size();
    for (std::size_t k = 0; k < len; ++k) {
        if (points[k] >= n) throw Error(kErrInvalidArgument, "Permutation::cycle: point out of range");
        p.images_[points[k]] = points[(k + 1) % len];
    }
    return p;
}

Permutation Permutation::transposition(std::uint64_t n, std::uint64_t a, std::uint64_t b) {
    if (a >= n || b >= n) throw Error(kErrInvalidArgument, "Permutation::transposition: point out of range");
    Permutation p = identity(n);
    std::swap(p.images_[a], p.images_[b]);
    return p;
}

Permutation Permutation::inverse() const {
    Permutation q;
    q.images_.resize(images_.size());
    for (std::uint64_t i = 0; i < images_.size(); ++i) q.images_[images_[i]] = i;
    return q;
}

bool Permutation::is_identity() const noexcept {
    for (std::uint64_t i = 0; i < images_.size(); ++i)
        if (images_[i] != i) return false;
    return true;
}

std::uint64_t Permutation::moved_points() const noexcept {
    std::uint64_t count = 0;
    for (std::uint64_t i = 0; i < images_.size(); ++i) count += images_[i] != i;
    return count;
}

std::vector<std::vector<std::uint64_t>> Permutation::cycles() const {
    std::vector<std::vector<std::uint64_t>> out;
    std::vector<bool> visited(images_.size(), false);
    for (std::uint64_t i = 0; i < images_.size(); ++i) {
        if (visited[i] || images_[i] == i) continue;
        std::vector<std::uint64_t> c;
        for (std::uint64_t x = i; !visited[x]; x = images_[x]) {
            visited[x] = true;
            c.push_back(x);
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::uint64_t Permutation::order() const {
    std::uint64_t r = 1;
    std::vector<bool> visited(images_.size(), false);
    for (std::uint64_t i = 0; i < images_.size(); ++i) {
        if (visited[i]) continue;
        std::uint64_t len = 0;
        for (std::uint64_t x = i; !visited[x]; x = images_[x]) {
            visited[x] = true;
            ++len;
        }
        const std::uint64_t step = len / std::gcd(r, len);
        if (r > UINT64_MAX / step) throw Error(kErrLimit, "Permutation::order: order exceeds 2^64 - 1");
        r *= step;
    }
    return r;
}

std::string Permutation::to_string() const {
    const auto cs = cycles();
    if (cs.empty()) return "()";
    std::string out;
    for (const auto& c : cs) {
        out += '(';
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k) out += ' ';
            out += std::to_string(c[k]);
        }
        out += ')';
    }
    return out;
}

Permutation compose(const Permutation& a, const Permutation& b) {
    if (a.degree() != b.degree()) throw Error(kErrIncompatible, "Permutation composition size mismatch");
    std::vector<std::uint64_t> c(b.degree());
    for (std::uint64_t i = 0; i < c.size(); ++i) c[i] = a.image(b.image(i));
    return Permutation(std::move(c));
}

}  // namespace orvanel
