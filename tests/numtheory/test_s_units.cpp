// S-units of imaginary quadratic fields.
#include <gtest/gtest.h>

#include "numtheory/s_units.h"

namespace orvanel {
namespace {

// A table of fields and prime lists drives s_units, whose generator texts, rank and note are
// compared exactly. A nonpositive d or a list without positive entries expects no generators and
// no note, while 4 expects a message. The second test checks the surd notation alone.
TEST(SUnits, GeneratorsOfPrimePowers) {
    struct Case {
        int64_t d;
        std::vector<int64_t> primes;
        std::vector<std::string> generators;
        std::string note;
    };
    const std::vector<Case> cases = {
        {1, {2}, {"-1 - 1*sqrt(-1)"}, ""},
        {5, {2}, {"-2"}, ""},  // the prime above 2 is not principal; its square is (2)
        {1, {5}, {"-1 - 2*sqrt(-1)", "1 - 2*sqrt(-1)"}, ""},  // one generator per prime above 5
        {5, {3}, {"-2 - 1*sqrt(-5)", "2 - 1*sqrt(-5)"}, ""},  // P^2 = (2 +- sqrt(-5))
        {0, {2}, {}, ""},
        {-3, {2}, {}, ""},
        {1, {}, {}, ""},
        {1, {0, -7}, {}, ""},
        {1, {4}, {}, "p must be a prime: 4"},
    };
    for (const auto& c : cases) {
        const nt::SUnitsResult r = nt::s_units(c.d, c.primes);
        EXPECT_EQ(r.generators, c.generators) << c.d;
        // Rows without generators therefore also require rank 0.
        EXPECT_EQ(r.rank, int32_t(c.generators.size()));
        EXPECT_EQ(r.note, c.note) << c.d;
    }
}

TEST(SUnits, SurdText) {
    EXPECT_EQ(nt::quadratic_surd_text(5, 3, -2), "3 - 2*sqrt(-5)");
    // A zero surd coefficient drops the term, whereas a zero rational part is still written.
    EXPECT_EQ(nt::quadratic_surd_text(5, 3, 0), "3");
    EXPECT_EQ(nt::quadratic_surd_text(7, -1, 1), "-1 + 1*sqrt(-7)");
    EXPECT_EQ(nt::quadratic_surd_text(5, 0, 1), "0 + 1*sqrt(-5)");
}

}  // namespace
}  // namespace orvanel
