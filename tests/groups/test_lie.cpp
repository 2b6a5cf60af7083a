#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "groups/lie_types.h"
#include "groups/lie_weights.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

TEST(LieTypes, ReadsTypeTexts) {
    struct Case {
        const char* text;
        bool accepted;
        char letter;
        int rank;
    };
    for (const Case& c : std::vector<Case>{{"a2", true, 'A', 2},
                                           {"A3x", true, 'A', 3},
                                           {"A03", true, 'A', 3},
                                           {"F", true, 'F', 4},
                                           {"F7", true, 'F', 4},
                                           {"G9", true, 'G', 2},
                                           {" A2", false, 0, 0},
                                           {"A 2", false, 0, 0},
                                           {"E9", false, 0, 0},
                                           {"D3", false, 0, 0},
                                           {"B1", false, 0, 0},
                                           {"A0", false, 0, 0},
                                           {"H2", false, 0, 0},
                                           {"A99999999999", false, 0, 0},
                                           {"", false, 0, 0}}) {
        SCOPED_TRACE(c.text);
        const auto t = read_lie_type(c.text);
        ASSERT_EQ(t.has_value(), c.accepted);
        if (t) {
            EXPECT_EQ(t->letter, c.letter);
            EXPECT_EQ(t->rank, c.rank);
        }
    }
}

TEST(LieTypes, CartanMatricesFollowTheNodeNumbering) {
    EXPECT_EQ(cartan_matrix("B2"), (CartanMatrix{{2, -2}, {-1, 2}}));
    EXPECT_EQ(cartan_matrix("C2"), (CartanMatrix{{2, -1}, {-2, 2}}));
    EXPECT_EQ(cartan_matrix("D5"), (CartanMatrix{{2, -1, 0, 0, 0},
                                                 {-1, 2, -1, 0, 0},
                                                 {0, -1, 2, -1, -1},
                                                 {0, 0, -1, 2, 0},
                                                 {0, 0, -1, 0, 2}}));
    EXPECT_EQ(cartan_matrix("E6")[2], (std::vector<std::int32_t>{0, -1, 2, -1, 0, -1}));
    EXPECT_TRUE(cartan_matrix("A101").empty());
}

