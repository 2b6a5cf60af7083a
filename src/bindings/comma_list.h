#pragma once
// The comma lists of the numeric and solve commands.
#include <string>
#include <vector>

namespace orvanel {

/// The items between commas, in order, each trimmed of blanks and tabs only.
/// Every comma separates (brackets do not protect one); an empty text gives no
/// item and one trailing comma adds none, so "a,b," gives a and b, while
/// "a,,b" keeps its empty middle item.
std::vector<std::string> split_comma_list(const std::string& text);

}  // namespace orvanel
