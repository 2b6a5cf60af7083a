// Ranks by descent and point search against PARI/GP's ellrank.
#include <gtest/gtest.h>

#include "elliptic/descent.h"
#include "elliptic/quartic.h"
#include "elliptic_data.h"

namespace orvanel {
namespace {

TEST(Rank, DescentBoundsOfKnownCurves) {
    struct Case {
        long a, b;
        int bound;
    } cases[] = {{-1, 0, 0}, {-4, 0, 0}, {-25, 0, 1}, {-36, 0, 1}, {1, 0, 0}, {0, 1, 0},
                 {0, -2, 1}, {0, 17, 2}, {0, -432, 0}, {0, 7, 0}, {-16, 16, 1}, {1, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(descent_rank_bound(c.a, c.b), c.bound) << c.a << " " << c.b;
}

TEST(Rank, QuarticSearchFindsTheKnownQuartics) {
    std::vector<Quartic> found;
    enumerate_quartics(0, 3456, [&](const Quartic& g) { found.push_back(g); });
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[2].a, -1);
    EXPECT_EQ(found[2].c, -6);
    EXPECT_EQ(found[2].e, 3);
}

TEST(Rank, ProvenRanksMatchPari) {
    const auto rows = testing::short_curve_rows();
    for (std::size_t i = 0; i < rows.size(); i += 11) {
        const auto& r = rows[i];
        SCOPED_TRACE("a=" + std::to_string(r.a) + " b=" + std::to_string(r.b));
        const RankResult rr = elliptic_rank(short_curve(r.a, r.b));
        ASSERT_TRUE(rr.ok) << rr.note;
        EXPECT_LE(rr.lower, rr.upper);
        if (r.rank >= 0) {
            EXPECT_LE(rr.lower, r.rank);
            EXPECT_GE(rr.upper, r.rank);
        }
        if (rr.proven() && r.rank >= 0) {
            EXPECT_EQ(rr.upper, r.rank);
        }
    }
}

}  // namespace
}  // namespace orvanel
