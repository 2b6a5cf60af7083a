#pragma once
// The residue at s = 1 of the Dedekind zeta function of K by the class number
// formula, res = 2^r1 (2 pi)^r2 h R / (w sqrt|d|), from proven class number,
// regulator and roots of unity; and the counts of ideals by norm.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "numtheory/number_field.h"

namespace orvanel::nt {

struct DedekindZetaResult {
    BigFloat value;
    bool ok = false;
    std::string note;
};

/// Pre: K integral (else ok false). Refuses (ok false, note) when the class
/// group or the units cannot be proven.
DedekindZetaResult dedekind_zeta_residue(const NumberField& K, std::size_t precision = 256);

/// The regulator of O_K from fundamental units. Error 400 with the reason when
/// it cannot be proven.
BigFloat number_field_regulator(const NumberField& K, std::size_t precision = 256);

/// Largest bound accepted by ideal_norm_counts.
inline constexpr uint64_t kMaxIdealCountBound = 1000000;

/// Entry m (1 <= m <= X) is the number of ideals of O_K of norm m; entry 0 is
/// 0. Exact at every prime (index divisors included). Error 300 past
/// kMaxIdealCountBound.
std::vector<uint64_t> ideal_norm_counts(const NumberField& K, uint64_t X);

}  // namespace orvanel::nt