TEST(LieTypes, RootClosureMatchesClosedCounts) {
    const RootSystem a2 = lie_root_system("a2");
    EXPECT_EQ(a2.text, "root system a2: 6 roots");
    EXPECT_EQ(a2.roots, (std::vector<std::vector<std::int32_t>>{{1, 0}, {0, 1}, {-1, 0}, {1, 1}, {0, -1}, {-1, -1}}));
    EXPECT_EQ(lie_root_system("G2").roots,
              (std::vector<std::vector<std::int32_t>>{{1, 0}, {0, 1}, {-1, 0}, {1, 3}, {1, 1}, {0, -1}, {-1, -3},
                                                      {2, 3}, {1, 2}, {-1, -1}, {-2, -3}, {-1, -2}}));
    for (const char* type : {"A1", "A7", "B2", "B5", "C6", "D4", "D9", "E6", "E7", "E8", "F4", "G2", "A40"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(mpz_class(static_cast<unsigned long>(lie_root_system(type).roots.size())),
                  lie_root_count(*read_lie_type(type)));
    }
    EXPECT_EQ(lie_root_count(*read_lie_type("A100000")), 10000100000);
    EXPECT_EQ(lie_root_system("X2").text, "unknown Lie type");
}

TEST(LieTypes, WeylGroupOrdersAreExact) {
    const std::map<std::string, std::string> orders = {
        {"A1", "2"},       {"B3", "48"},      {"D4", "192"},    {"E8", "696729600"}, {"F", "1152"},
        {"G9", "12"},      {"H2", "-1"},      {"D3", "-1"},     {"E7", "2903040"},   {"D6", "23040"},
        {"A19", "2432902008176640000"},   {"A20", "51090942171709440000"},
        {"B17", "46620662575398912000"}, {"D17", "23310331287699456000"}};
    for (const auto& [type, order] : orders) EXPECT_EQ(weyl_group_order(type).get_str(), order) << type;
    try {
        weyl_group_order("A2000000000");
        ADD_FAILURE() << "no limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
    }
}

TEST(WeylDimension, KnownRepresentations) {
    struct Case {
        const char* type;
        std::vector<std::int64_t> labels;
        const char* dim;
    };
    for (const Case& c : std::vector<Case>{
             {"A1", {0}, "1"}, {"A1", {100}, "101"}, {"A2", {2, 1}, "15"}, {"B2", {1, 0}, "5"},
             {"B2", {0, 1}, "4"}, {"C2", {1, 0}, "4"}, {"C2", {0, 1}, "5"}, {"G2", {1, 0}, "14"},
             {"G2", {0, 1}, "7"}, {"G2", {2, 1}, "286"}, {"F4", {0, 0, 0, 1}, "26"}, {"F", {1, 0, 0, 0}, "52"},
             {"B3", {0, 0, 1}, "8"}, {"D4", {0, 1, 0, 0}, "28"}, {"D5", {0, 0, 0, 0, 1}, "16"},
             {"E6", {1, 0, 0, 0, 0, 0}, "27"}, {"E6", {0, 0, 0, 0, 0, 1}, "78"}, {"E7", {1, 0, 0, 0, 0, 0, 0}, "133"},
             {"E7", {0, 0, 0, 0, 0, 1, 0}, "56"}, {"E7", {0, 0, 0, 0, 0, 0, 1}, "912"},
             {"E8", {0, 0, 0, 0, 0, 0, 1, 0}, "248"}, {"E8", {1, 0, 0, 0, 0, 0, 0, 0}, "3875"},
             {"E8", {1, 1, 1, 1, 1, 1, 1, 1}, "1329227995784915872903807060280344576"},
             {"A1", {9223372036854775807}, "9223372036854775808"},
             {"A3", {1, 0}, "dynkin label count mismatch"}, {"A3", {-1, 0, 0}, "dynkin labels must be non-negative"},
             {"X3", {1, 2, 3}, "unknown Lie type"}}) {
        EXPECT_EQ(weyl_dimension(c.type, c.labels), c.dim) << c.type;
    }
}

std::string record(const WeightMultiplicities& w) {
    std::string out = "{dim=" + std::to_string(w.dim) + ", weights=[";
    for (std::size_t i = 0; i < w.weights.size(); ++i) {
        out += i ? ", [" : "[";
        for (std::size_t j = 0; j < w.weights[i].size(); ++j) out += (j ? "," : "") + std::to_string(w.weights[i][j]);
        out += "]x" + std::to_string(w.multiplicities[i]);
    }
    return out + "]}";
}

TEST(WeightMultiplicities, SmallRepresentations) {
    struct Case {
        const char* type;
        std::vector<std::int64_t> labels;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {"A1", {1}, "{dim=2, weights=[[-1]x1, [1]x1]}"},
             {"A1", {2}, "{dim=3, weights=[[-2]x1, [0]x1, [2]x1]}"},
             {"A2", {1, 1}, "{dim=8, weights=[[-2,1]x1, [-1,-1]x1, [-1,2]x1, [0,0]x2, [1,-2]x1, [1,1]x1, [2,-1]x1]}"},
             {"B2", {0, 1}, "{dim=4, weights=[[-1,1]x1, [0,-1]x1, [0,1]x1, [1,-1]x1]}"},
             {"C2", {0, 1}, "{dim=5, weights=[[-2,1]x1, [0,-1]x1, [0,0]x1, [0,1]x1, [2,-1]x1]}"},
             {"B2", {1, 1},
              "{dim=16, weights=[[-2,1]x1, [-2,3]x1, [-1,-1]x1, [-1,1]x2, [-1,3]x1, [0,-1]x2, [0,1]x2, [1,-3]x1, "
              "[1,-1]x2, [1,1]x1, [2,-3]x1, [2,-1]x1]}"},
             {"A3", {0, 0, 0}, "{dim=1, weights=[[0,0,0]x1]}"},
             {"X2", {1, 1}, "{dim=0, weights=[]}"},
             {"A2", {1}, "{dim=0, weights=[]}"},
             {"A2", {1, -1}, "{dim=0, weights=[]}"}}) {
        EXPECT_EQ(record(freudenthal_multiplicities(c.type, c.labels)), c.text) << c.type;
    }
    EXPECT_EQ(freudenthal_multiplicities("A2", {1, 0}).text, "weight decomposition of V(A2)");
}

TEST(WeightMultiplicities, AddUpToWeylDimensionAndAreWeylInvariant) {
    // G2's adjoint has the zero weight twice; E8's 3875 is the 2160 weights of
    // its highest weight's orbit once, the 240 roots 7 times and zero 35 times.
    const auto g2 = freudenthal_multiplicities("G2", {1, 0});
    EXPECT_EQ(g2.dim, 14);
    EXPECT_EQ(g2.weights.size(), 13u);
    const auto e8 = freudenthal_multiplicities("E8", {1, 0, 0, 0, 0, 0, 0, 0});
    std::map<std::int64_t, int> by_multiplicity;
    for (std::int64_t m : e8.multiplicities) ++by_multiplicity[m];
    EXPECT_EQ(by_multiplicity, (std::map<std::int64_t, int>{{1, 2160}, {7, 240}, {35, 1}}));
    EXPECT_EQ(e8.dim, 3875);
    for (const auto& [type, labels] : std::vector<std::pair<const char*, std::vector<std::int64_t>>>{
             {"A1", {31}}, {"A4", {2, 0, 1, 3}}, {"B3", {1, 2, 0}}, {"C4", {0, 1, 0, 2}}, {"D5", {1, 0, 1, 0, 1}},
             {"F4", {1, 0, 0, 1}}, {"G2", {3, 2}}, {"E6", {0, 1, 0, 0, 0, 1}}, {"E7", {0, 0, 0, 0, 0, 0, 1}}}) {
        SCOPED_TRACE(type);
        // The routine checks the sum itself; these would throw on a mismatch.
        EXPECT_EQ(std::to_string(freudenthal_multiplicities(type, labels).dim), weyl_dimension(type, labels));
    }
}

TEST(WeightMultiplicities, RefusesPastItsLimits) {
    for (const auto& [type, labels] : std::vector<std::pair<const char*, std::vector<std::int64_t>>>{
             {"E8", {1, 1, 1, 1, 1, 1, 1, 1}}, {"A1", {5000000000}}}) {
        try {
            freudenthal_multiplicities(type, labels);
            ADD_FAILURE() << type;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
        }
    }
}

}  // namespace
}  // namespace orvanel
