#pragma once
// Shared helpers of the number-field tests.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "numtheory/number_field.h"

namespace orvanel::nt_test {

/// A file of tests/numtheory/data.
inline std::filesystem::path data_file(const char* name) {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR"))
        return std::filesystem::path(root) / "tests" / "numtheory" / "data" / name;
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

/// The field of x^n + ... from integer coefficients, constant first.
inline nt::NumberField field(const std::vector<long long>& c) {
    std::vector<mpq_class> q;
    for (long long v : c) q.emplace_back(std::to_string(v));
    return nt::NumberField::from_coefficients(std::move(q));
}

}  // namespace orvanel::nt_test
