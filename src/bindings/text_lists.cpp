#include "bindings/text_lists.h"

namespace orvanel {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string trim_whitespace(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && is_blank(s[begin])) ++begin;
    while (end > begin && is_blank(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

std::vector<std::string> split_top_level(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t depth = 0, start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (depth > 0) --depth;
        } else if (c == delimiter && depth == 0) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> split_expression_list(std::string_view text) {
    std::vector<std::string> items;
    for (const std::string& row : split_top_level(text, ';')) {
        for (const std::string& piece : split_top_level(row, ',')) {
            std::string item = trim_whitespace(piece);
            if (!item.empty()) items.push_back(std::move(item));
        }
    }
    return items;
}

std::vector<std::string> split_variable_list(std::string_view text) {
    std::vector<std::string> names;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ';') {
            if (!current.empty()) names.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) names.push_back(std::move(current));
    return names;
}

}  // namespace orvanel
