#pragma once
// Shared helpers of the number-theory tests: reading peer answers stored as data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/error.h"

namespace orvanel::nt_test {

/// A file of tests/numtheory/data.
inline std::filesystem::path data_file(const char* name) {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR"))
        return std::filesystem::path(root) / "tests" / "numtheory" / "data" / name;
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

/// The rows of a data file whose first word is `tag`, split into words (the tag dropped).
inline std::vector<std::vector<std::string>> rows(const char* file, const std::string& tag) {
    std::ifstream in(data_file(file));
    EXPECT_TRUE(in) << "missing data file " << file;
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, w;
        if (!(words >> first) || first != tag) continue;
        std::vector<std::string> row;
        while (words >> w) row.push_back(w);
        out.push_back(std::move(row));
    }
    return out;
}

/// The code of the Error that f throws, or 0.
template <class F>
int error_code(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

}  // namespace orvanel::nt_test
