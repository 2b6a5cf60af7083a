#pragma once
// Groups by short name for the group tests, and the reading of the reference
// tables (answers of an independent group-theory system, stored as data).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "groups/permutation_group.h"

namespace orvanel::group_test {

/// Permutation of degree n from 1-based cycles such as "(1,2,3)(4,5)".
inline Permutation cycles(std::uint64_t n, const std::string& text) {
    Permutation p = Permutation::identity(n);
    std::vector<std::uint64_t> pts;
    std::string num;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            num += ch;
            continue;
        }
        if (!num.empty()) pts.push_back(std::stoull(num) - 1);
        num.clear();
        if (ch == ')') {
            p = compose(Permutation::cycle(n, pts), p);
            pts.clear();
        }
    }
    return p;
}

/// "S5", "A4", "C6", "D4" as the engine builds them; "Q8", "V4" and a few
/// direct products by explicit generators.
inline PermutationGroup named_group(const std::string& name) {
    struct Special {
        const char* name;
        std::uint64_t degree;
        std::vector<const char*> gens;
    };
    static const Special specials[] = {
        {"Q8", 8, {"(1,2,3,4)(5,6,7,8)", "(1,5,3,7)(2,8,4,6)"}},
        {"V4", 4, {"(1,2)", "(3,4)"}},
        {"C2xC6", 8, {"(1,2)", "(3,4,5,6,7,8)"}},
        {"C2xS3", 5, {"(1,2)", "(3,4)", "(3,4,5)"}},
        {"C2xD5", 7, {"(1,2)", "(3,4,5,6,7)", "(4,7)(5,6)"}},
        {"C2xC3xC4xC5", 14, {"(1,2)", "(3,4,5)", "(6,7,8,9)", "(10,11,12,13,14)"}},
    };
    for (const auto& s : specials) {
        if (name != s.name) continue;
        std::vector<Permutation> gens;
        for (const char* g : s.gens) gens.push_back(cycles(s.degree, g));
        return PermutationGroup(s.degree, std::move(gens));
    }
    const std::uint64_t n = std::stoull(name.substr(1));
    switch (name[0]) {
        case 'S': return symmetric(n);
        case 'A': return alternating(n);
        case 'C': return cyclic(n, n);
        default: return dihedral(n);
    }
}

inline std::filesystem::path data_file(const char* name) {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR"))
        return std::filesystem::path(root) / "tests" / "groups" / "data" / name;
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

/// The lines of a data file without blank and comment lines.
inline std::vector<std::string> data_lines(const char* name) {
    std::ifstream in(data_file(name));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

/// Splits "a | b | c" into trimmed fields.
inline std::vector<std::string> fields(const std::string& line, char sep = '|') {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, sep)) {
        const auto b = f.find_first_not_of(' '), e = f.find_last_not_of(' ');
        out.push_back(b == std::string::npos ? "" : f.substr(b, e - b + 1));
    }
    return out;
}

/// The numbers of a nested list text such as "[ [ 2, 8 ], [ 3, 3 ] ]", flattened;
/// "true" and "false" read as 1 and 0.
inline std::vector<std::string> numbers(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char ch = i < text.size() ? text[i] : ' ';
        if ((ch >= '0' && ch <= '9') || ch == '-' || (ch >= 'a' && ch <= 'z')) {
            cur += ch;
        } else if (!cur.empty()) {
            out.push_back(cur == "true" ? "1" : cur == "false" ? "0" : cur);
            cur.clear();
        }
    }
    return out;
}

}  // namespace orvanel::group_test
