#include "bindings/decimal_text.h"

#include <algorithm>
#include <stdexcept>

namespace orvanel {

DecimalText scan_decimal(const std::string& text, std::uint64_t limit) {
    DecimalText out;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        out.has_digits = true;
        const std::uint64_t d = static_cast<std::uint64_t>(text[i] - '0');
        out.magnitude = out.magnitude > (limit - d) / 10 ? limit + 1 : out.magnitude * 10 + d;
    }
    return out;
}

std::uint32_t read_stoul32(const std::string& text) {
    const DecimalText d = scan_decimal(text, 0xFFFFFFFFull);
    if (!d.has_digits) throw std::invalid_argument("invalid stoul argument");
    if (d.magnitude > 0xFFFFFFFFull) throw std::out_of_range("stoul argument out of range");
    const auto u = static_cast<std::uint32_t>(d.magnitude);
    return d.negative ? static_cast<std::uint32_t>(0u - u) : u;
}

std::int64_t read_stol(const std::string& text, std::int64_t lo, std::int64_t hi) {
    const std::uint64_t reach = static_cast<std::uint64_t>(hi) + 1;  // |lo| <= hi + 1
    const DecimalText d = scan_decimal(text, reach);
    if (!d.has_digits) throw std::invalid_argument("invalid stol argument");
    if (d.magnitude > reach) throw std::out_of_range("stol argument out of range");
    const std::int64_t v = d.negative ? -static_cast<std::int64_t>(d.magnitude)
                                      : static_cast<std::int64_t>(std::min(d.magnitude, static_cast<std::uint64_t>(hi) + 1));
    if (v < lo || v > hi) throw std::out_of_range("stol argument out of range");
    return v;
}

}  // namespace orvanel
