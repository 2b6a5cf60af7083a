#pragma once
// Critical pairs of a local standard basis modulo p, kept under Gebauer and
// Möller's criteria.
#include <cstddef>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "commalg/local_key_packing.h"

namespace orvanel::local_modp {

/// Critical pairs of a basis under Gebauer and Möller's criteria, taken by
/// rising degree of their lcm (then by age). A pair whose lcm has degree `cap`
/// or more is never stored: its S-polynomial vanishes modulo m^cap.
class PairSet {
public:
    struct Pair {
        std::uint32_t degree;
        std::uint64_t seq;
        std::size_t i, j;
        bool operator>(const Pair& o) const { return degree != o.degree ? degree > o.degree : seq > o.seq; }
    };

    explicit PairSet(const Packing& pack) : pack_(&pack) {}

    bool empty() {
        while (!queue_.empty() && !live_[queue_.top().seq]) queue_.pop();
        return queue_.empty();
    }
    Pair pop() {
        const Pair p = queue_.top();
        queue_.pop();
        live_[p.seq] = 0;
        return p;
    }
    void clear() {
        queue_ = {};
        lcms_.clear();
        ends_.clear();
        live_.clear();
        open_.clear();
    }

    /// The pairs of element k with the elements before it; drops the older
    /// pairs whose lcm the lead of k divides with both new lcms different.
    /// Returns the number of pairs stored.
    template <class Poly>
    std::size_t install(const std::vector<Poly>& basis, std::size_t k, std::uint32_t cap) {
        const Key t = basis[k].lead();
        const std::size_t stored = lcms_.size();
        std::size_t kept = 0;
        for (std::size_t q : open_) {
            if (!live_[q]) continue;
            const Key l = lcms_[q];
            const Key a = basis[ends_[q].first].lead(), b = basis[ends_[q].second].lead();
            if (pack_->divides(t, l) && pack_->lcm(a, t) != l && pack_->lcm(b, t) != l) {
                live_[q] = 0;
                continue;
            }
            open_[kept++] = q;
        }
        open_.resize(kept);
        // New pairs: one per lcm that no other new lcm properly divides, none
        // where some pair of that lcm has coprime leads.
        struct Candidate {
            Key lcm;
            std::size_t i;
            bool coprime;
            bool in = true;
        };
        std::vector<Candidate> c;
        c.reserve(k);
        for (std::size_t i = 0; i < k; ++i) {
            const Key a = basis[i].lead();
            c.push_back({pack_->lcm(a, t), i, pack_->coprime(a, t)});
        }
        for (std::size_t x = 0; x < c.size(); ++x) {
            if (c[x].coprime) continue;
            for (std::size_t y = 0; y < c.size(); ++y) {
                if (y == x || !c[y].in || !pack_->divides(c[y].lcm, c[x].lcm)) continue;
                c[x].in = false;  // a kept pair of an equal or smaller lcm covers it
                break;
            }
        }
        for (const auto& d : c) {
            if (!d.in || d.coprime) continue;
            const std::uint32_t deg = pack_->degree(d.lcm);
            if (deg >= cap) continue;
            const std::uint64_t q = lcms_.size();
            lcms_.push_back(d.lcm);
            ends_.push_back({d.i, k});
            live_.push_back(1);
            open_.push_back(q);
            queue_.push({deg, q, d.i, k});
        }
        return lcms_.size() - stored;
    }

private:
    const Packing* pack_;
    std::priority_queue<Pair, std::vector<Pair>, std::greater<>> queue_;
    std::vector<Key> lcms_;
    std::vector<std::pair<std::size_t, std::size_t>> ends_;
    std::vector<char> live_;
    std::vector<std::uint64_t> open_;
};

}  // namespace orvanel::local_modp
