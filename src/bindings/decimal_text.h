#pragma once
// Numbers in argument texts read the way the C library's strtol family reads
// them: leading white space skipped, an optional sign, then the decimal digits
// up to the first other character; the rest of the text is ignored.
#include <cstdint>
#include <string>

namespace orvanel {

struct DecimalText {
    bool negative = false;
    bool has_digits = false;
    /// The digits' value, saturated at limit + 1 (so "past the limit" is
    /// magnitude > limit, whatever the number of digits).
    std::uint64_t magnitude = 0;
};

/// Scans text from its start; limit is the largest magnitude of interest
/// (at most 2^64 - 2).
DecimalText scan_decimal(const std::string& text, std::uint64_t limit);

/// The C library's stoul on 32 bits: a minus sign negates modulo 2^32. Throws
/// std::invalid_argument "invalid stoul argument" without digits and
/// std::out_of_range "stoul argument out of range" past 2^32 - 1.
std::uint32_t read_stoul32(const std::string& text);

/// A signed decimal within [lo, hi], with the messages of the C library's stol
/// ("invalid stol argument", "stol argument out of range"); hi below 2^62.
std::int64_t read_stol(const std::string& text, std::int64_t lo, std::int64_t hi);

}  // namespace orvanel
