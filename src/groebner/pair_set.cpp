#include "groebner/pair_set.h"

#include <algorithm>

namespace orvanel::gb {

void PairSet::add(MonId h, std::uint32_t sugar, GbStats& stats) {
    const auto k = static_cast<std::uint32_t>(lm_.size());
    const std::uint32_t dh = table_.degree(h);

    // lcm(LM_i, h) for every older element, retired ones included (old pairs
    // may still name them).
    std::vector<MonId> with_h(k);
    for (std::uint32_t i = 0; i < k; ++i) with_h[i] = table_.lcm(lm_[i], h);

    // Old pairs: drop (i, j) when h divides lcm(i, j) and neither lcm(i, h) nor
    // lcm(j, h) equals it; the pairs (i, k) and (j, k) then give a chain.
    std::size_t out = 0;
    for (std::size_t t = 0; t < pairs_.size(); ++t) {
        const CriticalPair& pr = pairs_[t];
        if (table_.divides(h, pr.lcm) && with_h[pr.i] != pr.lcm && with_h[pr.j] != pr.lcm) {
            ++stats.chain_skips;
            continue;
        }
        pairs_[out++] = pr;
    }
    pairs_.resize(out);

    // New pairs (i, k) with the live older elements.
    struct Candidate {
        std::uint32_t i;
        MonId lcm;
        std::uint32_t sugar;
        bool coprime;
        bool dead;
    };
    std::vector<Candidate> cand;
    cand.reserve(k);
    for (std::uint32_t i = 0; i < k; ++i) {
        if (retired_[i]) continue;
        const MonId l = with_h[i];
        const std::uint32_t dl = table_.degree(l);
        const std::uint32_t s = std::max(sugar_[i] + dl - table_.degree(lm_[i]), sugar + dl - dh);
        cand.push_back({i, l, s, table_.coprime(lm_[i], h), false});
    }
    // Chain criterion among the new pairs: a pair whose lcm is a proper multiple
    // of another new pair's lcm goes.
    std::vector<std::size_t> by_degree(cand.size());
    for (std::size_t t = 0; t < cand.size(); ++t) by_degree[t] = t;
    std::sort(by_degree.begin(), by_degree.end(), [&](std::size_t a, std::size_t b) {
        const auto da = table_.degree(cand[a].lcm), db = table_.degree(cand[b].lcm);
        return da != db ? da < db : cand[a].lcm < cand[b].lcm;
    });
    for (std::size_t x = 0; x < by_degree.size(); ++x) {
        Candidate& a = cand[by_degree[x]];
        const std::uint32_t da = table_.degree(a.lcm);
        for (std::size_t y = 0; y < x; ++y) {
            const Candidate& b = cand[by_degree[y]];
            if (table_.degree(b.lcm) >= da) break;
            if (table_.divides(b.lcm, a.lcm)) {
                a.dead = true;
                break;
            }
        }
    }
    // Equal lcms: keep one pair; none when one of them is coprime (its
    // S-polynomial reduces to zero, and so do the others through it).
    for (std::size_t x = 0; x < by_degree.size();) {
        std::size_t y = x;
        bool any_coprime = false;
        while (y < by_degree.size() && cand[by_degree[y]].lcm == cand[by_degree[x]].lcm) {
            any_coprime = any_coprime || cand[by_degree[y]].coprime;
            ++y;
        }
        bool kept = false;
        for (std::size_t z = x; z < y; ++z) {
            Candidate& c = cand[by_degree[z]];
            if (c.dead) {
                ++stats.chain_skips;
            } else if (any_coprime) {
                ++stats.product_skips;
                c.dead = true;
            } else if (kept) {
                ++stats.chain_skips;
                c.dead = true;
            } else {
                kept = true;
            }
        }
        x = y;
    }
    for (const Candidate& c : cand)
        if (!c.dead) pairs_.push_back({c.i, k, c.lcm, c.sugar});

    for (std::uint32_t i = 0; i < k; ++i)
        if (!retired_[i] && table_.divides(h, lm_[i])) retired_[i] = 1;
    lm_.push_back(h);
    sugar_.push_back(sugar);
    retired_.push_back(0);
}

std::vector<CriticalPair> PairSet::take_lowest(bool by_sugar) {
    std::vector<CriticalPair> chosen;
    if (pairs_.empty()) return chosen;
    // Under lex the pairs of the smallest lcm (sugar lets the degrees of the
    // intermediate elements run away there), under graded orders those of the
    // lowest sugar.
    const bool lex = !by_sugar && table_.order() == Order::lex;
    std::uint32_t low = pairs_[0].sugar;
    MonId least = pairs_[0].lcm;
    for (const auto& pr : pairs_) {
        low = std::min(low, pr.sugar);
        if (lex && table_.compare(pr.lcm, least) < 0) least = pr.lcm;
    }
    std::size_t out = 0;
    for (std::size_t t = 0; t < pairs_.size(); ++t) {
        if (lex ? pairs_[t].lcm == least : pairs_[t].sugar == low)
            chosen.push_back(pairs_[t]);
        else
            pairs_[out++] = pairs_[t];
    }
    pairs_.resize(out);
    std::sort(chosen.begin(), chosen.end(), [&](const CriticalPair& a, const CriticalPair& b) {
        const int c = table_.compare(a.lcm, b.lcm);
        if (c != 0) return c < 0;
        return a.i != b.i ? a.i < b.i : a.j < b.j;
    });
    return chosen;
}

CriticalPair PairSet::take_one() {
    std::size_t best = 0;
    for (std::size_t t = 1; t < pairs_.size(); ++t) {
        const CriticalPair& a = pairs_[t];
        const CriticalPair& b = pairs_[best];
        // Under lex the smallest lcm first (the normal strategy) keeps the
        // coefficients of the intermediate elements far smaller than sugar does.
        const bool before = table_.order() == Order::lex
                                ? table_.compare(a.lcm, b.lcm) < 0
                                : (a.sugar != b.sugar ? a.sugar < b.sugar : table_.compare(a.lcm, b.lcm) < 0);
        if (before) best = t;
    }
    const CriticalPair out = pairs_[best];
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(best));
    return out;
}

}  // namespace orvanel::gb
