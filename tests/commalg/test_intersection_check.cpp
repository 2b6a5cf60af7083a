#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commalg/decomposition_tests.h"
#include "commalg_test_util.h"

namespace orvanel {
namespace {

IdealGenerators ideal(const std::vector<std::string>& texts) {
    IdealGenerators out;
    for (const std::string& t : texts) out.push_back(catest::poly(t, {"x", "y"}));
    return out;
}

// Zero-dimensional ideals take the dimension count over Q; the others (and
// components that are not comaximal) the intersection itself. Both must agree
// with the truth.
TEST(IntersectionCheck, ZeroDimensionalAndGeneralIdeals) {
    struct Case {
        std::vector<std::string> G;
        std::vector<std::vector<std::string>> components;
        bool equal;
    };
    const Case cases[] = {
        {{"x^2 - 1", "y - x"}, {{"x - 1", "y - 1"}, {"x + 1", "y + 1"}}, true},
        {{"x^2 - 1", "y - x"}, {{"x - 1", "y - 1"}}, false},                      // a point missing
        {{"x^2", "y"}, {{"x", "y"}}, false},                                       // the radical only
        {{"x^2", "x*y", "y^2"}, {{"x^2", "y"}, {"x", "y^2"}}, true},               // not comaximal
        {{"x^3 - x", "y"}, {{"x", "y"}, {"x - 1", "y"}, {"x + 1", "y"}}, true},
        {{"x^3 - x", "y"}, {{"x", "y"}, {"x - 1", "y"}, {"x + 1", "y^2"}}, false}, // G not inside
        {{"x*y"}, {{"x"}, {"y"}}, true},
        {{"x*y"}, {{"x"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.G[0]);
        std::vector<IdealGenerators> components;
        for (const auto& q : c.components) components.push_back(ideal(q));
        EXPECT_EQ(intersection_equals(ideal(c.G), components), c.equal);
    }
}

}  // namespace
}  // namespace orvanel
