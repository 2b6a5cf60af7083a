#pragma once
#include <cstdint>

namespace orvanel {

/// Location in an expression text. A span whose end is below its begin carries
/// no position; composed nodes and most engine errors use the all-zero span.
struct Span {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;

    friend bool operator==(const Span&, const Span&) = default;
};

}  // namespace orvanel
