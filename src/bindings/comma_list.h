#pragma once
// Comma lists, blank trimming and number lists of the argument and answer
// texts of the second unit.
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

/// The items between commas, in order, each trimmed of blanks and tabs only.
/// Every comma separates (brackets do not protect one); an empty text gives no
/// item and one trailing comma adds none, so "a,b," gives a and b, while
/// "a,,b" keeps its empty middle item.
std::vector<std::string> split_comma_list(const std::string& text);

/// s without leading and trailing blanks and tabs (other white space stays).
std::string trim_blanks(const std::string& s);

/// "[a, b, c]" in decimal; "[]" for no value.
std::string unsigned_list_text(const std::vector<std::uint64_t>& values);

}  // namespace orvanel
