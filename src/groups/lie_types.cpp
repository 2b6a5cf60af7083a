#include "groups/lie_types.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "groups/group_limits.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

bool rank_accepted(char letter, std::int64_t n) {
    switch (letter) {
        case 'A': return n >= 1;
        case 'B':
        case 'C': return n >= 2;
        case 'D': return n >= 4;
        case 'E': return n >= 6 && n <= 8;
        case 'F':
        case 'G': return true;
        default: return false;
    }
}

struct RootHash {
    std::size_t operator()(const std::vector<std::int32_t>& v) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (std::int32_t x : v) h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
        return h;
    }
};

}  // namespace

std::optional<LieType> read_lie_type(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    std::int64_t n = 0;
    for (std::size_t i = 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    if (!rank_accepted(letter, n)) return std::nullopt;
    if (letter == 'F') n = 4;
    if (letter == 'G') n = 2;
    return LieType{letter, static_cast<std::int32_t>(n)};
}

CartanMatrix cartan_matrix(const std::string& type) {
    const auto t = read_lie_type(type);
    if (!t || t->rank > kMaxLieMatrixRank) return {};
    const std::int32_t n = t->rank;
    CartanMatrix c(n, std::vector<std::int32_t>(n, 0));
    for (std::int32_t i = 0; i < n; ++i) c[i][i] = 2;
    auto join = [&](std::int32_t i, std::int32_t j) { c[i][j] = c[j][i] = -1; };
    switch (t->letter) {
        case 'A':
        case 'B':
        case 'C':
            for (std::int32_t k = 1; k < n; ++k) join(k - 1, k);
            if (t->letter == 'B') c[n - 2][n - 1] = -2;
            if (t->letter == 'C') c[n - 1][n - 2] = -2;
            break;
        case 'D':
            for (std::int32_t k = 1; k <= n - 2; ++k) join(k - 1, k);
            join(n - 3, n - 1);
            break;
        case 'E':
            for (std::int32_t k = 1; k <= n - 2; ++k) join(k - 1, k);
            join(2, n - 1);
            break;
        case 'F':
            join(0, 1);
            join(2, 3);
            c[1][2] = -2;
            c[2][1] = -1;
            break;
        default:  // G
            c[0][1] = -3;
            c[1][0] = -1;
            break;
    }
    return c;
}

RootSystem lie_root_system(const std::string& type) {
    const CartanMatrix c = cartan_matrix(type);
    RootSystem out;
    if (c.empty()) {
        out.text = "unknown Lie type";
        return out;
    }
    const std::size_t n = c.size();
    std::unordered_set<std::vector<std::int32_t>, RootHash> seen;
    std::vector<std::size_t> frontier;
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::int32_t> e(n, 0);
        e[i] = 1;
        seen.insert(e);
        out.roots.push_back(std::move(e));
        frontier.push_back(i);
    }
    // Each level reflects the roots found by the previous one; a root system
    // is finite, so the frontier empties after at most the height of the
    // highest root plus one levels.
    while (!frontier.empty()) {
        std::vector<std::size_t> next;
        for (std::size_t f : frontier) {
            for (std::size_t e = 0; e < n; ++e) {
                std::vector<std::int32_t> r = out.roots[f];
                std::int64_t pairing = 0;
                for (std::size_t j = 0; j < n; ++j) pairing += std::int64_t{c[j][e]} * r[j];
                if (pairing == 0) continue;
                r[e] = static_cast<std::int32_t>(r[e] - pairing);
                if (!seen.insert(r).second) continue;
                next.push_back(out.roots.size());
                out.roots.push_back(std::move(r));
            }
        }
        frontier = std::move(next);
    }
    out.text = "root system " + type + ": " + std::to_string(out.roots.size()) + " roots";
    return out;
}

mpz_class lie_root_count(const LieType& t) {
    const mpz_class n = t.rank;
    switch (t.letter) {
        case 'A': return n * (n + 1);
        case 'B':
        case 'C': return 2 * n * n;
        case 'D': return 2 * n * (n - 1);
        case 'E': return t.rank == 6 ? 72 : t.rank == 7 ? 126 : 240;
        case 'F': return 48;
        default: return 12;
    }
}

mpz_class weyl_group_order(const std::string& type) {
    const auto t = read_lie_type(type);
    if (!t) return -1;
    switch (t->letter) {
        case 'E': return t->rank == 6 ? 51840 : t->rank == 7 ? 2903040 : 696729600;
        case 'F': return 1152;
        case 'G': return 12;
        default: break;
    }
    const unsigned long n = static_cast<unsigned long>(t->rank);
    // log2((n+1)!) < (n+1) log2(n+1), and the B, C and D orders add n bits.
    const double bits = (static_cast<double>(n) + 1) * std::log2(static_cast<double>(n) + 1) + static_cast<double>(n);
    if (bits > static_cast<double>(kMaxResultBits))
        throw Error(kErrLimit, "WeylGroupOrder: the order of " + type + " exceeds the limit of " +
                                   std::to_string(kMaxResultBits) + " bits");
    mpz_class order;
    if (t->letter == 'A') {
        mpz_fac_ui(order.get_mpz_t(), n + 1);
        return order;
    }
    mpz_fac_ui(order.get_mpz_t(), n);
    mpz_mul_2exp(order.get_mpz_t(), order.get_mpz_t(), t->letter == 'D' ? n - 1 : n);
    return order;
}

}  // namespace orvanel
