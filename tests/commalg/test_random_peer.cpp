// Random ideals and plane curves against Singular. The inputs were drawn at
// random (homogeneous ideals built as a few generators plus combinations of
// them, inhomogeneous ideals of which several are the unit ideal, plane curves
// whose singular points or infinitely near points have irrational
// coordinates); data/make_random_peer.sing holds them and prints the answers
// stored in data/random_peer.txt (Singular: size(minbase(I)), dim(std(I)),
// the total Betti numbers of mres, genus from normal.lib).
#include <gtest/gtest.h>

#include "commalg/betti.h"
#include "commalg/ideal_ops.h"
#include "commalg/minimal_generators.h"
#include "commalg/normalization.h"
#include "commalg/plane_curves.h"
#include "commalg/zero_dimensional.h"
#include "commalg_test_util.h"
#include "groebner/reduction.h"

namespace orvanel {
namespace {

std::vector<std::vector<std::string>> rows_of(const std::string& kind) {
    std::vector<std::vector<std::string>> out;
    for (auto& row : catest::data_rows("random_peer.txt"))
        if (row[0] == kind) out.push_back(std::move(row));
    return out;
}

// A minimal generating set has as many elements as the first Betti number,
// the peer's minbase, and generates the ideal; dimension and the total Betti
// numbers agree with the peer.
TEST(RandomPeer, HomogeneousIdeals) {
    const auto rows = rows_of("homog");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[2]);
        const std::vector<std::string> vars = catest::split(row[1], ',');
        const IdealGenerators I = catest::ideal(row[2], vars);
        const std::vector<PolyQ> minimal = minimal_generating_set(I);
        EXPECT_EQ(minimal.size(), std::stoul(row[3]));
        EXPECT_TRUE(ideals_equal(minimal, I));
        EXPECT_EQ(ideal_dimension(graded_basis(I, "test"), static_cast<std::uint32_t>(vars.size())), std::stoll(row[4]));
        const auto table = betti_table(I);
        std::vector<std::int64_t> totals;
        for (const auto& r : table) totals.push_back(static_cast<std::int64_t>(r.size()));
        EXPECT_EQ(totals, catest::integers(row[5]));
        ASSERT_GE(table.size(), 2u);
        EXPECT_EQ(table[1].size(), minimal.size());
    }
}

// Dimensions of inhomogeneous ideals, -1 for the unit ideal.
TEST(RandomPeer, AffineDimensions) {
    const auto rows = rows_of("affine");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[2]);
        const std::vector<std::string> vars = catest::split(row[1], ',');
        const IdealGenerators I = catest::ideal(row[2], vars);
        EXPECT_EQ(ideal_dimension(graded_basis(I, "test"), static_cast<std::uint32_t>(vars.size())), std::stoll(row[3]));
    }
}

// An irredundant generating set of an inhomogeneous ideal generates it, and
// none of its elements lies in the ideal of the others.
TEST(RandomPeer, IrredundantGeneratorsOfAffineIdeals) {
    for (const auto& row : rows_of("affine")) {
        SCOPED_TRACE(row[2]);
        const IdealGenerators I = catest::ideal(row[2], catest::split(row[1], ','));
        const std::vector<PolyQ> kept = irredundant_generating_set(I);
        EXPECT_TRUE(ideals_equal(kept, I));
        for (std::size_t i = 0; i < kept.size() && kept.size() > 1; ++i) {
            std::vector<PolyQ> others = kept;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            PolyQ g = kept[i];
            g.set_order_code(MonomialOrder::graded_reverse_lex);
            g.set_block_size(0);
            EXPECT_FALSE(reduces_to_zero(g, graded_basis(others, "test"))) << "generator " << i;
        }
    }
}

// Geometric genus, the singular points taken over Q-bar (conjugate points and
// infinitely near points with irrational coordinates included); every such
// curve also has its normalization (whose fractions are checked inside to add
// exactly the affine delta invariant over the curve's ring).
TEST(RandomPeer, PlaneCurveGenus) {
    const auto rows = rows_of("genus");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[2]);
        const GenusResult g = plane_curve_genus(catest::poly(row[2], catest::split(row[1], ',')));
        ASSERT_TRUE(g.ok) << g.message;
        EXPECT_EQ(g.genus, std::stoll(row[3]));
        const NormalizationResult n = normalization({catest::poly(row[2], catest::split(row[1], ','))});
        EXPECT_TRUE(n.ok) << n.message;
    }
}

}  // namespace
}  // namespace orvanel
