#include "bindings/comma_list.h"

namespace orvanel {

std::vector<std::string> split_comma_list(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::size_t a = start, b = comma;
        while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
        while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
        out.push_back(text.substr(a, b - a));
        start = comma + 1;
    }
    return out;
}

}  // namespace orvanel
