#include "numtheory/partitions.h"

#include <mutex>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

struct PartitionTable {
    std::mutex lock;
    std::vector<mpz_class> values{mpz_class(1)};  // p(0)
};

PartitionTable& partition_table() {
    static PartitionTable table;
    return table;
}

// Appends p(i) for i = values.size() .. n.
void grow(std::vector<mpz_class>& p, std::uint32_t n) {
    p.reserve(n + 1);
    mpz_class sum;
    for (std::uint64_t i = p.size(); i <= n; ++i) {
        check_wall_clock();
        sum = 0;
        // p(i) = sum_k (-1)^(k+1) (p(i - k(3k-1)/2) + p(i - k(3k+1)/2))
        for (std::uint64_t k = 1;; ++k) {
            const std::uint64_t g1 = k * (3 * k - 1) / 2;
            if (g1 > i) break;
            const std::uint64_t g2 = g1 + k;  // k(3k+1)/2
            mpz_ptr s = sum.get_mpz_t();
            if (k & 1) {
                mpz_add(s, s, p[i - g1].get_mpz_t());
                if (g2 <= i) mpz_add(s, s, p[i - g2].get_mpz_t());
            } else {
                mpz_sub(s, s, p[i - g1].get_mpz_t());
                if (g2 <= i) mpz_sub(s, s, p[i - g2].get_mpz_t());
            }
        }
        p.push_back(sum);
    }
}

}  // namespace

std::vector<mpz_class> partition_numbers_uncached(std::uint32_t n) {
    if (n > kMaxPartitionIndex)
        throw Error(kErrLimit, "partition_number: n above " + std::to_string(kMaxPartitionIndex));
    std::vector<mpz_class> p{mpz_class(1)};
    grow(p, n);
    return p;
}

mpz_class partition_number(std::uint32_t n) {
    if (n > kMaxPartitionIndex)
        throw Error(kErrLimit, "partition_number: n above " + std::to_string(kMaxPartitionIndex));
    PartitionTable& table = partition_table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.values.size() <= n) grow(table.values, n);
    return table.values[n];
}

}  // namespace orvanel
