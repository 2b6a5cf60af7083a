#pragma once
// Shared helper of the number-field tests.

#include <string>
#include <vector>

#include "numtheory/number_field.h"
#include "numtheory_test_util.h"

namespace orvanel::nt_test {

/// The field of x^n + ... from integer coefficients, constant first.
inline nt::NumberField field(const std::vector<long long>& c) {
    std::vector<mpq_class> q;
    for (long long v : c) q.emplace_back(std::to_string(v));
    return nt::NumberField::from_coefficients(std::move(q));
}

}  // namespace orvanel::nt_test
