#pragma once
// The partition function p(n).

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

/// Largest n of partition_number (p(100000) has 346 digits; growing the table
/// to it takes a few seconds, O(n^1.5) additions).
inline constexpr std::uint32_t kMaxPartitionIndex = 100000;

/// p(n), exact. Euler's pentagonal-number recurrence in GMP integers over a
/// process-wide table that only grows; the table is read and grown under one
/// lock, so concurrent callers are safe. Error 300 "partition_number: n above
/// 100000" past kMaxPartitionIndex; 304 when an armed wall-clock budget runs
/// out while the table grows (what was computed is kept).
mpz_class partition_number(std::uint32_t n);

/// [p(0), ..., p(n)] computed afresh by the same recurrence, without the
/// shared table (benchmarks and checks). Same limit and errors.
std::vector<mpz_class> partition_numbers_uncached(std::uint32_t n);

}  // namespace orvanel
