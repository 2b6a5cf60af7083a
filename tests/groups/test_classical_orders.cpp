#include <gtest/gtest.h>

#include <sstream>

#include "group_test_util.h"
#include "groups/classical_orders.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using group_test::data_lines;

int error_code_of(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

TEST(ClassicalOrders, AgreeWithReferenceTable) {
    int checked = 0;
    for (const auto& line : data_lines("classical.txt")) {
        std::stringstream ss(line);
        std::string kind, order;
        std::uint64_t n = 0, q = 0;
        ss >> kind >> n >> q >> order;
        SCOPED_TRACE(line);
        mpz_class got;
        if (kind == "GL") got = general_linear_order(n, q);
        if (kind == "SL") got = special_linear_order(n, q);
        if (kind == "Sp") got = symplectic_order(n, q);
        if (kind == "U") got = unitary_order(n, q);
        if (kind == "O") got = orthogonal_order(n, q);
        EXPECT_EQ(got.get_str(), order);
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

TEST(ClassicalOrders, EdgeCasesAndRefusals) {
    EXPECT_EQ(general_linear_order(0, 7), 1);
    EXPECT_EQ(special_linear_order(0, 7), 1);
    EXPECT_EQ(symplectic_order(0, 3), 1);
    EXPECT_EQ(unitary_order(0, 3), 1);
    EXPECT_EQ(general_linear_order(4, 2), 20160);
    EXPECT_EQ(special_linear_order(4, 3), 12130560);
    // No field has 0, 1 or 6 elements.
    for (std::uint64_t q : {0, 1, 6, 12, 100}) {
        EXPECT_EQ(error_code_of([&] { general_linear_order(2, q); }), 100) << q;
        EXPECT_EQ(error_code_of([&] { unitary_order(2, q); }), 100) << q;
    }
    EXPECT_EQ(error_code_of([] { orthogonal_order(2, 3); }), 100);
    EXPECT_EQ(error_code_of([] { orthogonal_order(0, 3); }), 100);
    // 2^61 - 1 is prime; GL(2, 2^61 - 1) has about 244 bits.
    EXPECT_EQ(general_linear_order(2, (std::uint64_t{1} << 61) - 1) > 0, true);
    EXPECT_EQ(error_code_of([] { general_linear_order(100000, 2); }), 300);
    EXPECT_EQ(error_code_of([] { general_linear_order(UINT64_MAX, 2); }), 300);
}

}  // namespace
}  // namespace orvanel
